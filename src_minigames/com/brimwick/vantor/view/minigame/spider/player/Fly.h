#pragma once
// An insect crossing the web. Frame 1 is its flight (it rests there), frame 2 its look while held,
// frames 2 to 11 its being caught, which stops on frame 11. The four kinds are in fly/.

#include <string>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

class Fly : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.Fly")

 public:
  Fly(std::string buzz, std::string caught) : sound(std::move(buzz)), cathsound(std::move(caught)) {}
  void construct() override;

  double endX = 0;   // the far side, where it starts again
  double destX = 0;  // its step per frame, to the right when positive
  bool draging = false;
  flash::display::Child<flash::display::MovieClip> arrow{this, "arrow"};  // the hint
  std::string sound;      // its buzz while held
  std::string cathsound;  // its sound as it is caught
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
