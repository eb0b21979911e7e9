/*
 * Fills the class registry in one call: the document class Main directly, each package through its
 * own registerClasses(), then the built minigames.
 */
#include "GameClasses.h"

#include "Minigames.h"
#include "com/brimwick/vantor/Main.h"
#include "com/brimwick/vantor/view/grownup/Classes.h"
#include "com/brimwick/vantor/view/home/Classes.h"
#include "com/brimwick/vantor/view/minigame/Classes.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "flash/display/Classes.h"
#include "main_mobile_fla/Classes.h"

namespace vantor {

// Takes no player, because the registry is reached through instance(); makeRun calls this once its
// player exists.
void registerGameClasses() {
  flash::display::ClassRegistry::instance().add<com::brimwick::vantor::Main>();
  main_mobile_fla::registerClasses();
  com::brimwick::vantor::view::home::registerClasses();
  com::brimwick::vantor::view::tree::registerClasses();
  com::brimwick::vantor::view::grownup::registerClasses();
  com::brimwick::vantor::view::minigame::registerClasses();
  registerMinigameClasses();
}

}  // namespace vantor
