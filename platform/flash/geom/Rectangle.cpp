/*
 * Implements the rectangle tests and combinations, with right and bottom derived from position and
 * size. A width or height of zero or less counts as empty, and empty operands are dealt with
 * before edges are compared.
 */
#include "flash/geom/Rectangle.h"

#include <algorithm>

namespace flash::geom {

bool Rectangle::contains(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }

// Rectangles that only share an edge do not meet.
bool Rectangle::intersects(const Rectangle& o) const {
  return !isEmpty() && !o.isEmpty() && std::max(x, o.x) < std::min(right(), o.right()) &&
         std::max(y, o.y) < std::min(bottom(), o.bottom());
}

Rectangle Rectangle::intersection(const Rectangle& o) const {
  if (isEmpty() || o.isEmpty()) return {};
  const double left = std::max(x, o.x);
  const double top = std::max(y, o.y);
  // 0..10 and 6..20 across give left 6 and width 10 - 6 = 4.
  const Rectangle r(left, top, std::min(right(), o.right()) - left, std::min(bottom(), o.bottom()) - top);
  // Rectangles apart give a negative size here, which is turned into the all-zero rectangle.
  return r.isEmpty() ? Rectangle() : r;
}

Rectangle Rectangle::unionWith(const Rectangle& o) const {
  if (isEmpty()) return o.isEmpty() ? Rectangle() : o;
  if (o.isEmpty()) return *this;
  const double left = std::min(x, o.x);
  const double top = std::min(y, o.y);
  return {left, top, std::max(right(), o.right()) - left, std::max(bottom(), o.bottom()) - top};
}

// Grows on both sides, keeping the centre: x 10, width 20 and dx 5 give x 5, width 30. Negative
// amounts shrink it, possibly to a negative size.
void Rectangle::inflate(double dx, double dy) {
  x -= dx;
  width += 2 * dx;
  y -= dy;
  height += 2 * dy;
}

bool Rectangle::equals(const Rectangle& o) const {
  return x == o.x && y == o.y && width == o.width && height == o.height;
}

std::string Rectangle::toString() const {
  return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ", w=" + numberToString(width) +
         ", h=" + numberToString(height) + ")";
}

}  // namespace flash::geom
