/*
 * Stateless number helpers for clamping, random choice, sign, fraction and NaN replacement. The
 * random ones scale one draw of flash::Math::random to a range, a coin toss or an index.
 */
#include "com/brimwick/vantor/utils/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flash/Math.h"

namespace com::brimwick::vantor::utils {

double MathUtil::normalize(double value, double low, double high) {
  // Tested up front because the comparisons below would lose a NaN bound: std::max(value, NaN)
  // returns value.
  if (std::isnan(value) || std::isnan(low) || std::isnan(high)) return std::numeric_limits<double>::quiet_NaN();
  return std::min(std::max(value, low), high);
}

int32_t MathUtil::getRandomIntInRange(int32_t low, int32_t high) {
  // Widening the range by just under a half on each side gives the ends nearly a whole share.
  const double a = low - 0.4999;
  const double b = high + 0.4999;
  // For 1 to 3, a is 0.5001 and b is 3.4999; with the added 0.5 the sum runs from 1.0001 to just
  // under 3.9999, so the floor gives 1, 2 or 3 and never leaves the range.
  return flash::toInt32(std::floor(a + (b - a) * flash::Math::random() + 0.5));
}

bool MathUtil::getRandomBoolean() { return flash::Math::random() >= 0.5; }

double MathUtil::getRandomNumberInRange(double low, double high) { return low + (high - low) * flash::Math::random(); }

flash::Value MathUtil::pickRandom(std::span<const flash::Value> values) {
  if (values.empty()) return flash::undefined;
  const auto index = static_cast<size_t>(flash::Math::random() * static_cast<double>(values.size()));
  // The cap keeps the index on the last element should the product round up to the size itself.
  return values[std::min(index, values.size() - 1)];
}

int32_t MathUtil::getSign(double value) {
  if (value > 0) return 1;
  if (value == 0) return 0;
  return -1;
}

double MathUtil::protectNumberFromNan(double value, double fallback) { return std::isnan(value) ? fallback : value; }

double MathUtil::getFraction(double value) { return value - std::floor(value); }

std::shared_ptr<flash::Object> MathUtil::getGridCellDimensions(double /*width*/, double /*height*/, uint32_t columns,
                                                               uint32_t rows) {
  auto dimensions = flash::create<flash::Object>();
  dimensions->setProperty("rows", rows);
  dimensions->setProperty("columns", columns);
  constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
  dimensions->setProperty("cellWidth", unknown);
  dimensions->setProperty("cellHeight", unknown);
  return dimensions;
}

}  // namespace com::brimwick::vantor::utils
