/*
 * Sets a colour transform that blends a clip towards one colour.
 */
#include "tween/Color.h"

#include <cmath>

namespace fl::motion {

void Color::setTint(uint32_t tintColor, double tintMultiplier) {
  // Channel 0x6F (111) at 0.8 is 88.8; floor(89.3) gives 89.
  const auto offset = [&](int shift) { return std::floor(((tintColor >> shift) & 0xFF) * tintMultiplier + 0.5); };
  redMultiplier = greenMultiplier = blueMultiplier = 1 - tintMultiplier;
  redOffset = offset(16);
  greenOffset = offset(8);
  blueOffset = offset(0);
}

}  // namespace fl::motion
