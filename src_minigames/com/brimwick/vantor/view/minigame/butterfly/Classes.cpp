/*
 * Puts the butterfly game's classes into the class registry: the game, the caterpillar with its
 * pieces, and the cocoon, butterfly and light of the ending. Head and Segment are missing from the
 * list because they carry no FLASH_CLASS name and serve only as bases.
 */
#include "com/brimwick/vantor/view/minigame/butterfly/Classes.h"

#include "butterfly_minigame_fla/Clips.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Finale.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Pieces.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::minigame::butterfly {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<ButterflyGame>();
  registry.add<player::Kirmele>();
  registry.add<player::Narelis>();
  registry.add<player::warmPurpleHead>();
  registry.add<player::warmPurpleHead2>();
  registry.add<player::warmPurpleHead3>();
  registry.add<player::warmPurpleHead4>();
  registry.add<player::warmPurplePart1>();
  registry.add<player::warmPurplePart2>();
  registry.add<player::NarelisBoll>();
  registry.add<player::Pacth2>();
  registry.add<player::HitHead>();
  registry.add<player::HittBubble>();
  registry.add<player::Kokonas>();
  registry.add<player::Drugelis>();
  registry.add<player::EndLights>();
  // The movie's own clip classes, such as the ones Kirmele casts its art's children to, are added
  // by their own namespace's function.
  butterfly_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::butterfly
