/*
 * Adds the screen classes of this namespace to the shared class registry, one call for each type;
 * a new screen class here needs its own line.
 */
#include "com/brimwick/vantor/view/grownup/Classes.h"

#include "com/brimwick/vantor/view/grownup/ForParentsWeb.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/grownup/More.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::grownup {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<Grownup>();
  registry.add<ForParentsWeb>();
  registry.add<More>();
}

}  // namespace com::brimwick::vantor::view::grownup
