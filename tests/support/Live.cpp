/*
 * Drives a whole game run for tests: it starts the movie, feeds it pointer input, advances it
 * frame by frame and gathers trace lines, sounds and uncaught errors for later questions. Input
 * calls only hand the event to the player, and the helpers built on them tick after each one.
 * Waiting is done by ticking until a condition holds or a frame limit runs out, so a stuck game
 * gives false or null instead of hanging the test. Paths from the hub lead to a page's game
 * through openHub and openGame.
 */
#include "support/Live.h"

#include <algorithm>

#include "CommandLine.h"
#include "GameRun.h"
#include "Inspect.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/media/Audio.h"
#include "support/Games.h"
#include "support/Hooks.h"
#include "support/TestPeer.h"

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
    // Sounds and errors are listened for before startDocument below, so that those of the very
    // first code are recorded too.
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
  // The renderer was built on the player's runtime and goes first. The sink goes last because it
  // writes to this object's trace, which lines from the player's teardown can still reach.
  renderer_.reset();
  player_.reset();
  flash::setTraceSink(nullptr);
}

int64_t LiveRun::ticks() const { return static_cast<int64_t>(player_->runtime().tickNumber()); }

double LiveRun::now() const { return player_->runtime().now(); }

void LiveRun::tick(int frames) { player_->run(frames); }

// The condition is asked after each tick, never before the first: one that already holds still
// costs a frame, and a limit of 0 gives false unasked.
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

// Takes two frames, one with the finger down and one after it lifts. The centre is worked out
// once, so the release lands where the press did even if the object moves in between.
void LiveRun::tap(const flash::display::DisplayObject& object) {
  const flash::geom::Point at = centreOf(object);
  press(at);
  tick();
  release(at);
  tick();
}

bool LiveRun::waitForHome() {
  return tickUntil([&] { return find("Main.Navigator.Home") != nullptr; }, 400);
}

// Returns the stretches of the stage's border that the scene leaves uncovered, empty when there
// are none. The scene is drawn alone into a clear bitmap the size of the stage, so nothing behind
// it can hide a gap.
std::string LiveRun::unpaintedEdges(const flash::display::DisplayObject& scene) {
  const flash::Runtime::Activation active(player_->runtime());
  const int32_t w = player_->stage().stageWidth(), h = player_->stage().stageHeight();
  flash::display::BitmapData picture(w, h, true, 0);
  // Puts the scene where it stands on the stage; without it, the scene would be drawn at its own
  // origin.
  const auto matrix = scene.concatenatedMatrix();
  picture.draw(scene, &matrix);
  // Full alpha only: a pixel at 0xfe, such as a softened edge, counts as a gap.
  const auto painted = [&](int32_t x, int32_t y) { return (picture.getPixel32(x, y) >> 24) == 0xff; };
  std::string gaps;
  // Each edge walked along its length; a stretch is told by its first and last pixel.
  const auto walk = [&](const char* edge, int32_t length, auto at) {
    // The header has no step because both branches move i on. With pixels 3 to 5 of the top bare,
    // first is 3, the inner loop stops at 6 and "top 3-5; " is added.
    for (int32_t i = 0; i < length;) {
      if (at(i)) {
        ++i;
        continue;
      }
      const int32_t first = i;
      while (i < length && !at(i)) ++i;
      gaps += std::string(edge) + " " + std::to_string(first) + "-" + std::to_string(i - 1) + "; ";
    }
  };
  // Each edge is tested two pixels deep, and a position passes only when both are painted.
  walk("top", w, [&](int32_t x) { return painted(x, 0) && painted(x, 1); });
  walk("bottom", w, [&](int32_t x) { return painted(x, h - 1) && painted(x, h - 2); });
  walk("left", h, [&](int32_t y) { return painted(0, y) && painted(1, y); });
  walk("right", h, [&](int32_t y) { return painted(w - 1, y) && painted(w - 2, y); });
  return gaps;
}

bool LiveRun::openHub() {
  if (!tickUntil([&] { return find("Main.Navigator.Home.playBut") != nullptr; }, 400)) return false;
  tick(20);
  tap(*find("Main.Navigator.Home.playBut"));
  return tickUntil([&] { return find("Main.Navigator.Tree.Controlls.upArrow") != nullptr; }, 200);
}

