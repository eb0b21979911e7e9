#pragma once

#include <string>

#include "flash/Object.h"

namespace flash::geom {

class Point : public Object {
  FLASH_CLASS("flash.geom.Point")

 public:
  Point() = default;
  Point(double px, double py) : x(px), y(py) {}

  double length() const;
  static double distance(const Point& a, const Point& b);
  // Point at f between b (f = 0) and a (f = 1), as the runtime's Point.interpolate.
  static Point interpolate(const Point& a, const Point& b, double f);
  static Point polar(double len, double angleRadians);
  Point add(const Point& o) const { return {x + o.x, y + o.y}; }
  Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
  void normalize(double thickness);
  void offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  bool equals(const Point& o) const { return x == o.x && y == o.y; }
  std::string toString() const override;  // "(x=1, y=2)"

  double x = 0, y = 0;
};

}  // namespace flash::geom
