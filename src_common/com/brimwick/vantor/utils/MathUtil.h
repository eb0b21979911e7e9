#pragma once
// Number helpers: random integers, booleans, numbers and arguments, clamping, sign and fraction.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "flash/Object.h"
#include "flash/Value.h"

namespace com::brimwick::vantor::utils {

class MathUtil {
 public:
  MathUtil() = delete;

  // The larger of value and low, then the smaller of that and high (so high wins when the bounds
  // cross); NaN when any of them is NaN.
  static double normalize(double value, double low, double high);
  // An integer from low to high, each about equally likely (the two ends very slightly less).
  static int32_t getRandomIntInRange(int32_t low, int32_t high);
  static bool getRandomBoolean();
  // A number in [low, high).
  static double getRandomNumberInRange(double low, double high);
  // One of the arguments, each with the same chance; undefined when there are none.
  template <class... Args>
  static flash::Value getRandomArgument(const Args&... args) {
    const std::array<flash::Value, sizeof...(Args)> values{flash::Value(args)...};
    return pickRandom(values);
  }
  // 0 for zero, 1 above zero, -1 below zero and for NaN.
  static int32_t getSign(double value);
  static double protectNumberFromNan(double value, double fallback = 0);
  // What lies above the floor: -1.25 gives 0.75.
  static double getFraction(double value);
  // A record with the fields rows, columns, cellWidth and cellHeight. The cell's size is not worked
  // out yet: cellWidth and cellHeight are NaN whatever the width and height.
  static std::shared_ptr<flash::Object> getGridCellDimensions(double width, double height, uint32_t columns = 0,
                                                              uint32_t rows = 0);

 private:
  static flash::Value pickRandom(std::span<const flash::Value> values);
};

}  // namespace com::brimwick::vantor::utils
