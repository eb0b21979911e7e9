/*
 * Stores the new stage size before dispatching the resize event, so listeners read the new values,
 * and looks up touch points in the current runtime, answering false when there is none.
 */
#include "flash/display/Stage.h"

#include "flash/Runtime.h"

namespace flash::display {

void Stage::resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  dispatchEvent(create<events::Event>(events::Event::RESIZE));
}

bool Stage::touchPointDown(int32_t touchPointID) const {
  const Runtime* rt = Runtime::currentOrNull();
  return rt && rt->input_.touchPoints.contains(touchPointID);
}

Value Stage::getProperty(std::string_view name) const {
  if (name == "name") return null;
  return DisplayObjectContainer::getProperty(name);
}

}  // namespace flash::display
