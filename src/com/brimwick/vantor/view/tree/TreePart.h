#pragma once
// One page of the tree: builds its minigame from the game's class name, passes the tree's
// activation on to it, and brings the tree back to browsing when the game reports the end of a play.

#include <memory>
#include <optional>
#include <string>

#include "flash/Ref.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/utils/Utils.h"

namespace com::brimwick::vantor::view::minigame {
class MiniGame;
}

namespace com::brimwick::vantor::view::tree {

class Tree;

class TreePart : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart")

 public:
  // Builds the game of that class (reset by its own construction); addNow shows it at once,
  // otherwise it waits for createChilds. An unknown name throws the runtime's ReferenceError.
  void init(const std::string& className, bool addNow);
  // Adds the game to the page (or brings it to the top of the page's children).
  void createChilds();
  // The game's "gameFinish": the tree browses again and the game is reset and armed anew.
  void onGameFinish(flash::events::Event& event);
  void activate();
  void deactivate();

  flash::Ref<minigame::MiniGame> miniGame;
  std::optional<flash::utils::Class> ClassReference;
  std::string miniGameClass;
  // The tree that holds the page (not owned: the tree owns its pages).
  std::weak_ptr<Tree> tree;
};

// The six pages, top to bottom; each is the class of one page of the movie's art.
class TreePart1 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart1")
};
class TreePart2 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart2")
};
class TreePart3 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart3")
};
class TreePart4 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart4")
};
class TreePart5 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart5")
};
class TreePart6 : public TreePart {
  FLASH_CLASS("com.brimwick.vantor.view.tree.TreePart6")
};

}  // namespace com::brimwick::vantor::view::tree
