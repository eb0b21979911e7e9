#pragma once
// One segment of the digging mole: the head or a piece of its body. It keeps its pose of the last
// moving frame, which the segment behind it takes on the next one.

#include <limits>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

class Narelis : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.Narelis")

 public:
  double oldX = std::numeric_limits<double>::quiet_NaN();
  double oldY = std::numeric_limits<double>::quiet_NaN();
  double oldRotation = std::numeric_limits<double>::quiet_NaN();
  flash::display::Child<flash::display::MovieClip> leg1{this, "leg1"};
  flash::display::Child<flash::display::MovieClip> leg2{this, "leg2"};
  bool ended = true;
  flash::display::Child<flash::display::MovieClip> parts{this, "parts"};
  flash::display::Child<flash::display::MovieClip> moleMoving{this, "moleMoving"};
  flash::display::Child<flash::display::MovieClip> zm2{this, "zm2"};  // the earth clumps the head throws
  flash::display::Child<flash::display::MovieClip> zm1{this, "zm1"};
};

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
