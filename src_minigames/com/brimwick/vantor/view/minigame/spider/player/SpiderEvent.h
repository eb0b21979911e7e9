/*
 * Carries nothing beyond the standard event fields; the type string alone tells the listener what
 * happened.
 */
#pragma once
// What the big spider tells the game: it was tapped.

#include <memory>
#include <string>

#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

class SpiderEvent : public flash::events::Event {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.SpiderEvent")

 public:
  static constexpr const char* BIG_SPIDER_TAPPED = "bigSpiderTapped";

  // Does not bubble unless asked to, so a listener has to sit on the big spider itself, as
  // SpiderGame's does.
  explicit SpiderEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}

  std::shared_ptr<flash::events::Event> clone() const override;
  std::string toString() const override;
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
