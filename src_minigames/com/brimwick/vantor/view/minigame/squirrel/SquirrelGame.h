#pragma once
// The squirrel game on the tree: one squirrel waits, idling. Tapped, the music starts, the other
// three jump in, and the play (Voveres) runs until all four sleep; its photo ends it with
// "gameFinish", which this game tells the tree once more itself.

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::squirrel {

class SquirrelGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.SquirrelGame")

 public:
  // Reset first (MiniGame), then touches arrive as touch events too, for the whole program.
  void construct() override;

  void activeState() override;
  void startState() override;
  void finishGame(MiniGameEvent& event);
  void vovereHandler(flash::events::MouseEvent& event);

  flash::display::Child<player::Voveres> voveres{this, "voveres"};
  // The leaves over the scene, up to the top of a tall window, where the little squirrel hides. Shown
  // only in a play: on the tree they would cover the page above whenever the tree scrolls.
  flash::display::Child<flash::display::MovieClip> canopy{this, "canopy"};
};

}  // namespace com::brimwick::vantor::view::minigame::squirrel
