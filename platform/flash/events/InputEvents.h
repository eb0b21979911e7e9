/*
 * Defines the mouse and touch events: Event plus public fields for position and button or touch
 * state, and the type strings they are dispatched under. The constructors set the local position;
 * the stage position and related object start out empty and are assigned afterwards. When an event
 * that was dispatched before is dispatched again, the dispatcher carries on with its clone, so
 * clone() has to carry over whatever a listener may read.
 */
#pragma once

#include "flash/events/Event.h"

namespace flash::events {

class MouseEvent : public Event {
  FLASH_CLASS("flash.events.MouseEvent")

 public:
  static constexpr const char* CLICK = "click";
  static constexpr const char* DOUBLE_CLICK = "doubleClick";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_OUT = "mouseOut";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* ROLL_OUT = "rollOut";
  static constexpr const char* ROLL_OVER = "rollOver";

  explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false, double x = 0, double y = 0,
                      bool down = false)
      : Event(std::move(type), bubbles, cancelable), localX(x), localY(y), buttonDown(down) {}
  // Returned as an Event but built as a MouseEvent, so a listener method that takes MouseEvent&
  // still passes the dispatcher's dynamic_cast.
  std::shared_ptr<Event> clone() const override;
  std::string toString() const override {
    return formatToString("MouseEvent", {"type", "bubbles", "cancelable", "eventPhase", "localX", "localY", "stageX",
                                         "stageY", "buttonDown"});
  }
  Value getProperty(std::string_view name) const override;
  // The display is updated after the event anyway.
  void updateAfterEvent() {}

  // No initializers here: the constructor sets these two and buttonDown.
  double localX, localY;
  double stageX = 0, stageY = 0;
  bool buttonDown;
  std::shared_ptr<Object> relatedObject;
};

class TouchEvent : public Event {
  FLASH_CLASS("flash.events.TouchEvent")

 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_END = "touchEnd";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_OUT = "touchOut";
  static constexpr const char* TOUCH_OVER = "touchOver";
  static constexpr const char* TOUCH_TAP = "touchTap";

  // The touch id and primary flag come before the position, unlike in MouseEvent: ("touchTap",
  // true, false, 3, true, 10, 20) gives touch point 3, primary, at local 10,20.
  explicit TouchEvent(std::string type, bool bubbles = true, bool cancelable = false, int32_t pointID = 0,
                      bool primary = false, double x = 0, double y = 0)
      : Event(std::move(type), bubbles, cancelable),
        touchPointID(pointID),
        isPrimaryTouchPoint(primary),
        localX(x),
        localY(y) {}
  std::shared_ptr<Event> clone() const override;
  std::string toString() const override {
    return formatToString("TouchEvent", {"type", "bubbles", "cancelable", "eventPhase", "touchPointID",
                                         "isPrimaryTouchPoint", "localX", "localY", "stageX", "stageY"});
  }
  Value getProperty(std::string_view name) const override;
  void updateAfterEvent() {}

  int32_t touchPointID;
  bool isPrimaryTouchPoint;
  double localX, localY;
  double stageX = 0, stageY = 0;
  // A strong reference: the object lives at least as long as the event or a clone of it.
  std::shared_ptr<Object> relatedObject;
};

}  // namespace flash::events
