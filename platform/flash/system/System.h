#pragma once
// flash.system and flash.ui: what the host tells of the device, and the touch input mode.

#include <string>

namespace flash::system {

// The device's screen as the host sets it.
struct Capabilities {
  static inline double screenResolutionX = 1024;
  static inline double screenResolutionY = 768;
  static inline double screenDPI = 132;
  static inline std::string os = "Linux";
  static inline std::string version = "LNX 3,5,0,600";
};

}  // namespace flash::system

namespace flash::ui {

struct MultitouchInputMode {
  static constexpr const char* GESTURE = "gesture";
  static constexpr const char* NONE = "none";
  static constexpr const char* TOUCH_POINT = "touchPoint";
};

// In "touchPoint" mode touches also arrive as touch events, each before the mouse event of the
// primary touch point.
struct Multitouch {
  static inline std::string inputMode = MultitouchInputMode::GESTURE;
  static constexpr bool supportsTouchEvents = true;
  static constexpr int maxTouchPoints = 10;
};

}  // namespace flash::ui
