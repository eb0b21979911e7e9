#pragma once
// The shape of the leaf copy's mask, as the pieces' pictures are cut through it: how far it reaches
// from its middle in each direction, at any turn.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "movie/Movie.h"

namespace butterfly_test {

// The reach of a drawing that is star-shaped about its origin (every ray from the origin leaves it
// once), a quarter of a degree apart.
class Reach {
 public:
  explicit Reach(const movie::Symbol& drawing) : reach_(kSteps) {
    const auto fills = [&drawing](double x, double y) {
      return std::any_of(drawing.shapes.begin(), drawing.shapes.end(),
                         [&](const movie::Shape& s) { return s.fill && s.contains(x, y); });
    };
    for (int i = 0; i < kSteps; ++i) {
      const double a = i * 2 * std::numbers::pi / kSteps, dx = std::cos(a), dy = std::sin(a);
      double in = 0, out = 100;
      if (!fills(0, 0) || fills(out * dx, out * dy)) {
        reach_[i] = std::nan("");  // not star-shaped about its origin
        continue;
      }
      for (int k = 0; k < 40; ++k) {
        const double mid = (in + out) / 2;
        (fills(mid * dx, mid * dy) ? in : out) = mid;
      }
      reach_[i] = in;
    }
    least_ = *std::min_element(reach_.begin(), reach_.end());
    most_ = *std::max_element(reach_.begin(), reach_.end());
  }

  // How far the drawing turned by `turnDegrees` (clockwise, y downward) reaches in the direction
  // `degrees`.
  double at(double degrees, double turnDegrees = 0) const {
    double steps = std::fmod((degrees - turnDegrees) * kSteps / 360, kSteps);
    if (steps < 0) steps += kSteps;
    const int i = static_cast<int>(steps) % kSteps;
    const double f = steps - std::floor(steps);
    return reach_[i] * (1 - f) + reach_[(i + 1) % kSteps] * f;
  }
  // Whether the point (relative to the middle) is inside the turned drawing, outside it, or within
  // `margin` of its edge either way (neither).
  bool surelyInside(double x, double y, double turnDegrees, double margin) const {
    return allAround(x, y, turnDegrees, margin, true);
  }
  bool surelyOutside(double x, double y, double turnDegrees, double margin) const {
    return allAround(x, y, turnDegrees, margin, false);
  }
  double least() const { return least_; }
  double most() const { return most_; }
  bool starShaped() const {
    return std::none_of(reach_.begin(), reach_.end(), [](double r) { return std::isnan(r); });
  }

 private:
  static constexpr int kSteps = 1440;

  bool inside(double x, double y, double turnDegrees) const {
    return std::hypot(x, y) < at(std::atan2(y, x) * 180 / std::numbers::pi, turnDegrees);
  }
  // The point and eight points `margin` around it all on one side.
  bool allAround(double x, double y, double turnDegrees, double margin, bool in) const {
    const double r = std::hypot(x, y), around = margin * std::numbers::sqrt2;
    if (r + around < least_) return in;  // inside at any turn
    if (r - around > most_) return !in;  // outside at any turn
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (inside(x + dx * margin, y + dy * margin, turnDegrees) != in) return false;
    return true;
  }

  std::vector<double> reach_;
  double least_ = 0, most_ = 0;
};

}  // namespace butterfly_test
