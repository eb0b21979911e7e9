/*
 * Creates a page's minigame from a class name and links it to the tree. init comes first: it makes
 * the game and listens for its finish event, and while there is no game createChilds, activate and
 * deactivate do nothing. The finish event travels back through the tree pointer, which must be set
 * and alive by then.
 */
#include "com/brimwick/vantor/view/tree/TreePart.h"

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Trace.h"

namespace com::brimwick::vantor::view::tree {

using minigame::MiniGame;
using minigame::MiniGameEvent;

void TreePart::init(const std::string& className, bool addNow) {
  miniGameClass = className;
  flash::trace("INIT MINI GAME", className);
  ClassReference = flash::utils::getDefinitionByName(className);
  miniGame = flash::as<MiniGame>(ClassReference->create());
  // Weak: the game may be off the page for now, and the page and its game must not hold each other.
  miniGame->addEventListener(MiniGameEvent::GAME_FINISH, this, &TreePart::onGameFinish, false, 0, true);
  if (addNow) addChild(miniGame);
}

void TreePart::createChilds() {
  if (miniGame) addChild(miniGame);
}

void TreePart::onGameFinish(flash::events::Event&) {
  flash::trace("onGameFinish");
  // The lock keeps the tree alive until the handler returns, whatever the calls below release.
  const flash::Ref<Tree> hub = tree.lock();
  hub->enableNavigation();
  hub->minigameOn = false;
  hub->exitButt->setVisible(false);
  hub->exitButt->gotoAndStop(2);
  // The finished game is switched off before the tree moves on to the next one.
  deactivate();
  hub->nextGame();
}

void TreePart::activate() {
  if (miniGame) miniGame->activate();
}

void TreePart::deactivate() {
  if (miniGame) miniGame->deactivate();
}

}  // namespace com::brimwick::vantor::view::tree
