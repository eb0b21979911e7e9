#pragma once
// The rain cloud. The garden moves it and decides when it rains; the cloud only turns its face
// (awake, greeting, raining, saying goodbye) and bobs on its own timeline while it does not rain.
//
// Its words: debeselis, the little cloud; pasisveikina: it says hello; atsisveikina: it says goodbye.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class Cloud2 : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Cloud2")

 public:
  Cloud2() : startPos(0, 253) {}
  // Awake, bobbing.
  void construct() override;

  // Armed: only `over` (and the face beneath it) takes touches; then it greets.
  void init();
  void greetings();
  void startRain();
  void stopRain();
  void goOut();

  flash::display::Child<flash::display::MovieClip> over{this, "over"};  // the touch area, on top
  flash::display::Child<flash::display::MovieClip> cloud{this, "cloud"};  // the face
  flash::geom::Point startPos;  // its resting place in the garden
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
