/*
 * Moves the big spider between rest, idling and the climb by setting its clips directly and
 * running two tweens. init undoes what goUp and removeSpider leave behind, so it has to run before
 * the spider can be shown again.
 */
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderBig.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderEvent.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/Easing.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

using com::greensock::TweenLite;
using com::greensock::easing::Back;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

namespace {
constexpr double kThreadAbove = 150;  // the thread reaches this far past the spider's rest
constexpr double kThreadTop = -35;
constexpr double kOutOfSight = -290;
}  // namespace

void SpiderBig::init() {
  // A climb still running would go on moving the spider and, at its end, hide it again.
  if (sptw) sptw->kill();
  if (sltw) sltw->kill();
  if (!spider->hasEventListener(MouseEvent::MOUSE_DOWN))
    spider->addEventListener(MouseEvent::MOUSE_DOWN, this, &SpiderBig::spiderTapHandler, false, 0, true);
  spider->setVisible(true);
  siulas->setVisible(true);
  spider->setY(deep);
  // With deep at 400 the thread is 550 high.
  siulas->setHeight(deep + kThreadAbove);
  siulas->setY(kThreadTop);
  spider->head->eye1->stop();
  spider->head->eye2->stop();
  spider->head->gotoAndStop(1);
  siulas->setAlpha(1);
}

void SpiderBig::spiderTapHandler(MouseEvent&) {
  if (const auto game = flash::as<MiniGame>(parent()); game && !game->activated) return;
  // The game's handler runs inside this call, so the web is already open when the climb starts.
  dispatchEvent(flash::create<SpiderEvent>(SpiderEvent::BIG_SPIDER_TAPPED, false, false));
  goUp();
}

// Only starts the clips; the spider's height stays as init set it.
void SpiderBig::goDown() {
  spider->head->eye1->gotoAndPlay(1);
  spider->head->eye2->gotoAndPlay(1);
  spider->head->gotoAndPlay("laizosi");
  siulas->setAlpha(1);
}

void SpiderBig::goUp() {
  spider->head->eye1->stop();
  spider->head->eye2->stop();
  spider->head->stop();
  if (sptw) sptw->kill();
  if (sltw) sltw->kill();
  sptw = TweenLite::to(spider.get(), 1, {.to = {{"y", kOutOfSight}}, .ease = Back::easeInOut});
  // Ends 0.1 s before the spider's own tween, so removeSpider hides both clips while that one is
  // still finishing.
  sltw = TweenLite::to(siulas.get(), 0.9,
                       {.to = {{"height", 0}, {"alpha", 0}},
                        .ease = Back::easeInOut,
                        .onComplete = flash::weakly(this, [](SpiderBig& big) { big.removeSpider(); })});
  SoundManager::getInstance()->play(SoundsAssets::SOUND_SPIDERDOWN, 0, 0, 0, 1);
}

void SpiderBig::removeSpider() {
  spider->setVisible(false);
  siulas->setVisible(false);
}

}  // namespace com::brimwick::vantor::view::minigame::spider::player
