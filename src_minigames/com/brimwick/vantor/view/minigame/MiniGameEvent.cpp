/*
 * An event that copies itself with its type and flags intact, so a redispatched one still matches
 * its listeners.
 */
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"

namespace com::brimwick::vantor::view::minigame {

std::shared_ptr<flash::events::Event> MiniGameEvent::clone() const {
  return flash::create<MiniGameEvent>(type(), bubbles(), cancelable());
}

std::string MiniGameEvent::toString() const {
  return formatToString("MiniGameEvent", {"type", "bubbles", "cancelable", "eventPhase"});
}

}  // namespace com::brimwick::vantor::view::minigame
