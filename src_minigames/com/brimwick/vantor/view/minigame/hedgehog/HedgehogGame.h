#pragma once
// The hedgehog game on the tree: the hedgehog idles on his stump. Tapped, the garden slides in, its
// music starts and the play (HedgehogWorld) runs until the photo; the garden's "gameFinish" bubbles
// up through this game to the tree.
//
// The game's words: ezys, the hedgehog (EzysMuz, its music; hgh, the hedgehog in the garden).

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "flash/display/Child.h"
#include "flash/display/SimpleButton.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::hedgehog {

class HedgehogGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.HedgehogGame")

 public:
  void stopAnimations() override {}
  void startAnimations() override {}
  // The hedgehog idles; the tap on him is armed.
  void activeState() override;
  // The garden back to its start, the tap disarmed, the music off.
  void startState() override;
  void hedgehogHandler(flash::events::MouseEvent& event);

  flash::display::Child<flash::display::SimpleButton> hghOver{this, "hghOver"};  // the tap area over him
  flash::display::Child<player::HedgehogWorld> hedgehog{this, "hedgehog"};
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog
