/*
 * Enters the maze's classes in the registry that ClassRegistry::instance() gives, the game and its
 * ui parts first and the clips of its movie last. A new class gets no entry by itself: it needs a
 * line here or in maze_minigame_fla::registerClasses().
 */
#include "com/brimwick/vantor/view/minigame/maze/Classes.h"

#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Item.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Narelis.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Raktas.h"
#include "flash/display/Classes.h"
#include "maze_minigame_fla/Clips.h"

namespace com::brimwick::vantor::view::minigame::maze {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<MazeGame>();
  registry.add<ui::Labyrinth>();
  registry.add<ui::Item>();
  registry.add<ui::Worm>();
  registry.add<ui::Narelis>();
  registry.add<ui::MoleHome>();
  registry.add<ui::Raktas>();
  maze_minigame_fla::registerClasses();
}

}  // namespace com::brimwick::vantor::view::minigame::maze
