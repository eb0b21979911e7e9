#pragma once
// The window host: the game in a resizable SDL2 window on the real clock. The window's size is the
// stage's size; the mouse is the primary touch point, fingers on a touch screen are touch points of
// their own.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <utility>

#include "CommandLine.h"
#include "GameRun.h"
#include "HostInput.h"
#include "ScriptPlayer.h"

namespace vantor {

// Plays the game in a window until it is closed, at the movie's frame rate. Returns the process's
// exit code: 0 closed, 1 no window could open or the game's files failed, 2 a bad input script.
//
// With VANTOR_INPUT_SCRIPT=FILE in the environment the window plays FILE as --input does when
// headless — its pointer lines go through SDL's own event queue — and closes after the last line.
// `plan` is planRun's for the options.
int runWindow(const Options& options, RunPlan plan, const std::filesystem::path& assets, std::ostream& err);

// The size a window of width x height opens at on a display whose room is maxWidth x maxHeight: as
// asked when it fits, else the largest of the same shape that does (each side at least 1).
std::pair<int, int> fitWindow(int width, int height, int maxWidth, int maxHeight);

// The touch device an input script's fingers come from in the window: each of its fingers is the
// touch point whose id is its finger id.
constexpr SDL_TouchID kScriptTouchId = 0x56414E54;

// Turns SDL events into the host's input. The left mouse button is touch point 0; each finger down
// takes the lowest free id from 1, kept until it lifts, and its position is scaled to the window. A
// finger of the script's touch device is the touch point its id names, whether or not it was seen
// going down, as headless.
// Size changes come out only when the size really differs. Whether the window is in sight (hidden
// or minimised, or shown or restored; focus does not count) is asked once per batch of events.
// An input script's lines as the window's own events, pushed into SDL's event queue: a touch point 0
// becomes mouse events at stage (= window) pixels, another touch point a finger of the script's own
// touch device (kScriptTouchId, the finger id the touch point's); a resize sets the window's size,
// going out of sight and back are the window being minimised and restored. Screenshots are taken by
// `screenshot`.
class WindowScriptHost : public ScriptHost {
 public:
  WindowScriptHost(SDL_Window* window, std::function<void(const std::filesystem::path&)> screenshot)
      : window_(window), screenshot_(std::move(screenshot)) {}

  void input(const HostInput& in) override;
  void screenshot(const std::filesystem::path& file) override { screenshot_(file); }

 private:
  void windowEvent(SDL_WindowEventID id);

  SDL_Window* window_;
  std::function<void(const std::filesystem::path&)> screenshot_;
};

class InputMapper {
 public:
  InputMapper(int32_t width, int32_t height) : width_(width), height_(height) {}

  std::optional<HostInput> map(const SDL_Event& event);
  // After a batch of events: Deactivate when the window went out of sight since the last call,
  // Activate when it came back; nothing when it is as it was, so a window that flickers out and
  // back within one batch (as some do while they first appear) changes nothing.
  std::optional<HostInput> activation();

 private:
  std::optional<HostInput> windowEvent(const SDL_WindowEvent& event);
  std::optional<HostInput> fingerEvent(const SDL_TouchFingerEvent& event);

  int32_t width_, height_;
  bool visible_ = true, active_ = true;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int32_t> fingers_;  // finger → touch point id
};

}  // namespace vantor
