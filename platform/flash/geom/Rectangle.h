#pragma once

#include <string>

#include "flash/Object.h"
#include "flash/geom/Point.h"

namespace flash::geom {

class Rectangle : public Object {
  FLASH_CLASS("flash.geom.Rectangle")

 public:
  Rectangle() = default;
  Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  // Right and bottom edges excluded, as the runtime's Rectangle.contains.
  bool contains(double px, double py) const;
  bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
  bool intersects(const Rectangle& o) const;
  Rectangle intersection(const Rectangle& o) const;  // empty (all zero) when they do not meet
  // The smallest rectangle holding both; an empty rectangle contributes nothing.
  Rectangle unionWith(const Rectangle& o) const;
  void offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void inflate(double dx, double dy);
  void setEmpty() { x = y = width = height = 0; }
  bool equals(const Rectangle& o) const;
  std::string toString() const override;  // "(x=0, y=0, w=10, h=20)"

  double x = 0, y = 0, width = 0, height = 0;
};

}  // namespace flash::geom
