#pragma once
// The big spider of the tree's page: it hangs on its thread (`siulas`) and idles, licking itself.
// Tapped, it tells the game (SpiderEvent "bigSpiderTapped") and climbs up out of sight while its
// thread shrinks and fades.

#include <cstdint>
#include <memory>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"
#include "spider_minigame_fla/Clips.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

class SpiderBig : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.SpiderBig")

 public:
  // Back on its thread at rest, its tap armed (once), the climb stopped.
  virtual void init();
  // The start tap. While its game is not active (its page still scrolling in or out) it does nothing
  // and stays armed.
  virtual void spiderTapHandler(flash::events::MouseEvent& event);
  // The idle: eyes blink, the head licks.
  virtual void goDown();
  // The climb away.
  virtual void goUp();
  virtual void removeSpider();

  std::shared_ptr<com::greensock::TweenLite> sptw;  // the spider's climb
  std::shared_ptr<com::greensock::TweenLite> sltw;  // the thread's
  flash::display::Child<spider_minigame_fla::spyder_4> spider{this, "spider"};
  flash::display::Child<flash::display::Sprite> siulas{this, "siulas"};
  int32_t deep = 400;  // the spider's rest on its thread
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
