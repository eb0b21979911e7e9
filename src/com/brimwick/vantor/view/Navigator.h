#pragma once
// The screen switcher. It takes the screen over from the intro; the screens it shows are not in
// the game yet, so for now it stands on the stage empty.

#include "flash/display/Sprite.h"

namespace com::brimwick::vantor::view {

class Navigator : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.Navigator")

 public:
  void init();
  void stageUpdate();
  void exit();
};

}  // namespace com::brimwick::vantor::view
