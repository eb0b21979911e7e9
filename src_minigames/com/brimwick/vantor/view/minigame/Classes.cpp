#include "com/brimwick/vantor/view/minigame/Classes.h"

#include "com/brimwick/vantor/view/minigame/Pop.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::minigame {

void registerClasses() {
  // The burst the owl's night and the spider's web both make.
  flash::display::ClassRegistry::instance().add<pop>();
}

}  // namespace com::brimwick::vantor::view::minigame
