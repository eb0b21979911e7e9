/*
 * Switches the hedgehog game between waiting for a tap and playing. activeState arms the tap area,
 * the tap runs hedgehogHandler, which starts the garden, the game and the music, and startState
 * puts the garden back and stops the music.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/HedgehogGame.h"

#include <cstdint>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::hedgehog {

using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

void HedgehogGame::activeState() {
  hedgehog->hgh->activate();
  hghOver->setVisible(true);
  // activeState may run again before a tap, so the listener is added only if the area has none.
  if (!hghOver->hasEventListener(MouseEvent::MOUSE_DOWN))
    hghOver->addEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogGame::hedgehogHandler, false, 0, true);
}

void HedgehogGame::startState() {
  hedgehog->startPosition();
  if (hghOver->hasEventListener(MouseEvent::MOUSE_DOWN))
    hghOver->removeEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogGame::hedgehogHandler);
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_EZYS);
}

void HedgehogGame::hedgehogHandler(MouseEvent&) {
  hghOver->setVisible(false);
  hghOver->removeEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogGame::hedgehogHandler);
  hedgehog->startGame();
  startGame();
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_EZYS, 0, INT32_MAX, 0.7);
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog
