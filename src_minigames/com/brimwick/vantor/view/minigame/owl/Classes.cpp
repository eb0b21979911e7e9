/*
 * Adds the game and its night to the class registry and then lets the movie's own function add its
 * clip classes, so one call covers the whole owl game.
 */
#include "com/brimwick/vantor/view/minigame/owl/Classes.h"

#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/display/Classes.h"
#include "owl_minigame_fla/Clips.h"

namespace com::brimwick::vantor::view::minigame::owl {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<OwlGame>();
  registry.add<player::NightVision>();
  owl_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::owl
