#pragma once
// A key: a small one in the mole's bundle (which the child presses) or a big one (which the child
// drags). Frame n shows key shape n.

#include <cstdint>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

class Raktas : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.Raktas")

 public:
  void construct() override;
  void frame1() { stop(); }

  int32_t id = 0;                 // a small key's number, 0 to 3
  flash::geom::Point destPoint;   // where a big key was picked up: its way back
  int32_t typeID = 0;             // a big key's shape
  // A big key's turning animation, of its shape (the child changes with the frame).
  flash::display::Child<flash::display::MovieClip> key{this, "key"};
};

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
