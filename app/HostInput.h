#pragma once
// What the hosts hand the game from outside: touch points, the screen's size, whether the game is in
// sight, and the window's own requests.

#include <cstdint>
#include <variant>

namespace vantor {

namespace host {
// A touch point going down, moving or coming up, in stage pixels: 0 is the mouse, 1 and up the fingers.
struct Pointer {
  enum Phase : uint8_t { Down, Move, Up } phase;
  int32_t id;
  double x, y;
  bool operator==(const Pointer&) const = default;
};
// The window's new size, in pixels.
struct Resize {
  int32_t width, height;
  bool operator==(const Resize&) const = default;
};
// The window came back in sight (true) or went out of it.
struct Activation {
  bool active;
  bool operator==(const Activation&) const = default;
};
struct ToggleFullscreen {
  bool operator==(const ToggleFullscreen&) const = default;
};
// The window is to close.
struct Quit {
  bool operator==(const Quit&) const = default;
};
}  // namespace host

using HostInput = std::variant<host::Pointer, host::Resize, host::Activation, host::ToggleFullscreen, host::Quit>;

}  // namespace vantor
