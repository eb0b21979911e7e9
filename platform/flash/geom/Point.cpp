/*
 * Implements the point's length, distance, interpolation and polar arithmetic in plain doubles.
 */
#include "flash/geom/Point.h"

#include <cmath>

namespace flash::geom {

double Point::length() const { return std::sqrt(x * x + y * y); }

double Point::distance(const Point& a, const Point& b) { return a.subtract(b).length(); }

// f is not clamped: f = 2 lands beyond a, as far from it as b is.
Point Point::interpolate(const Point& a, const Point& b, double f) {
  return {b.x + f * (a.x - b.x), b.y + f * (a.y - b.y)};
}

Point Point::polar(double len, double angleRadians) {
  return {len * std::cos(angleRadians), len * std::sin(angleRadians)};
}

// A zero-length point stays where it is.
void Point::normalize(double thickness) {
  const double len = length();
  // Guards the division by zero. (3, 4) with thickness 10 has length 5, so k = 2 gives (6, 8).
  if (len > 0) {
    const double k = thickness / len;
    x *= k;
    y *= k;
  }
}

std::string Point::toString() const { return "(x=" + numberToString(x) + ", y=" + numberToString(y) + ")"; }

}  // namespace flash::geom
