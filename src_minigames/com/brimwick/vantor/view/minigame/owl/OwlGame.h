#pragma once
// The owl game on the tree: by day a big owl sits by the sun. Tapped, the sun sets, the owl jumps,
// and the night (NightVision) plays; when the night is over the photo is taken and the game tells
// the tree "gameFinish".

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::owl {

class OwlGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.owl.OwlGame")

 public:
  void activeState() override;
  // Drops the night, sets the owl and the sun back, puts the photo away and stops the sounds.
  void startState() override;
  void jumpCompleteHadler(flash::events::Event& event);
  void gameStarterHadler(flash::events::MouseEvent& event);
  void onGameFinish(MiniGameEvent& event);
  void onComplete(flash::events::Event& event);

  flash::Ref<player::NightVision> night;
  flash::display::Child<flash::display::MovieClip> bigOwl{this, "bigOwl"};
  flash::display::Child<flash::display::MovieClip> saule{this, "saule"};
  flash::display::Child<flash::display::MovieClip> finalShot{this, "finalShot"};
};

}  // namespace com::brimwick::vantor::view::minigame::owl
