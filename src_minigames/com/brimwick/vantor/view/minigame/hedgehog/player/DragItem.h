#pragma once
// A produce item of a plant: a berry, a mushroom, the flower, the toadstool or the puffball. Its plant
// gives it its type and listens for presses on it; the garden moves it, lets it fall and counts it
// delivered.

#include <string>

#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class DragItem : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.DragItem")

 public:
  std::string type;            // its plant's type, once armed
  bool dropping = false;       // falling
  double speed = 0;            // the falling speed
  bool puttetInPlace = false;  // delivered to the hedgehog
  double scale = 0;            // its scale before its first drag; 0 until then
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
