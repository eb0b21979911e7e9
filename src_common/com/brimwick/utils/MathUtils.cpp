/*
 * Plain arithmetic on doubles with no shared state. The rounding methods all go through one
 * helper, so they agree on halves.
 */
#include "com/brimwick/utils/MathUtils.h"

#include <cmath>
#include <numbers>

#include "flash/Math.h"

namespace com::brimwick::utils {

namespace {
// std::round would take -2.5 to -3, away from zero; the floor of -2.0 keeps it at -2.
double roundHalfUp(double value) { return std::floor(value + 0.5); }
}  // namespace

double MathUtils::constrain(double value, double low, double high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

double MathUtils::randomRange(double low, double high, bool round) {
  const double value = low + (high - low) * flash::Math::random();
  return round ? roundHalfUp(value) : value;
}

// The ends must differ, as their distance is the divisor. Without clamps 25 in 10..20 gives 1.5.
double MathUtils::rangeToPercent(double value, double low, double high, bool clampLow, bool clampHigh) {
  if (clampLow && value < low) return 0;
  if (clampHigh && value > high) return 1;
  return (value - low) / (high - low);
}

double MathUtils::percentToRange(double fraction, double low, double high) { return low + (high - low) * fraction; }

// low1 must lie below high1, but the target may run downwards. 5 from 0..10 to 100..105 gives
// 102.5, rounded to 103.
double MathUtils::map(double value, double low1, double high1, double low2, double high2, bool round, bool clampLow,
                      bool clampHigh) {
  if (clampLow && value < low1) return low2;
  if (clampHigh && value > high1) return high2;
  const double mapped = low2 + (value - low1) / (high1 - low1) * (high2 - low2);
  return round ? roundHalfUp(mapped) : mapped;
}

double MathUtils::radiansToDegrees(double angle) { return angle * 180 / std::numbers::pi; }

double MathUtils::degreesToRadians(double angle) { return std::numbers::pi * angle / 180; }

int32_t MathUtils::sign(double value) { return value < 0 ? -1 : 1; }

// 1.25 at 1 decimal becomes 12.5, 13, then 1.3; decimals of -2 takes 1234 to 1200.
double MathUtils::round(double value, double decimals) {
  const double scale = std::pow(10.0, decimals);
  return roundHalfUp(value * scale) / scale;
}

}  // namespace com::brimwick::utils
