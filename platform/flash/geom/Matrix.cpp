#include "flash/geom/Matrix.h"

#include <algorithm>
#include <cmath>

#include "flash/geom/Rectangle.h"

namespace flash::geom {

void Matrix::concat(const Matrix& m) {
  setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx,
        tx * m.b + ty * m.d + m.ty);
}

void Matrix::invert() {
  const double det = determinant();
  if (det == 0) {
    setTo(0, 0, 0, 0, -tx, -ty);
    return;
  }
  setTo(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
}

void Matrix::scale(double sx, double sy) {
  a *= sx;
  c *= sx;
  tx *= sx;
  b *= sy;
  d *= sy;
  ty *= sy;
}

// Concatenates the rotation (cos, sin, -sin, cos), so the turn comes after the current transform.
void Matrix::rotate(double radians) {
  const double cos = std::cos(radians);
  const double sin = std::sin(radians);
  setTo(a * cos - b * sin, a * sin + b * cos, c * cos - d * sin, c * sin + d * cos, tx * cos - ty * sin,
        tx * sin + ty * cos);
}

// The runtime builds the box as identity, rotate, scale, translate: a point is turned first and
// then scaled along the stage axes (so a non-uniform scale shears a turned box).
void Matrix::createBox(double sx, double sy, double radians, double dx, double dy) {
  const double cos = std::cos(radians);
  const double sin = std::sin(radians);
  setTo(cos * sx, sin * sy, -sin * sx, cos * sy, dx, dy);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
  double xs[] = {r.left(), r.right(), r.left(), r.right()};
  double ys[] = {r.top(), r.top(), r.bottom(), r.bottom()};
  for (int i = 0; i < 4; ++i) apply(xs[i], ys[i]);
  const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [top, bottom] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  return {left, top, right - left, bottom - top};
}

bool Matrix::equals(const Matrix& o) const {
  return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

std::string Matrix::toString() const {
  return "(a=" + numberToString(a) + ", b=" + numberToString(b) + ", c=" + numberToString(c) +
         ", d=" + numberToString(d) + ", tx=" + numberToString(tx) + ", ty=" + numberToString(ty) + ")";
}

Matrix operator*(const Matrix& m1, const Matrix& m2) {
  Matrix m = m1;
  m.concat(m2);
  return m;
}

}  // namespace flash::geom
