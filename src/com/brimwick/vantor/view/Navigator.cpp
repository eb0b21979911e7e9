#include "com/brimwick/vantor/view/Navigator.h"

namespace com::brimwick::vantor::view {

void Navigator::init() {}

void Navigator::stageUpdate() {}

void Navigator::exit() {}

}  // namespace com::brimwick::vantor::view
