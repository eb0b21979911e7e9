#include "support/Live.h"

#include <algorithm>

#include "CommandLine.h"
#include "GameRun.h"
#include "Inspect.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/media/Audio.h"

namespace vantor_test {

LiveRun::LiveRun(const std::filesystem::path& assets, const std::filesystem::path& data, uint64_t seed, int32_t width,
                 int32_t height) {
  // The sink chosen outside a run is the one the next run starts with.
  flash::setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
  vantor::Options options;
  options.seed = seed;
  options.dataDir = data;
  vantor::RunScreen screen;
  screen.width = width;
  screen.height = height;
  player_ = vantor::makeRun(vantor::loadMovie(assets, err), options, assets, screen, err);
  if (!player_) throw std::runtime_error("the game did not start: " + err.str());
  renderer_ = std::make_unique<player::Renderer>(player_->runtime(), width, height);
  {
    const flash::Runtime::Activation active(player_->runtime());
    sounds.listen();
    player_->runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](flash::events::Event& event) {
          uncaught.push_back(static_cast<flash::events::UncaughtErrorEvent&>(event).error);
        });
  }
  vantor::startDocument(*player_);
}

LiveRun::~LiveRun() {
  renderer_.reset();
  player_.reset();
  flash::setTraceSink(nullptr);
}

int64_t LiveRun::ticks() const { return static_cast<int64_t>(player_->runtime().tickNumber()); }

double LiveRun::now() const { return player_->runtime().now(); }

void LiveRun::tick(int frames) { player_->run(frames); }

bool LiveRun::tickUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    player_->tick();
    const flash::Runtime::Activation active(player_->runtime());
    if (done()) return true;
  }
  return false;
}

std::shared_ptr<flash::display::DisplayObject> LiveRun::find(std::string_view path) {
  const flash::Runtime::Activation active(player_->runtime());
  return vantor::findByPath(player_->stage(), path);
}

flash::geom::Point LiveRun::onStage(const flash::display::DisplayObject& object, flash::geom::Point local) {
  const flash::Runtime::Activation active(player_->runtime());
  return object.localToGlobal(local);
}

flash::geom::Point LiveRun::centreOf(const flash::display::DisplayObject& object) {
  const flash::Runtime::Activation active(player_->runtime());
  return vantor::centreOf(object);
}

void LiveRun::press(flash::geom::Point at) { player_->pointerDown(at.x, at.y); }
void LiveRun::move(flash::geom::Point to) { player_->pointerMove(to.x, to.y); }
void LiveRun::release(flash::geom::Point at) { player_->pointerUp(at.x, at.y); }

void LiveRun::tap(const flash::display::DisplayObject& object) {
  const flash::geom::Point at = centreOf(object);
  press(at);
  tick();
  release(at);
  tick();
}

bool LiveRun::openHub() {
  if (!tickUntil([&] { return find("Main.Navigator.Home.playBut") != nullptr; }, 400)) return false;
  tick(20);
  tap(*find("Main.Navigator.Home.playBut"));
  return tickUntil([&] { return find("Main.Navigator.Tree.Controlls.upArrow") != nullptr; }, 200);
}

size_t LiveRun::at(std::string_view line, size_t from) const {
  const auto found =
      std::find(trace.begin() + static_cast<std::ptrdiff_t>(std::min(from, trace.size())), trace.end(), line);
  return static_cast<size_t>(found - trace.begin());
}

int LiveRun::count(std::string_view line) const {
  return static_cast<int>(std::count(trace.begin(), trace.end(), line));
}

std::vector<std::string> LiveRun::soundsStarted() const {
  std::vector<std::string> names;
  for (const auto& entry : sounds.entries())
    if (entry.kind == flash::media::Audio::Entry::Start) names.push_back(entry.sound);
  return names;
}

const flash::media::Audio::Entry* LiveRun::started(std::string_view name, double from) const {
  for (const auto& entry : sounds.entries())
    if (entry.kind == flash::media::Audio::Entry::Start && entry.sound == name && entry.time >= from) return &entry;
  return nullptr;
}

}  // namespace vantor_test
