/*
 * Adds the main class and the main_mobile_fla classes to the shared movie class registry.
 */
#include "GameClasses.h"

#include "com/brimwick/vantor/Main.h"
#include "main_mobile_fla/Classes.h"
#include "movie/Classes.h"

namespace vantor {

void registerGameClasses() {
  auto& registry = movie::ClassRegistry::instance();
  registry.add<com::brimwick::vantor::Main>();
  main_mobile_fla::registerClasses();
}

}  // namespace vantor
