/*
 * Computes colour transforms on packed 0xAARRGGBB values, one channel at a time. Offsets and
 * multipliers stay unclamped doubles while transforms are set and combined; only apply() brings
 * results into 0..255.
 */
#include "flash/geom/ColorTransform.h"

namespace flash::geom {
namespace {

// One 0..255 channel through multiplier and offset. The result is clamped to 0..255 and its
// fraction dropped (a NaN result gives 0).
uint32_t channel(uint32_t argb, int shift, double multiplier, double offset) {
  // For 0x80 with multiplier 0.5 and offset 10: 128 · 0.5 + 10 = 74.
  const double v = static_cast<double>((argb >> shift) & 0xFF) * multiplier + offset;
  // Not written as v <= 0, which is false for NaN and would let it reach the integer cast, where
  // it is undefined.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255u << shift;
  return static_cast<uint32_t>(v) << shift;
}

}  // namespace

// As the runtime's: each offset goes through ToInt32 before the shift, so offsets outside 0..255
// spill into the neighbouring bits.
uint32_t ColorTransform::color() const {
  // A blue offset of 256 shows up as green 1, and a blue offset of -1 sets all 32 bits.
  return static_cast<uint32_t>(toInt32(redOffset)) << 16 | static_cast<uint32_t>(toInt32(greenOffset)) << 8 |
         static_cast<uint32_t>(toInt32(blueOffset));
}

// Alpha's multiplier and offset are left as they were.
void ColorTransform::setColor(uint32_t rgb) {
  redMultiplier = greenMultiplier = blueMultiplier = 0;
  redOffset = (rgb >> 16) & 0xFF;
  greenOffset = (rgb >> 8) & 0xFF;
  blueOffset = rgb & 0xFF;
}

// (this ∘ second)(v) = m·(m2·v + o2) + o = (m·m2)·v + (m·o2 + o).
void ColorTransform::concat(const ColorTransform& second) {
  // Offsets come first because they need the multipliers from before the change. With 0.5 and 10
  // here and 2 and 20 in `second`, the offset becomes 10 + 0.5 · 20 = 20 and the multiplier 1.
  redOffset += redMultiplier * second.redOffset;
  greenOffset += greenMultiplier * second.greenOffset;
  blueOffset += blueMultiplier * second.blueOffset;
  alphaOffset += alphaMultiplier * second.alphaOffset;
  redMultiplier *= second.redMultiplier;
  greenMultiplier *= second.greenMultiplier;
  blueMultiplier *= second.blueMultiplier;
  alphaMultiplier *= second.alphaMultiplier;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
  return channel(argb, 24, alphaMultiplier, alphaOffset) | channel(argb, 16, redMultiplier, redOffset) |
         channel(argb, 8, greenMultiplier, greenOffset) | channel(argb, 0, blueMultiplier, blueOffset);
}

bool ColorTransform::isIdentity() const { return equals(ColorTransform()); }

// Exact comparison without tolerance; a NaN in any field makes a transform unequal even to itself.
bool ColorTransform::equals(const ColorTransform& o) const {
  return redMultiplier == o.redMultiplier && greenMultiplier == o.greenMultiplier &&
         blueMultiplier == o.blueMultiplier && alphaMultiplier == o.alphaMultiplier && redOffset == o.redOffset &&
         greenOffset == o.greenOffset && blueOffset == o.blueOffset && alphaOffset == o.alphaOffset;
}

std::string ColorTransform::toString() const {
  return "(redMultiplier=" + numberToString(redMultiplier) + ", greenMultiplier=" + numberToString(greenMultiplier) +
         ", blueMultiplier=" + numberToString(blueMultiplier) + ", alphaMultiplier=" + numberToString(alphaMultiplier) +
         ", redOffset=" + numberToString(redOffset) + ", greenOffset=" + numberToString(greenOffset) +
         ", blueOffset=" + numberToString(blueOffset) + ", alphaOffset=" + numberToString(alphaOffset) + ")";
}

}  // namespace flash::geom
