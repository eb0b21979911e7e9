/*
 * Switches between the waiting big spider and one play: a tap creates a web and shows it, and
 * startState takes it down and arms the tap again. A fresh web is made for each play, so no
 * weaving or insect state carries over.
 */
#include "com/brimwick/vantor/view/minigame/spider/SpiderGame.h"

#include <cstdint>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::spider {

using com::brimwick::vantor::utils::Time;
using lt::qo::lib::sound::SoundManager;
using player::SpiderEvent;
using player::SpiderWeb;

namespace {
// The web's origin in the game's space.
constexpr double kWebX = -253, kWebY = -361;
}  // namespace

void SpiderGame::activeState() { spiderBig->goDown(); }

void SpiderGame::startState() {
  if (spiderWeb) {
    // Also when the web's own photo brought this reset: the web stays alive until its call returns.
    const flash::Ref<SpiderWeb> leaving = spiderWeb;
    // Must come before removeChild, because destroy reaches the stage's listeners through the
    // web's stage.
    leaving->destroy();
    removeChild(leaving);
    spiderWeb = nullptr;
  }
  spiderBig->init();
  if (!spiderBig->hasEventListener(SpiderEvent::BIG_SPIDER_TAPPED))
    spiderBig->addEventListener(SpiderEvent::BIG_SPIDER_TAPPED, this, &SpiderGame::bigSpiderTapHandler, false, 0,
                                true);
  // Both tunes, as the reset may come during the weaving or after the insects have arrived.
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_VORASMUZ);
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_VORASMUZGALAS);
  Time::clearAllDelays();
}

void SpiderGame::bigSpiderTapHandler(SpiderEvent&) {
  // A second tap during the climb would otherwise open another web.
  spiderBig->removeEventListener(SpiderEvent::BIG_SPIDER_TAPPED, this, &SpiderGame::bigSpiderTapHandler);
  spiderWeb = flash::create<SpiderWeb>();
  spiderWeb->setX(kWebX);
  spiderWeb->setY(kWebY);
  addChild(spiderWeb);
  spiderWeb->init();
  startGame();
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_VORASMUZ, 0, INT32_MAX, 1);
}

}  // namespace com::brimwick::vantor::view::minigame::spider
