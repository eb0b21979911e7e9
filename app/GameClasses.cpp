#include "GameClasses.h"

#include "com/brimwick/vantor/Main.h"
#include "com/brimwick/vantor/view/grownup/Classes.h"
#include "com/brimwick/vantor/view/home/Classes.h"
#include "com/brimwick/vantor/view/minigame/Pop.h"
#include "com/brimwick/vantor/view/minigame/butterfly/Classes.h"
#include "com/brimwick/vantor/view/minigame/maze/Classes.h"
#include "com/brimwick/vantor/view/minigame/owl/Classes.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "flash/display/Classes.h"
#include "main_mobile_fla/Classes.h"

namespace vantor {

void registerGameClasses() {
  flash::display::ClassRegistry::instance().add<com::brimwick::vantor::Main>();
  main_mobile_fla::registerClasses();
  com::brimwick::vantor::view::home::registerClasses();
  com::brimwick::vantor::view::tree::registerClasses();
  com::brimwick::vantor::view::grownup::registerClasses();
  com::brimwick::vantor::view::minigame::butterfly::registerClasses();
  com::brimwick::vantor::view::minigame::owl::registerClasses();
  com::brimwick::vantor::view::minigame::maze::registerClasses();
  // The burst the owl's night and the spider's web both make.
  flash::display::ClassRegistry::instance().add<com::brimwick::vantor::view::minigame::pop>();
}

}  // namespace vantor
