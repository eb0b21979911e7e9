/*
 * Answers property reads by name and uses them to write an event as text. Each getProperty handles
 * the names its class adds and passes the rest to its base, ending in Object. As the call is
 * virtual, the one formatToString also reaches fields of derived classes.
 */
#include "flash/events/Event.h"

#include "flash/events/EventDispatcher.h"

namespace flash::events {

std::string Event::formatToString(std::string_view className, std::initializer_list<std::string_view> fields) const {
  std::string out = "[";
  out += className;
  for (std::string_view field : fields) {
    const Value v = getProperty(field);
    out += ' ';
    out += field;
    out += '=';
    if (v.isString()) {
      out += '"';
      out += v.string();
      out += '"';
    } else {
      out += v.toString();
    }
  }
  out += ']';
  return out;
}

Ref<EventDispatcher> Event::currentTarget() const {
  if (!currentTarget_) return nullptr;
  // shared_from_this needs a living shared owner: during a dispatch the path or the target is
  // held, and after a broadcast target_ does it.
  return std::static_pointer_cast<EventDispatcher>(currentTarget_->shared_from_this());
}

Value Event::getProperty(std::string_view name) const {
  if (name == "type") return type_;
  if (name == "bubbles") return bubbles_;
  if (name == "cancelable") return cancelable_;
  // Passed on as a number, so a bubbling event gives 3.
  if (name == "eventPhase") return static_cast<uint32_t>(phase_);
  if (name == "target") return Value(target_);
  if (name == "currentTarget") return Value(currentTarget().shared());
  return Object::getProperty(name);
}

Value TextEvent::getProperty(std::string_view name) const {
  if (name == "text") return text;
  return Event::getProperty(name);
}

Value ErrorEvent::getProperty(std::string_view name) const {
  if (name == "errorID") return errorID;
  return TextEvent::getProperty(name);
}

Value UncaughtErrorEvent::getProperty(std::string_view name) const {
  if (name == "error") return error;
  return ErrorEvent::getProperty(name);
}

}  // namespace flash::events
