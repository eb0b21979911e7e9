/*
 * Drives one Voveres scene through waiting, playing and finishing. startState resets the scene,
 * activeState sets it idling and listens for a press, and the press starts the play. When the
 * scene reports its finish, the game sends out a finish event of its own.
 */
#include "com/brimwick/vantor/view/minigame/squirrel/SquirrelGame.h"

#include "flash/Trace.h"
#include "flash/system/System.h"

namespace com::brimwick::vantor::view::minigame::squirrel {

using flash::events::MouseEvent;

void SquirrelGame::construct() {
  MiniGame::construct();
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
}

void SquirrelGame::activeState() {
  voveres->activate();
  if (!voveres->hasEventListener(MouseEvent::MOUSE_DOWN))
    voveres->addEventListener(MouseEvent::MOUSE_DOWN, this, &SquirrelGame::vovereHandler, false, 0, true);
  if (!voveres->hasEventListener(MiniGameEvent::GAME_FINISH))
    voveres->addEventListener(MiniGameEvent::GAME_FINISH, this, &SquirrelGame::finishGame, false, 0, true);
}

void SquirrelGame::startState() {
  voveres->init();
  canopy->setVisible(false);
}

void SquirrelGame::vovereHandler(MouseEvent&) {
  voveres->flyIn();
  canopy->setVisible(true);
  // One press starts one play: a second press during it must not call flyIn again. activeState
  // puts the listener back for the next round.
  voveres->removeEventListener(MouseEvent::MOUSE_DOWN, this, &SquirrelGame::vovereHandler);
  startGame();
}

void SquirrelGame::finishGame(MiniGameEvent&) {
  flash::trace("**SquirrelGame");
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

}  // namespace com::brimwick::vantor::view::minigame::squirrel
