#pragma once

#include <string>

#include "flash/Object.h"
#include "flash/geom/Point.h"

namespace flash::geom {

class Rectangle;

// The runtime's affine matrix: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
class Matrix : public Object {
  FLASH_CLASS("flash.geom.Matrix")

 public:
  Matrix() = default;
  Matrix(double ma, double mb, double mc, double md, double mtx, double mty)
      : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

  void setTo(double ma, double mb, double mc, double md, double mtx, double mty) {
    a = ma, b = mb, c = mc, d = md, tx = mtx, ty = mty;
  }
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  // this = this followed by m (the runtime's concat: apply this, then m).
  void concat(const Matrix& m);
  // Inverts in place; a singular matrix becomes the runtime's degenerate inverse (all zero but the
  // translation negated), never NaN.
  void invert();
  Matrix inverted() const {
    Matrix m = *this;
    m.invert();
    return m;
  }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  void scale(double sx, double sy);
  void rotate(double radians);
  // As the runtime's createBox: identity, then rotate, scale and translate in that order.
  void createBox(double sx, double sy, double radians = 0, double dx = 0, double dy = 0);
  Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  void apply(double& x, double& y) const {
    const double nx = a * x + c * y + tx;
    y = b * x + d * y + ty;
    x = nx;
  }
  // The axis-aligned box of the transformed rectangle.
  Rectangle transformRect(const Rectangle& r) const;
  double determinant() const { return a * d - b * c; }
  bool equals(const Matrix& o) const;
  std::string toString() const override;  // "(a=1, b=0, c=0, d=1, tx=0, ty=0)"

  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// m1 then m2.
Matrix operator*(const Matrix& m1, const Matrix& m2);

}  // namespace flash::geom
