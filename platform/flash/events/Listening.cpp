// Who listens for what, read from outside: for a test that looks for what an object left behind.

#include "flash/events/EventDispatcher.h"

namespace flash::events {

std::vector<std::pair<std::string, bool>> EventDispatcher::listenedTypes() const {
  std::vector<std::pair<std::string, bool>> types;
  for (const Slot& s : slots_) {
    const auto list = listeners(s.type, s.capture);
    if (list && !list->empty()) types.emplace_back(s.type, s.capture);
  }
  return types;
}

std::vector<std::shared_ptr<EventDispatcher>> Broadcaster::listening(std::string_view type) {
  std::vector<std::shared_ptr<EventDispatcher>> objects;
  if (!bitOf(type)) return objects;
  for (const Member& member : listOf(bitOf(type)).objects) {
    auto object = member.object.lock();
    if (!object) continue;
    const auto list = object->listeners(type, false);
    if (list && !list->empty()) objects.push_back(std::move(object));
  }
  return objects;
}

}  // namespace flash::events
