/*
 * Copies a plant event together with its payload, which Flash needs when an event is dispatched a
 * second time, and gives its text form.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/PlantEvent.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

std::shared_ptr<flash::events::Event> PlantEvent::clone() const {
  return flash::create<PlantEvent>(type(), data, bubbles(), cancelable());
}

std::string PlantEvent::toString() const {
  return formatToString("PlantEvent", {"type", "bubbles", "cancelable", "eventPhase"});
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
