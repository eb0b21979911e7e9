#include "com/brimwick/vantor/view/minigame/butterfly/Classes.h"

#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::minigame::butterfly {

void registerClasses() {}

}  // namespace com::brimwick::vantor::view::minigame::butterfly
