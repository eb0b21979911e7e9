#include "flash/display/Stage.h"

namespace flash::display {

void Stage::resize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  dispatchEvent(create<events::Event>(events::Event::RESIZE));
}

Value Stage::getProperty(std::string_view name) const {
  if (name == "name") return null;
  return DisplayObjectContainer::getProperty(name);
}

}  // namespace flash::display
