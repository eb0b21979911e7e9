#include "com/brimwick/vantor/view/minigame/owl/Classes.h"

namespace com::brimwick::vantor::view::minigame::owl {

void registerClasses() {}

}  // namespace com::brimwick::vantor::view::minigame::owl
