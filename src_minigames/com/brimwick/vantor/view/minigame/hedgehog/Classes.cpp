/*
 * Adds the hedgehog game's classes to the run's class registry. One function adds the game itself,
 * then the garden's player classes and plant kinds, then the top-level art symbols, and ends by
 * letting the movie's own clip classes add themselves. The list is written out by hand, so a class
 * newly declared in the headers gets in only through a line of its own here.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/Classes.h"

#include "com/brimwick/vantor/view/minigame/hedgehog/HedgehogGame.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/Symbols.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Cloud2.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/DragItem.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Hedgehog.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/plants/Gervuoge.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/rabbit/RabbitScene.h"
#include "flash/display/Classes.h"
#include "heggehog_minigame_fla/Clips.h"

namespace com::brimwick::vantor::view::minigame::hedgehog {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<HedgehogGame>();
  registry.add<player::HedgehogWorld>();
  registry.add<player::Hedgehog>();
  registry.add<player::Cloud2>();
  registry.add<player::DragItem>();
  // The kinds of plant start here. Their shared bases, player::Augalas and player::OneByOne, are
  // not in the list.
  registry.add<player::Pumpotaukslis>();
  registry.add<player::Uoga>();
  registry.add<player::Grybai>();
  registry.add<player::Flower>();
  registry.add<player::Musmire>();
  registry.add<player::plants::Gervuoge>();
  registry.add<project::view::minigame::hedgehog::player::rabbit::RabbitScene>();
  registry.add<Strawberry>();
  registry.add<gele>();
  registry.add<Musmiremm>();
  registry.add<blackberryTree>();
  registry.add<raspberryBush>();
  registry.add<Voveraites>();
  registry.add<baravykas>();
  // This is the produce item, not the plant player::Pumpotaukslis added above; the two names
  // differ only in namespace and first letter.
  registry.add<pumpotaukslis>();
  registry.add<BlueBlossom>();
  registry.add<StrawberryFruit>();
  registry.add<blackberryWith>();
  registry.add<raspberry2>();
  registry.add<GeleMc>();
  registry.add<MusmireMc>();
  registry.add<Voveraite>();
  registry.add<baravyksaHead>();
  registry.add<augalaiMc1>();
  registry.add<augalaiMc2>();
  registry.add<augalaiMc3>();
  registry.add<augalaiMc4>();
  heggehog_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog
