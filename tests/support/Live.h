#pragma once
// A run of the shipped game played from the test itself, frame by frame, through the player's input
// (the same path the hosts deliver presses on): the start-up of both hosts, the renderer beside it
// (pictures cut from the art need it), the trace, the sounds as the audio engine records them and the
// uncaught errors, all gathered as the run goes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Value.h"
#include "flash/display/DisplayObject.h"
#include "flash/geom/Point.h"
#include "player/Player.h"
#include "player/Renderer.h"
#include "support/SoundRecording.h"

namespace vantor_test {

// A frame of the game, in ms.
constexpr double kFrameMs = 1000.0 / 30;

class LiveRun {
 public:
  // Starts the game (its first tick) on the assets folder's setup and movie, with that data folder.
  LiveRun(const std::filesystem::path& assets, const std::filesystem::path& data, uint64_t seed = 1,
          int32_t width = 1024, int32_t height = 768);
  ~LiveRun();
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

  player::Player& player() { return *player_; }
  // The ticks run so far, the first (the start) included, and the clock of the last, in ms.
  int64_t ticks() const;
  double now() const;

  void tick(int frames = 1);
  // Ticks until `done` holds after a tick, at most `limit` ticks; whether it came to hold.
  bool tickUntil(const std::function<bool()>& done, int limit);

  // The object at a dotted path from the stage (see the headless host's scripts); null when none.
  std::shared_ptr<flash::display::DisplayObject> find(std::string_view path);
  // A point of the object's own space, on the stage.
  flash::geom::Point onStage(const flash::display::DisplayObject& object, flash::geom::Point local = {0, 0});
  // The centre of the object's bounds on the stage.
  flash::geom::Point centreOf(const flash::display::DisplayObject& object);

  // Input for the next tick.
  void press(flash::geom::Point at);
  void move(flash::geom::Point to);
  void release(flash::geom::Point at);
  // A press on the object's centre, a tick, the release there, a tick.
  void tap(const flash::display::DisplayObject& object);

  // From the start screen to the tree hub: waits for the Play button, taps it and waits for the hub
  // (its opening scroll is still under way); whether the hub came.
  bool openHub();

  // The index of the first trace line equal to `line` at or after `from`; trace.size() when none.
  size_t at(std::string_view line, size_t from = 0) const;
  // How many trace lines are equal to `line`.
  int count(std::string_view line) const;
  // The names of the sounds started, in order.
  std::vector<std::string> soundsStarted() const;
  // The first start of the sound at or after the time (ms); nullptr when none.
  const flash::media::Audio::Entry* started(std::string_view name, double from = 0) const;

  std::vector<std::string> trace;
  SoundRecording sounds;
  std::vector<flash::Value> uncaught;
  std::ostringstream err;  // the start-up's warnings

 private:
  std::unique_ptr<player::Player> player_;
  std::unique_ptr<player::Renderer> renderer_;
};

}  // namespace vantor_test
