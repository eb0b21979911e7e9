#pragma once
// The burst that the owl's night and the spider's web make by code: it plays once and stops on its
// frame 43 until its owner takes it away.

#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame {

class pop : public flash::display::MovieClip {
  FLASH_CLASS("pop")

 public:
  void construct() override;
  void frame43();
};

}  // namespace com::brimwick::vantor::view::minigame
