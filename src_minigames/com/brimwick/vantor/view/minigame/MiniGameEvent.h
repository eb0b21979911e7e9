#pragma once
// How a minigame tells the tree that a play has started or is over.

#include <memory>
#include <string>

#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::minigame {

class MiniGameEvent : public flash::events::Event {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.MiniGameEvent")

 public:
  // A play has started (dispatched by MiniGame::startGame, bubbling).
  static constexpr const char* GAME_INIT = "gameInit";
  // A play is over; it must reach the game object itself, where its tree part listens.
  static constexpr const char* GAME_FINISH = "gameFinish";

  explicit MiniGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable) {}

  std::shared_ptr<flash::events::Event> clone() const override;
  std::string toString() const override;
};

}  // namespace com::brimwick::vantor::view::minigame
