#pragma once
// Number helpers: clamping, random ranges, mapping between ranges, angles, sign and rounding to
// decimals. Rounding is always half up, also below zero (-2.5 gives -2).

#include <cstdint>

namespace com::brimwick::utils {

class MathUtils {
 public:
  MathUtils() = delete;

  // low below the range, high above it, otherwise value (NaN passes through).
  static double constrain(double value, double low = 0, double high = 1);
  // A number in [low, high), or a whole number from low to high when rounded (the ends then come
  // up half as often as the others).
  static double randomRange(double low, double high, bool round = false);
  // Where value lies from low (0) to high (1); the flags pin values outside the range to its ends.
  static double rangeToPercent(double value, double low, double high, bool clampLow = false, bool clampHigh = false);
  static double percentToRange(double fraction, double low, double high);
  // value carried from low1..high1 to low2..high2. Values beyond a clamped end give that end as it
  // is; only an interpolated result is rounded.
  static double map(double value, double low1, double high1, double low2, double high2, bool round = true,
                    bool clampLow = true, bool clampHigh = true);
  static double radiansToDegrees(double angle);
  static double degreesToRadians(double angle);
  // -1 below zero, otherwise 1 (zero, negative zero and NaN included).
  static int32_t sign(double value);
  static double round(double value, double decimals);
};

}  // namespace com::brimwick::utils
