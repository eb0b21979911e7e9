/*
 * Defines an event as a fixed description (type, bubbles, cancelable) plus the state of its
 * dispatch. EventDispatcher and Broadcaster write that state directly as friends, while listeners
 * influence it through the stop and prevent methods. Derived classes add data and override clone
 * and toString, so that a repeated dispatch and the text keep their class; those with new fields
 * to read by name extend getProperty as well.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "flash/Object.h"
#include "flash/Ref.h"

namespace flash::events {

class EventDispatcher;

// The numbers matter: getProperty hands them out as eventPhase.
enum class EventPhase : uint32_t { Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event : public Object {
  FLASH_CLASS("flash.events.Event")

 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* EXIT_FRAME = "exitFrame";
  static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
  static constexpr const char* INIT = "init";
  static constexpr const char* OPEN = "open";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  EventPhase eventPhase() const { return phase_; }
  // Null until a dispatch finds a listener for the type on the target or its path.
  Ref<EventDispatcher> target() const { return target_; }
  // Defined in the .cpp file because the cast down from Object needs the complete EventDispatcher,
  // which is only declared here.
  Ref<EventDispatcher> currentTarget() const;

  // The other listeners of the current node still run, since dispatchAlong tests this flag only
  // between nodes. In a broadcast the next object gets a fresh event instead, so stopping there
  // does not affect other objects.
  void stopPropagation() { stopped_ = true; }
  // Sets both flags: stoppedImmediately_ ends the walk through the current node's list in invoke,
  // and stopped_ keeps dispatchAlong from visiting further nodes.
  void stopImmediatePropagation() { stopped_ = stoppedImmediately_ = true; }
  // Ignored unless the event is cancelable. dispatchEvent returns the negated flag, so it gives
  // false after a successful call and true for an event that cannot be cancelled.
  void preventDefault() {
    if (cancelable_) defaultPrevented_ = true;
  }
  bool isDefaultPrevented() const { return defaultPrevented_; }

  // A new event of the same class with the same values; re-dispatching an event dispatches a clone.
  [[nodiscard]] virtual std::shared_ptr<Event> clone() const { return create<Event>(type_, bubbles_, cancelable_); }
  std::string toString() const override {
    return formatToString("Event", {"type", "bubbles", "cancelable", "eventPhase"});
  }
  // "[ClassName field=value ...]", texts in double quotes.
  std::string formatToString(std::string_view className, std::initializer_list<std::string_view> fields) const;

  Value getProperty(std::string_view name) const override;

 private:
  friend class EventDispatcher;
  friend class Broadcaster;

  std::string type_;
  bool bubbles_;
  bool cancelable_;
  // Unlike the stop flags, this is not reset when a dispatch starts; a clone begins with false,
  // since clone() passes on constructor arguments only.
  bool defaultPrevented_ = false;
  // Cleared with stoppedImmediately_ at the start of dispatchAlong, so stopping an event before it
  // is dispatched has no effect.
  bool stopped_ = false;
  bool stoppedImmediately_ = false;
  // Set once a dispatch walks a listener list, even if the only listener there is a weak one whose
  // owner is gone.
  bool dispatched_ = false;
  EventPhase phase_ = EventPhase::AtTarget;  // as the runtime reports an event not being dispatched
  // A strong reference that stays after the dispatch: whoever keeps the event keeps its target
  // alive.
  std::shared_ptr<EventDispatcher> target_;
  // The node the dispatch is at. Null once a dispatch along a path is over; after a broadcast, its last
  // object, which target_ keeps alive.
  EventDispatcher* currentTarget_ = nullptr;
};

// Event with a text (the base of the error events).
class TextEvent : public Event {
  FLASH_CLASS("flash.events.TextEvent")

 public:
  TextEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string eventText = "")
      : Event(std::move(type), bubbles, cancelable), text(std::move(eventText)) {}
  // Without this override a repeated dispatch would deliver a plain Event, and the text would be
  // lost.
  std::shared_ptr<Event> clone() const override { return create<TextEvent>(type(), bubbles(), cancelable(), text); }
  std::string toString() const override {
    return formatToString("TextEvent", {"type", "bubbles", "cancelable", "eventPhase", "text"});
  }
  Value getProperty(std::string_view name) const override;

  std::string text;
};

// The class itself has an effect: dispatchEvent recognises it by dynamic_cast and reports the
// event as uncaught when no listener was called. Derived classes share this, except
// UncaughtErrorEvent.
class ErrorEvent : public TextEvent {
  FLASH_CLASS("flash.events.ErrorEvent")

 public:
  static constexpr const char* ERROR = "error";
  ErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string eventText = "",
             int32_t id = 0)
      : TextEvent(std::move(type), bubbles, cancelable, std::move(eventText)), errorID(id) {}
  std::shared_ptr<Event> clone() const override {
    return create<ErrorEvent>(type(), bubbles(), cancelable(), text, errorID);
  }
  std::string toString() const override {
    // errorID is not part of the text; it can be read through the field or getProperty.
    return formatToString("ErrorEvent", {"type", "bubbles", "cancelable", "eventPhase", "text"});
  }
  Value getProperty(std::string_view name) const override;

  int32_t errorID;
};

// Adds no data, so text and errorID are answered by the inherited getProperty.
class IOErrorEvent : public ErrorEvent {
  FLASH_CLASS("flash.events.IOErrorEvent")

 public:
  static constexpr const char* IO_ERROR = "ioError";
  IOErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string eventText = "",
               int32_t id = 0)
      : ErrorEvent(std::move(type), bubbles, cancelable, std::move(eventText), id) {}
  std::shared_ptr<Event> clone() const override {
    return create<IOErrorEvent>(type(), bubbles(), cancelable(), text, errorID);
  }
  std::string toString() const override {
    return formatToString("IOErrorEvent", {"type", "bubbles", "cancelable", "eventPhase", "text"});
  }
};

class SecurityErrorEvent : public ErrorEvent {
  FLASH_CLASS("flash.events.SecurityErrorEvent")

 public:
  static constexpr const char* SECURITY_ERROR = "securityError";
  SecurityErrorEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string eventText = "",
                     int32_t id = 0)
      : ErrorEvent(std::move(type), bubbles, cancelable, std::move(eventText), id) {}
  std::shared_ptr<Event> clone() const override {
    return create<SecurityErrorEvent>(type(), bubbles(), cancelable(), text, errorID);
  }
  std::string toString() const override {
    return formatToString("SecurityErrorEvent", {"type", "bubbles", "cancelable", "eventPhase", "text"});
  }
};

// An error that no code caught: an Error, an ErrorEvent nobody listened to, or any thrown value.
class UncaughtErrorEvent : public ErrorEvent {
  FLASH_CLASS("flash.events.UncaughtErrorEvent")

 public:
  static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";
  // Bubbles and is cancelable by default, unlike the other events here, so preventDefault works on
  // it without further arguments. The constructor takes no text or id: they start as an empty
  // string and 0.
  UncaughtErrorEvent(std::string type = UNCAUGHT_ERROR, bool bubbles = true, bool cancelable = true,
                     Value thrown = Value())
      : ErrorEvent(std::move(type), bubbles, cancelable), error(std::move(thrown)) {}
  std::shared_ptr<Event> clone() const override {
    return create<UncaughtErrorEvent>(type(), bubbles(), cancelable(), error);
  }
  std::string toString() const override {
    // Shows the thrown value in place of the text that the other error events list.
    return formatToString("UncaughtErrorEvent", {"type", "bubbles", "cancelable", "eventPhase", "error"});
  }
  Value getProperty(std::string_view name) const override;

  Value error;
};

class TimerEvent : public Event {
  FLASH_CLASS("flash.events.TimerEvent")

 public:
  static constexpr const char* TIMER = "timer";
  static constexpr const char* TIMER_COMPLETE = "timerComplete";
  using Event::Event;
  std::shared_ptr<Event> clone() const override { return create<TimerEvent>(type(), bubbles(), cancelable()); }
  std::string toString() const override {
    return formatToString("TimerEvent", {"type", "bubbles", "cancelable", "eventPhase"});
  }
  // Does nothing; calling it from a listener has no effect.
  void updateAfterEvent() {}
};

}  // namespace flash::events
