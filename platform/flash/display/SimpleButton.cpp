#include "flash/display/SimpleButton.h"

#include "flash/display/Art.h"

namespace flash::display {

void SimpleButton::construct() {
  InteractiveObject::construct();
  if (!symbol()) setSymbol(symbolOfClass(className()));
  if (const movie::Symbol* s = symbol()) shapes_ = shapesOnFrame(s, 1);
}

bool SimpleButton::ownShapesContain(double lx, double ly) const {
  const movie::Symbol* s = symbol();
  if (!s || s->hit.empty()) return InteractiveObject::ownShapesContain(lx, ly);
  for (const movie::Shape& shape : s->hit) {
    if (shape.contains(lx, ly)) return true;
  }
  return false;
}

}  // namespace flash::display
