/*
 * Draws a button from its symbol's frame 1 shapes, fetched once at construction, while bounds and
 * point tests use the symbol's separate hit shapes and fall back to the base class when it has
 * none.
 */
#include "flash/display/SimpleButton.h"

#include "flash/display/Art.h"

namespace flash::display {

void SimpleButton::construct() {
  InteractiveObject::construct();
  if (!symbol()) setSymbol(symbolOfClass(className()));
  if (const movie::Symbol* s = symbol()) shapes_ = shapesOnFrame(s, 1);
  contentChanged();
}

void SimpleButton::addOwnHitBounds(const geom::Matrix& m, movie::Box& box) const {
  const movie::Symbol* s = symbol();
  if (!s || s->hit.empty()) return InteractiveObject::addOwnHitBounds(m, box);
  for (const movie::Shape& shape : s->hit) {
    // A shape with empty bounds is skipped, so it adds nothing to the box.
    if (!shape.bounds.empty()) addRect(m, shape.bounds, box);
  }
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
