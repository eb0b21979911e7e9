/*
 * Leads the game from the waiting caterpillar to the full play and back. A tap starts the game and
 * sends the worm "out"; its COMPLETE event then brings in Kirmele, which stays until the next
 * startState() drops it and moves on to another colour.
 */
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"

#include <cstdint>
#include <string>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/Trace.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::butterfly {

using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

void ButterflyGame::startState() {
  if (kirmele) {
    kirmele->setVisible(false);
    kirmele->destroy();
    removeChild(kirmele);
    // Clearing the reference makes onWormComplete() build a new play next time.
    kirmele = nullptr;
  }
  // Colours go round 1, 2, 3, 4, 1: from 4 the sum is 5, which is over the limit. The initial 0
  // makes the first reset give 1.
  wormId = wormId + 1 > 4 ? 1 : wormId + 1;
  flash::trace("startState---", wormId);
  worm->setVisible(true);
  worm->gotoAndStop("intro");
  if (!worm->over->hasEventListener(MouseEvent::MOUSE_DOWN))
    worm->over->addEventListener(MouseEvent::MOUSE_DOWN, this, &ButterflyGame::gameStarterHadler, false, 0, true);
  worm->setCacheAsBitmap(false);
  // The greeting at the worm's frame 34 reads this to find its head, so it is set before "intro"
  // plays.
  worm->wormId = wormId;
  worm->head->gotoAndStop(flash::Value(wormId));
  // The worm has no nr5, so the cast gives null there and the loop passes over it.
  for (int i = 1; i <= 7; ++i)
    if (const auto segment = flash::as<MovieClip>(worm->getChildByName("nr" + std::to_string(i))))
      segment->gotoAndStop(flash::Value(wormId));
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_KIRMELE);
  SoundManager::getInstance()->stopAllSfx();
}

void ButterflyGame::activeState() { worm->gotoAndPlay("intro"); }

void ButterflyGame::gameStarterHadler(MouseEvent&) {
  // Until the game is activated its caterpillar is still coming into view (the tree is settling on
  // its part): the tap stays armed for later.
  if (!activated) return;
  flash::trace("GAME STARTED");
  startGame();
  // Disarmed until the next reset, so a second tap cannot start the play again.
  worm->over->removeEventListener(MouseEvent::MOUSE_DOWN, this, &ButterflyGame::gameStarterHadler);
  worm->gotoAndPlay("out");
  if (!worm->hasEventListener(Event::COMPLETE))
    worm->addEventListener(Event::COMPLETE, this, &ButterflyGame::onWormComplete, false, 0, true);
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_KIRMELE, 0, INT32_MAX, 1);
}

void ButterflyGame::onWormComplete(Event&) {
  if (!kirmele) {
    kirmele = flash::create<player::Kirmele>();
    kirmele->setX(251);
    kirmele->setY(12);
    addChild(kirmele);
    // The colour is handed over before create() and init() run.
    kirmele->wormId = wormId;
    kirmele->create();
  }
  kirmele->wormId = wormId;
  kirmele->setVisible(true);
  kirmele->init();
}

}  // namespace com::brimwick::vantor::view::minigame::butterfly
