/*
 * Adds the navigator, the start screen and the gate to the shared class registry; Home declares a
 * KidLock child, so both belong here.
 */
#include "com/brimwick/vantor/view/home/Classes.h"

#include "com/brimwick/vantor/view/Navigator.h"
#include "com/brimwick/vantor/view/home/Home.h"
#include "com/brimwick/vantor/view/home/KidLock.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::home {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<Navigator>();
  registry.add<Home>();
  registry.add<KidLock>();
}

}  // namespace com::brimwick::vantor::view::home
