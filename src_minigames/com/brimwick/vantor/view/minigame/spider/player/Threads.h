#pragma once
// What the weaving leaves on the web: the threads and the knots that pin them.

#include <optional>

#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

// One thread: it starts at its position and runs along its +x for its width, turned by its rotation.
// Frame 1 shows it plain, frame 2 lit (an insect held near would stick to it). A pinned thread knows
// where it ends; the thread still being pulled does not.
class LineMc : public flash::display::StopsAt<flash::display::MovieClip, 1> {
  FLASH_CLASS("LineMc")

 public:
  // Only drawn: a press goes through to what lies beneath.
  void construct() override {
    StopsAt::construct();
    setMouseEnabled(false);
    setMouseChildren(false);
  }

  std::optional<double> endX;
  std::optional<double> endY;
};

// The knot at a crossing: it ties itself once and stays.
class Pin : public flash::display::StopsAt<flash::display::MovieClip, 10> {
  FLASH_CLASS("Pin")

 public:
  void construct() override {
    StopsAt::construct();
    setMouseEnabled(false);
    setMouseChildren(false);
  }
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
