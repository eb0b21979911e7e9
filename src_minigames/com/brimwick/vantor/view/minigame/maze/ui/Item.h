#pragma once
// The labyrinth's items: the worms, each a clip that runs along its own path, and the start marker,
// which takes part in the run order but is never eaten. An item waits on its last frame.

#include <cstdint>
#include <string>

#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

class Item : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.Item")

 public:
  static constexpr const char* TYPE_MEAL = "maistas";

  std::string type;  // "maistas" for a worm, "start" for the start marker
  int32_t id = 0;    // its place in the labyrinth's list as first built (for the trace)
};

class Worm : public Item {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.Worm")

 public:
  Worm() { type = TYPE_MEAL; }
};

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
