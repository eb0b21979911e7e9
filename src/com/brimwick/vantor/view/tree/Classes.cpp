#include "com/brimwick/vantor/view/tree/Classes.h"

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/PlaceholderGame.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "movie/Classes.h"

namespace com::brimwick::vantor::view::tree {

void registerClasses() {
  using minigame::MiniGame;
  using minigame::PlaceholderGame;
  auto& registry = movie::ClassRegistry::instance();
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
  // Until their games are written, a sign stands in for each of them.
  registry.add(MiniGame::BUTTERFLY_GAME, PlaceholderGame::standIn(MiniGame::BUTTERFLY_GAME));
  registry.add(MiniGame::OWL_GAME, PlaceholderGame::standIn(MiniGame::OWL_GAME));
  registry.add(MiniGame::SPIDER_GAME, PlaceholderGame::standIn(MiniGame::SPIDER_GAME));
  registry.add(MiniGame::SQUIRREL_GAME, PlaceholderGame::standIn(MiniGame::SQUIRREL_GAME));
  registry.add(MiniGame::HEDGEHOG_GAME, PlaceholderGame::standIn(MiniGame::HEDGEHOG_GAME));
  registry.add(MiniGame::MAZE_GAME, PlaceholderGame::standIn(MiniGame::MAZE_GAME));
}

}  // namespace com::brimwick::vantor::view::tree
