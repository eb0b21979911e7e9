#pragma once
// A run of the shipped game as a player meets it: started by the hosts' own path (app/GameRun: the
// movie read, the run made on a screen of the bench's size with the game's classes, the document
// class started, so the game fits its design box to the screen itself), drawn by the stage's renderer
// at the end of every tick as the window host draws it, with the changed area taken for the screen,
// and moved on by the player's input: the start screen's Play button, the tree's arrows, a game's start
// element. Its folders are its own: the shipped movie beside a setup whose promotion document is a
// local file that is missing (nothing reaches the network), and a fresh data folder.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "Inspect.h"
#include "TempDir.h"
#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "player/Player.h"
#include "player/Renderer.h"

namespace bench {

class HostedRun {
 public:
  using Tree = com::brimwick::vantor::view::tree::Tree;
  using MiniGame = com::brimwick::vantor::view::minigame::MiniGame;

  HostedRun(int32_t width, int32_t height) {
    flash::setTraceSink([](std::string_view) {});
    std::filesystem::create_directory_symlink(std::filesystem::absolute(bench::assets() / "movie"),
                                              assets_.path() / "movie");
    std::ofstream(assets_.path() / "setup.xml")
        << "<setup><music_xml>promotion.xml</music_xml><more>true</more>"
           "<flox_id>id</flox_id><flox_key>key</flox_key><flurry_id>key</flurry_id></setup>";
    vantor::Options options;
    options.dataDir = data_.path();
    std::ostringstream err;
    // As the headless host tells the run: the screen is the stage.
    player = vantor::makeRun(vantor::loadMovie(assets_.path(), err), options, assets_.path(),
                             {width, height, double(width), double(height), false}, err);
    if (!player) throw std::runtime_error("the game did not start: " + err.str());
    renderer_ = std::make_unique<player::Renderer>(player->runtime(), width, height);
    player->setRenderer([this] {
      if (drawing) renderer_->render(player->stage());
    });
    vantor::startDocument(*player);
  }
  ~HostedRun() {
    tree.reset();
    renderer_.reset();
    player.reset();
    flash::setTraceSink(nullptr);
  }
  HostedRun(const HostedRun&) = delete;
  HostedRun& operator=(const HostedRun&) = delete;

  // One frame as the window host runs it: the tick, which draws the stage while `drawing`, and the
  // changed area taken for the screen. Its time in ms; `frameCpuMs` is this thread's processor time in it
  // (the drawing threads' not counted), which a busy machine stretches less.
  double frame() {
    if (paced) waitForFrameTime();
    const double cpuStart = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    player->tick();
    static_cast<void>(renderer_->takeChanged());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frameCpuMs = threadCpuMs() - cpuStart;
    return ms;
  }

  // Sleeps until a frame's time after the last frame's start; a late frame moves the schedule on.
  void waitForFrameTime() {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1 / player->frameRate()));
    const auto now = std::chrono::steady_clock::now();
    if (due_ > now) std::this_thread::sleep_until(due_);
    due_ = std::max(due_, now) + period;
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  // Frames until `done` holds after one, at most `limit`; whether it came to hold.
  bool framesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      frame();
      const flash::Runtime::Activation active(player->runtime());
      if (done()) return true;
    }
    return false;
  }

  // The object at a dotted path from the stage, as the input scripts name it; null when none.
  std::shared_ptr<flash::display::DisplayObject> find(std::string_view path) {
    const flash::Runtime::Activation active(player->runtime());
    return vantor::findByPath(player->stage(), path);
  }
  flash::geom::Point centreOf(const flash::display::DisplayObject& object) {
    const flash::Runtime::Activation active(player->runtime());
    return vantor::centreOf(object);
  }
  // A press on the object's centre, a frame, the release there, a frame.
  void tap(const flash::display::DisplayObject& object) {
    const flash::geom::Point at = centreOf(object);
    player->pointerDown(at.x, at.y);
    frame();
    player->pointerUp(at.x, at.y);
    frame();
  }

  // From the intro and the start screen to the tree hub by the Play button, its opening scroll ended
  // and its arrows shown; whether it came. `tree` is the hub.
  bool openHub() {
    if (!framesUntil([&] { return find("Main.Navigator.Home.playBut") != nullptr; }, 400)) return false;
    frames(20);
    tap(*find("Main.Navigator.Home.playBut"));
    if (!framesUntil([&] { return find("Main.Navigator.Tree.Controlls.upArrow") != nullptr; }, 200)) return false;
    tree = std::dynamic_pointer_cast<Tree>(find("Main.Navigator.Tree"));
    return tree && framesUntil([&] { return tree->controlls->visible(); }, 200);
  }

  // The game of a page (1 at the top); null when there is none.
  std::shared_ptr<MiniGame> gameOn(int page) {
    if (!tree || page < 1 || size_t(page) > tree->parts.size()) return nullptr;
    return tree->parts[size_t(page) - 1]->miniGame.shared();
  }

  // The hub moved by its arrows, a page at a time, to the page (1 at the top), each page's game come
  // to rest; the page's game, null when any of this did not happen.
  std::shared_ptr<MiniGame> openPage(int page) {
    if (!tree && !openHub()) return nullptr;
    for (int at = tree->currentPartId + 1; at != page; at += page > at ? 1 : -1) {
      tap(*find(page > at ? "Main.Navigator.Tree.Controlls.downArrow" : "Main.Navigator.Tree.Controlls.upArrow"));
      const auto passing = gameOn(page > at ? at + 1 : at - 1);
      if (!passing || !framesUntil([&] { return passing->activated; }, 200)) return nullptr;
    }
    const auto game = gameOn(page);
    return game && framesUntil([&] { return game->activated; }, 200) ? game : nullptr;
  }

  // Whether the hub's pages are moving: their scroll changed where they stand since the last call.
  bool scrolled() {
    const double y = tree ? tree->firstpartY() : 0;
    const bool moved = y != lastY_;
    lastY_ = y;
    return moved;
  }

  std::unique_ptr<player::Player> player;
  std::shared_ptr<Tree> tree;  // once the hub has opened
  bool drawing = false;        // whether the ticks draw: the way to a scene is not drawn, the scene is
  double frameCpuMs = 0;       // of the last frame
  // Whether frames come at the game's frame rate, as the window runs them, the time left over going to the
  // threads that work while a core is idle (see player::render::Warmer); else one right after another.
  bool paced = false;

 private:
  static double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
  }

  vantor_test::TempDir assets_, data_;
  std::unique_ptr<player::Renderer> renderer_;
  double lastY_ = 0;
  std::chrono::steady_clock::time_point due_{};  // of the next frame, when paced
};

// Frame times in ms, and what the bench reports of them: their median, the 90th percentile and the
// longest, as counters beside the mean time, and the mean processor time of the frames' thread.
class FrameTimes {
 public:
  void add(double ms, double cpuMs) {
    times_.push_back(ms);
    cpuMs_ += cpuMs;
  }
  void report(benchmark::State& state) const {
    if (times_.empty()) return;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = sorted.back();
    state.counters["cpu_ms"] = cpuMs_ / double(times_.size());
  }

 private:
  std::vector<double> times_;
  double cpuMs_ = 0;
};

}  // namespace bench