// Null when the hub, the tree or a game on the way does not get ready within its limit.
std::shared_ptr<com::brimwick::vantor::view::minigame::MiniGame> LiveRun::openGame(int page) {
  using com::brimwick::vantor::view::minigame::MiniGame;
  if (!openHub()) return nullptr;
  const auto tree = std::dynamic_pointer_cast<com::brimwick::vantor::view::tree::Tree>(find("Main.Navigator.Tree"));
  if (!tree || !tickUntil([&] { return tree->controlls->visible(); }, 200)) return nullptr;
  // currentPartId counts from 0 and pages from 1. From id 1 to page 4, at runs 2, 3, 4: two taps
  // on the down arrow, each followed by a wait for the game of the page just reached, so that no
  // tap comes while that game is not yet activated.
  for (int at = tree->currentPartId + 1; at != page; at += page > at ? 1 : -1) {
    tap(*find(page > at ? "Main.Navigator.Tree.Controlls.downArrow" : "Main.Navigator.Tree.Controlls.upArrow"));
    const auto passing = std::dynamic_pointer_cast<MiniGame>(find(gamePath(page > at ? at + 1 : at - 1)));
    if (!passing || !waitForRest(*passing)) return nullptr;
  }
  const auto game = std::dynamic_pointer_cast<MiniGame>(find(gamePath(page)));
  return game && waitForRest(*game) ? game : nullptr;
}

bool LiveRun::waitForRest(const com::brimwick::vantor::view::minigame::MiniGame& game, int limit) {
  return tickUntil([&] { return game.activated; }, limit);
}

// Moves in equal steps, one a frame: from x 0 to 100 in 4 steps gives 25, 50, 75 and 100, and 6
// frames with the press and the release. With 0 steps the finger lifts at the end point without a
// move.
void LiveRun::drag(flash::geom::Point from, flash::geom::Point to, int steps, int32_t finger) {
  player_->pointerDown(from.x, from.y, finger);
  tick();
  for (int i = 1; i <= steps; ++i) {
    player_->pointerMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, finger);
    tick();
  }
  player_->pointerUp(to.x, to.y, finger);
  tick();
}

void LiveRun::leave(Leave how) {
  if (how == Leave::ExitButton) {
    // Fingers a test left down are lifted where they are, so the tap on the button begins with
    // none held.
    for (const auto& [id, point] : flash::TestPeer::touchPoints(player_->runtime()))
      player_->pointerUp(point.x, point.y, id);
    tap(*find("Main.Navigator.Tree.ExitButton"));
  } else {
    player_->deactivate();
    tick(5);
    player_->activate();
  }
}

std::vector<std::string> LiveRun::hooksLeftBy(const flash::display::DisplayObject& object) {
  // The namespace is needed: the bare name would find this member, not the free function.
  return vantor_test::hooksLeftBy(player_->runtime(), object);
}

// Gives the index of the first line equal to the text at or after `from`, or trace.size() when
// there is none. In a trace of a, b, a, looking for a from 1 gives 2 and looking for c gives 3. A
// `from` past the end is cut to the size.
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

namespace {
// The first match in recorded order; an entry at exactly `from` counts.
const flash::media::Audio::Entry* firstOf(const SoundRecording& sounds, flash::media::Audio::Entry::Kind kind,
                                          std::string_view name, double from) {
  for (const auto& entry : sounds.entries())
    if (entry.kind == kind && entry.sound == name && entry.time >= from) return &entry;
  return nullptr;
}
}  // namespace

const flash::media::Audio::Entry* LiveRun::started(std::string_view name, double from) const {
  return firstOf(sounds, flash::media::Audio::Entry::Start, name, from);
}

const flash::media::Audio::Entry* LiveRun::stopped(std::string_view name, double from) const {
  return firstOf(sounds, flash::media::Audio::Entry::Stop, name, from);
}

std::vector<std::string> LiveTest::playsReported() const {
  std::vector<std::string> games;
  // Plays come in the order of the file's lines. A start without properties is left out, while one
  // whose properties lack a game gives an empty name.
  for (const auto& line : jsonLines(data.path() / "backend.jsonl"))
    if (line.value("name", "") == "MG Start" && line.contains("properties"))
      games.push_back(line["properties"].value("game", ""));
  return games;
}

}  // namespace vantor_test
