#include "GameClasses.h"

#include "com/brimwick/vantor/Main.h"
#include "movie/Classes.h"

namespace vantor {

void registerGameClasses() {
  auto& registry = movie::ClassRegistry::instance();
  registry.add<com::brimwick::vantor::Main>();
}

}  // namespace vantor
