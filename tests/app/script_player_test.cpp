// One table of script lines through both hosts' paths: headless, where the script player's input goes
// straight to the player, and the window's, where it goes into SDL's event queue and comes back out of
// the window's input mapper. Both must give the game the same input on the same frames, and refuse the
// same lines in the same words.

#include "ScriptPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TempDir.h"
#include "Window.h"
#include "flash/display/Bitmap.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// An input as the table writes it, positions in whole pixels (the mouse's).
std::string show(int frame, const HostInput& in) {
  const std::string at = std::to_string(frame) + ": ";
  if (const auto* p = std::get_if<host::Pointer>(&in)) {
    const char* phase = p->phase == host::Pointer::Down ? "down" : p->phase == host::Pointer::Move ? "move" : "up";
    return at + phase + " " + std::to_string(p->id) + " " + std::to_string(std::lround(p->x)) + " " +
           std::to_string(std::lround(p->y));
  }
  if (const auto* size = std::get_if<host::Resize>(&in))
    return at + "resize " + std::to_string(size->width) + " " + std::to_string(size->height);
  if (const auto* activation = std::get_if<host::Activation>(&in))
    return at + (activation->active ? "activate" : "deactivate");
  return at + "other";
}

// The stage of an empty movie with one object on it, "box": 40 x 20 at (100, 50), its centre (120, 60).
class Stage {
 public:
  Stage() {
    auto box = flash::create<flash::display::Bitmap>(flash::create<flash::display::BitmapData>(40, 20));
    box->setName("box");
    box->setX(100);
    box->setY(50);
    player_.stage().addChild(box);
  }
  flash::display::Stage& stage() { return player_.stage(); }

 private:
  player::Player player_{std::make_shared<movie::Library>(), player::Player::Options{1024, 768}};
};

// What a host was given, frame by frame, and the error that stopped the script, if one did.
struct Played {
  std::vector<std::string> inputs;
  std::string error;
};

constexpr int kFrames = 6;

// Headless: the script player's input as the player gets it.
Played headless(const std::string& script) {
  struct Recorder : ScriptHost {
    void input(const HostInput& in) override { played.inputs.push_back(show(frame, in)); }
    void screenshot(const fs::path& file) override {
      played.inputs.push_back(std::to_string(frame) + ": screenshot " + file.filename().string());
    }
    Played played;
    int frame = 0;
  } host;
  Stage stage;
  ScriptPlayer player("script.txt", parseScript(script, "script.txt"), stage.stage(), host);
  try {
    for (host.frame = 1; host.frame <= kFrames; ++host.frame) player.play(host.frame);
  } catch (const ScriptError& e) {
    host.played.error = e.what();
  }
  return host.played;
}

// SDL's video on its dummy driver, for a window that shows nothing.
class DummyVideo {
 public:
  DummyVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~DummyVideo() { SDL_Quit(); }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The window: the script player's input pushed as the window's events, then read back by the input
// mapper as the window's loop does, before each frame's tick.
Played inWindow(const std::string& script) {
  SDL_Window* window = SDL_CreateWindow("script", 0, 0, 1024, 768, SDL_WINDOW_RESIZABLE);
  EXPECT_NE(window, nullptr) << SDL_GetError();
  if (!window) return {};
  Played played;
  int frame = 0;
  InputMapper mapper(1024, 768);
  for (SDL_Event event; SDL_PollEvent(&event);) mapper.map(event);  // the window's own, as it appears
  mapper.activation();
  WindowScriptHost host(window, [&](const fs::path& file) {
    played.inputs.push_back(std::to_string(frame) + ": screenshot " + file.filename().string());
  });
  Stage stage;
  ScriptPlayer player("script.txt", parseScript(script, "script.txt"), stage.stage(), host);
  try {
    for (frame = 1; frame <= kFrames; ++frame) {
      player.play(frame);
      for (SDL_Event event; SDL_PollEvent(&event);)
        if (const auto in = mapper.map(event)) played.inputs.push_back(show(frame, *in));
      if (const auto in = mapper.activation()) played.inputs.push_back(show(frame, *in));
    }
  } catch (const ScriptError& e) {
    played.error = e.what();
  }
  SDL_DestroyWindow(window);
  return played;
}

TEST(ScriptPlayer, ALineDoesTheSameInTheWindowAndHeadless) {
  vantor_test::TempDir dir;
  const std::string folder = dir.path().string();
  struct Row {
    std::string script;
    std::vector<std::string> inputs;
    std::string error = {};
    std::string writes = {};  // a file the script writes
  };
  const Row rows[] = {
      // The mouse is at whole pixels: both round to the nearest.
      {"1 tap 10.6 20.4\n", {"1: down 0 11 20", "1: up 0 11 20"}},
      {"1 press box\n2 move 300 200\n3 release box\n", {"1: down 0 120 60", "2: move 0 300 200", "3: up 0 120 60"}},
      {"1 drag 0 0 30 60 3 finger 2\n",
       {"1: down 1 0 0", "2: move 1 10 20", "3: move 1 20 40", "4: move 1 30 60", "4: up 1 30 60"}},
      {"1 drag box 120 160 2\n", {"1: down 0 120 60", "2: move 0 120 110", "3: move 0 120 160", "3: up 0 120 160"}},
      // A finger is the touch point it names, whether or not the script put it down.
      {"1 press 5 5 finger 3\n2 release 6 6 finger 10\n3 move box finger 4\n",
       {"1: down 2 5 5", "2: up 9 6 6", "3: move 3 120 60"}},
      {"2 resize 640 480\n", {"2: resize 640 480"}},
      {"1 deactivate\n3 activate\n", {"1: deactivate", "3: activate"}},
      {"2 screenshot shot.png\n", {"2: screenshot shot.png"}},
      {"2 dump " + folder + "/list.json\n", {}, "", "list.json"},
      // Refused lines stop the script in the same words.
      {"1 tap 1 1\n2 tap Nothing.here\n3 tap 2 2\n", {"1: down 0 1 1", "1: up 0 1 1"},
       "script.txt:2: nothing on the stage at Nothing.here"},
      {"1 drag box Nothing.here 5\n", {}, "script.txt:1: nothing on the stage at Nothing.here"},
      {"1 dump /nonexistent-folder/list.json\n", {},
       "script.txt:1: cannot write /nonexistent-folder/list.json: no folder /nonexistent-folder"},
      {"1 screenshot /nonexistent-folder/shot.png\n", {},
       "script.txt:1: cannot write /nonexistent-folder/shot.png: no folder /nonexistent-folder"},
      {"1 screenshot " + folder + "\n", {}, "script.txt:1: cannot write " + folder + ": it is a folder"},
      {"1 dump " + folder + "\n", {}, "script.txt:1: cannot write " + folder + ": it is a folder"},
  };
  DummyVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    for (const bool window : {false, true}) {
      SCOPED_TRACE(window ? "in the window" : "headless");
      if (!row.writes.empty()) fs::remove(dir.path() / row.writes);
      const Played played = window ? inWindow(row.script) : headless(row.script);
      EXPECT_EQ(played.inputs, row.inputs);
      EXPECT_EQ(played.error, row.error);
      if (!row.writes.empty()) {
        EXPECT_TRUE(fs::exists(dir.path() / row.writes));
      }
    }
  }
}

}  // namespace
}  // namespace vantor
