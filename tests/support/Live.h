#pragma once
// A run of the shipped game played from the test itself, frame by frame, through the player's input
// (the same path the hosts deliver presses on): the start-up of both hosts, the renderer beside it
// (pictures cut from the art need it), the trace, the sounds as the audio engine records them and the
// uncaught errors, all gathered as the run goes.

#include <gtest/gtest.h>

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
#include "support/Play.h"
#include "support/SoundRecording.h"

namespace com::brimwick::vantor::view::minigame {
class MiniGame;
}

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

  // Waits for the start screen after the intro; whether it came.
  bool waitForHome();
  // From the start screen to the tree hub: waits for the Play button, taps it and waits for the hub
  // (its opening scroll is still under way); whether the hub came.
  bool openHub();
  // The hub opened, its opening scroll ended, and moved by its arrows to the page (1 at the top),
  // whose game has then come to rest; the game, null when any of this did not happen.
  std::shared_ptr<com::brimwick::vantor::view::minigame::MiniGame> openGame(int page);
  template <class Game>
  std::shared_ptr<Game> openGame(int page) {
    return std::dynamic_pointer_cast<Game>(openGame(page));
  }
  // Waits for the game's page to come to rest in view, the game ready for its start tap; whether it did.
  bool waitForRest(const com::brimwick::vantor::view::minigame::MiniGame& game, int limit = 200);

  // A finger put down at `from`, moved to `to` in `steps` equal moves and lifted there, a tick after
  // each.
  void drag(flash::geom::Point from, flash::geom::Point to, int steps = 10, int32_t finger = 0);

  // How a child leaves a play.
  enum class Leave {
    ExitButton,    // every finger lifted, then a tap on the tree's exit button
    Deactivation,  // the application sent to the background for five ticks and brought back
  };
  void leave(Leave how);

  // The stretches of the window's edges (two pixels deep) that the object, drawn alone where it stands,
  // leaves unpainted or only partly painted, as "top 0-319; left 40-80; ": "" when it paints them all.
  std::string unpaintedEdges(const flash::display::DisplayObject& scene);

  // Everything of the run that could still reach the object or one of its descendants, one line
  // each (see vantor_test::hooksLeftBy).
  std::vector<std::string> hooksLeftBy(const flash::display::DisplayObject& object);

  // The index of the first trace line equal to `line` at or after `from`; trace.size() when none.
  size_t at(std::string_view line, size_t from = 0) const;
  // How many trace lines are equal to `line`.
  int count(std::string_view line) const;
  // The names of the sounds started, in order.
  std::vector<std::string> soundsStarted() const;
  // The first start, or stop, of the sound at or after the time (ms); nullptr when none.
  const flash::media::Audio::Entry* started(std::string_view name, double from = 0) const;
  const flash::media::Audio::Entry* stopped(std::string_view name, double from = 0) const;

  std::vector<std::string> trace;
  SoundRecording sounds;
  std::vector<flash::Value> uncaught;
  std::ostringstream err;  // the start-up's warnings

 private:
  std::unique_ptr<player::Player> player_;
  std::unique_ptr<player::Renderer> renderer_;
};

// A test on a run of the shipped game in folders of its own, started before the test begins.
class LiveTest : public ::testing::Test, public GameFolders {
 protected:
  // The games whose plays the back end was told of ("MG Start"), by their text forms, in order.
  std::vector<std::string> playsReported() const;

  LiveRun run{assets.path(), data.path()};
};

}  // namespace vantor_test
