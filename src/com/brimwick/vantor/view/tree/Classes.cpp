#include "com/brimwick/vantor/view/tree/Classes.h"

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/PlaceholderGame.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::tree {

void registerClasses() {
  using minigame::MiniGame;
  using minigame::PlaceholderGame;
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<Tree>();
  registry.add<TreePart1>();
  registry.add<TreePart2>();
  registry.add<TreePart3>();
  registry.add<TreePart4>();
  registry.add<TreePart5>();
  registry.add<TreePart6>();
  registry.add<ExitButton>();
  registry.add<Controlls>();
  registry.add<UpArrow>();
  registry.add<DownArrow>();
  registry.add<Fotos>();
  registry.add<ptchGr>();
  // A sign stands in for each game whose class is not registered.
  registry.addFallback(MiniGame::BUTTERFLY_GAME, PlaceholderGame::standIn(MiniGame::BUTTERFLY_GAME));
  registry.addFallback(MiniGame::OWL_GAME, PlaceholderGame::standIn(MiniGame::OWL_GAME));
  registry.addFallback(MiniGame::SPIDER_GAME, PlaceholderGame::standIn(MiniGame::SPIDER_GAME));
  registry.addFallback(MiniGame::SQUIRREL_GAME, PlaceholderGame::standIn(MiniGame::SQUIRREL_GAME));
  registry.addFallback(MiniGame::HEDGEHOG_GAME, PlaceholderGame::standIn(MiniGame::HEDGEHOG_GAME));
  registry.addFallback(MiniGame::MAZE_GAME, PlaceholderGame::standIn(MiniGame::MAZE_GAME));
}

}  // namespace com::brimwick::vantor::view::tree
