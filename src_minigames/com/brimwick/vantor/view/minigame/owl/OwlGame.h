#pragma once
// The owl game on the tree: by day a big owl sits by the sun. Tapped, the sun sets, the owl jumps,
// and the night (NightVision) plays; when the night is over the photo is taken and the game tells
// the tree "gameFinish".
//
// The game's words:
//   saule              the sun
//   peleda             the owl (MUZIC_PELEDA, its music; PELEDAKANRKIA: the owl snores)
//   owlBurna, snapas   the owl's mouth, its beak
//   maske              the spot of the owl's sight (light: the beam from its eyes to the spot)
//   the animals        driezas the lizard, drugelis the butterfly, meskenas the raccoon,
//                      siksnosparnis (sisknosparnis in class names) the bat, paukstis the bird,
//                      peliukas (pele) the little mouse, ziogas the grasshopper
//   ...Inside          an animal's body clip, the one the puzzle gets a copy of
//   akis, akys         eye, eyes (akyscopy); sparnas: wing
//   "socond"           the label of an animal's second walk; "ziovauja": the mouse yawns
//   finded             found: caught (onAnimalFinded), or fitted into its slot (a slot's `finded`)
//   destp              where an animal's body is within its walk
//   destscale, destrot, destx, desty
//                      a caught animal's size and turn in the puzzle, and its slot's place
//   Zvereliu_...       the little animals' sounds: Pagavimas, the catch; Puzle, the puzzle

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
