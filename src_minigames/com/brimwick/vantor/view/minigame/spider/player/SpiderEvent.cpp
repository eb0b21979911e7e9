/*
 * Copies the event with its own type, so that an event dispatched again still reaches handlers as
 * a SpiderEvent, and describes it as text.
 */
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderEvent.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

std::shared_ptr<flash::events::Event> SpiderEvent::clone() const {
  return flash::create<SpiderEvent>(type(), bubbles(), cancelable());
}

std::string SpiderEvent::toString() const {
  return formatToString("SpiderEvent", {"type", "bubbles", "cancelable", "eventPhase"});
}

}  // namespace com::brimwick::vantor::view::minigame::spider::player
