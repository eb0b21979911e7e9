#include "com/brimwick/vantor/view/minigame/PlaceholderGame.h"

#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"

namespace com::brimwick::vantor::view::minigame {

using flash::events::MouseEvent;

flash::display::ClassRegistry::Factory PlaceholderGame::standIn(std::string qualifiedName) {
  return [name = std::move(qualifiedName)] { return std::make_shared<PlaceholderGame>(name); };
}

void PlaceholderGame::construct() {
  MiniGame::construct();
  title->setText(standsFor.substr(standsFor.rfind('.') + 1));
}

void PlaceholderGame::startState() {
  playing = false;
  sign->gotoAndStop(1);
  removeEventListener(MouseEvent::MOUSE_DOWN, this, &PlaceholderGame::onSignPress);
}

void PlaceholderGame::activeState() {
  addEventListener(MouseEvent::MOUSE_DOWN, this, &PlaceholderGame::onSignPress, false, 0, true);
}

void PlaceholderGame::onSignPress(MouseEvent& event) {
  if (!playing) {
    playing = true;
    sign->gotoAndStop(2);
    startGame();
    return;
  }
  // The finishing press goes no further: the tree, unlocked by the finish, must not take it for
  // the start of a drag.
  event.stopPropagation();
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH));
}

}  // namespace com::brimwick::vantor::view::minigame
