/*
 * Adds the game, the big spider, the web with its thread and knot, and the insects to the one
 * shared class registry.
 */
#include "com/brimwick/vantor/view/minigame/spider/Classes.h"

#include "com/brimwick/vantor/view/minigame/spider/SpiderGame.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderBig.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"
#include "com/brimwick/vantor/view/minigame/spider/player/Threads.h"
#include "com/brimwick/vantor/view/minigame/spider/player/fly/Kinds.h"
#include "flash/display/Classes.h"
#include "spider_minigame_fla/Clips.h"

namespace com::brimwick::vantor::view::minigame::spider {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<SpiderGame>();
  registry.add<player::SpiderBig>();
  registry.add<player::SpiderWeb>();
  registry.add<player::LineMc>();
  registry.add<player::Pin>();
  // Fly itself is not added: its constructor needs two sound names, while these four kinds are
  // created without arguments.
  registry.add<player::fly::Sparva>();
  registry.add<player::fly::Muse>();
  registry.add<player::fly::Masalas>();
  registry.add<player::fly::Uodas>();
  // The movie's own clip classes are added by their own function.
  spider_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::spider
