/*
 * Fills in how mouse and touch events copy themselves and answer property lookups by name. A copy
 * goes through the constructor, which takes only part of the state, and gets the rest by
 * assignment; names not matched here go on to Event::getProperty.
 */
#include "flash/events/InputEvents.h"

namespace flash::events {

std::shared_ptr<Event> MouseEvent::clone() const {
  auto e = create<MouseEvent>(type(), bubbles(), cancelable(), localX, localY, buttonDown);
  // The constructor has no parameters for these, so without the assignments a copy would have
  // stage position 0,0 and no related object.
  e->stageX = stageX;
  e->stageY = stageY;
  e->relatedObject = relatedObject;
  return e;
}

Value MouseEvent::getProperty(std::string_view name) const {
  if (name == "localX") return localX;
  if (name == "localY") return localY;
  if (name == "stageX") return stageX;
  if (name == "stageY") return stageY;
  if (name == "buttonDown") return buttonDown;
  return Event::getProperty(name);
}

std::shared_ptr<Event> TouchEvent::clone() const {
  auto e = create<TouchEvent>(type(), bubbles(), cancelable(), touchPointID, isPrimaryTouchPoint, localX, localY);
  e->stageX = stageX;
  e->stageY = stageY;
  e->relatedObject = relatedObject;
  return e;
}

Value TouchEvent::getProperty(std::string_view name) const {
  if (name == "touchPointID") return touchPointID;
  if (name == "isPrimaryTouchPoint") return isPrimaryTouchPoint;
  if (name == "localX") return localX;
  if (name == "localY") return localY;
  if (name == "stageX") return stageX;
  if (name == "stageY") return stageY;
  return Event::getProperty(name);
}

}  // namespace flash::events
