/*
 * Enters the squirrel game's classes in the shared class registry, those written here first and
 * then those of its movie's clip package. The base classes Squirrel and DropItem go in beside the
 * classes derived from them.
 */
#include "com/brimwick/vantor/view/minigame/squirrel/Classes.h"

#include "com/brimwick/vantor/view/minigame/squirrel/SquirrelGame.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/display/Classes.h"
#include "squirrel_minigame_fla/Clips.h"

namespace com::brimwick::vantor::view::minigame::squirrel {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<SquirrelGame>();
  registry.add<player::Voveres>();
  registry.add<player::Squirrel>();
  registry.add<player::DropItem>();
  registry.add<player::GoodNut>();
  registry.add<player::BadNut>();
  registry.add<player::Konk>();
  registry.add<player::Musmire>();
  // The symbol classes sit in the global namespace, under the bare names of their FLASH_CLASS.
  // Their common base SquirrelBody has no such name and is left out.
  registry.add<Squirrel2>();
  registry.add<Squirrel3>();
  registry.add<Squirrel4>();
  registry.add<Squirrel5>();
  squirrel_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::squirrel
