#pragma once
// What a plant tells the garden: it offers its produce ("Complete" is a plain event), a produce item
// was pressed ("StartDrag", with the item in `data` under "dragItem"), a puffball burst ("boom").

#include <memory>
#include <string>

#include "flash/Value.h"
#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class PlantEvent : public flash::events::Event {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.PlantEvent")

 public:
  static constexpr const char* COMPLETE = "Complete";
  static constexpr const char* START_DRAG = "StartDrag";
  static constexpr const char* BOOM = "boom";

  explicit PlantEvent(std::string type, flash::Value payload = nullptr, bool bubbles = false, bool cancelable = false)
      : Event(std::move(type), bubbles, cancelable), data(std::move(payload)) {}

  // The same type, payload, bubbles and cancelable.
  std::shared_ptr<flash::events::Event> clone() const override;
  // The payload is not shown.
  std::string toString() const override;

  flash::Value data;
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
