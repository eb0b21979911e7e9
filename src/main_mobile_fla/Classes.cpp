/*
 * Adds the six clip classes of the main movie, by C++ type, to the one shared class registry; a
 * new clip class needs its own line here.
 */
#include "main_mobile_fla/Classes.h"

#include "flash/display/Classes.h"
#include "main_mobile_fla/Clips.h"

namespace main_mobile_fla {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<Intro_3>();
  registry.add<introBall_18>();
  registry.add<introKlounascopy_4>();
  registry.add<introPlay2_19>();
  registry.add<burbuliukai_73>();
  registry.add<slider_27>();
}

}  // namespace main_mobile_fla
