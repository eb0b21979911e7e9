/*
 * Leads the owl game from the waiting owl to the photo by a chain of events. activeState() waits
 * for a press, the press starts the owl's jump, "jumpComplete" brings up the night, the night's
 * finish starts the photo, and the photo's end reports the game as finished. startState() can cut
 * in at any of these points and takes everything back to the beginning.
 */
#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"

#include <cstdint>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Trace.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::owl {

using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

void OwlGame::startState() {
  flash::trace("startState owl");
  bigOwl->gotoAndStop(1);
  finalShot->setVisible(false);
  // A photo left playing would sound its camera and finish a game that is no longer played.
  finalShot->gotoAndStop(1);
  finalShot->removeEventListener(Event::COMPLETE, this, &OwlGame::onComplete);
  saule->gotoAndStop(1);
  // The night exists only once the jump is over, so a reset before that has nothing to remove.
  if (night) {
    night->destroy();
    removeChild(night);
    night->removeEventListener(MiniGameEvent::GAME_FINISH, this, &OwlGame::onGameFinish);
    night = nullptr;
  }
  if (bigOwl->hasEventListener("jumpComplete"))
    bigOwl->removeEventListener("jumpComplete", this, &OwlGame::jumpCompleteHadler);
  if (bigOwl->hasEventListener(MouseEvent::MOUSE_DOWN))
    bigOwl->removeEventListener(MouseEvent::MOUSE_DOWN, this, &OwlGame::gameStarterHadler);
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_PELEDA);
  SoundManager::getInstance()->stopAllSfx();
}

void OwlGame::activeState() {
  bigOwl->gotoAndPlay(2);
  if (!bigOwl->hasEventListener(MouseEvent::MOUSE_DOWN))
    bigOwl->addEventListener(MouseEvent::MOUSE_DOWN, this, &OwlGame::gameStarterHadler, false, 0, true);
  if (!bigOwl->hasEventListener("jumpComplete"))
    bigOwl->addEventListener("jumpComplete", this, &OwlGame::jumpCompleteHadler, false, 0, true);
}

void OwlGame::gameStarterHadler(MouseEvent&) {
  saule->gotoAndPlay(2);
  // Taken off at the first press, so further presses cannot start the round twice; activeState()
  // puts it back.
  bigOwl->removeEventListener(MouseEvent::MOUSE_DOWN, this, &OwlGame::gameStarterHadler);
  bigOwl->gotoAndPlay("click");
  startGame();
}

void OwlGame::jumpCompleteHadler(Event&) {
  night = flash::create<player::NightVision>();
  addChild(night);
  night->init();
  night->addEventListener(MiniGameEvent::GAME_FINISH, this, &OwlGame::onGameFinish, false, 0, true);
  // The loop count is the largest int32, so in practice the music plays until startState() stops
  // it.
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_PELEDA, 0, INT32_MAX, 1);
}

void OwlGame::onGameFinish(MiniGameEvent&) {
  // The night was added on top of the photo, so the photo is added again to come out above it.
  addChild(finalShot.get());
  finalShot->gotoAndPlay(2);
  finalShot->setVisible(true);
  finalShot->addEventListener(Event::COMPLETE, this, &OwlGame::onComplete, false, 0, true);
}

void OwlGame::onComplete(Event&) {
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, false, false));
}

}  // namespace com::brimwick::vantor::view::minigame::owl
