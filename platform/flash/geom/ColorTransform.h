#pragma once

#include <cstdint>
#include <string>

#include "flash/Object.h"

namespace flash::geom {

// Per channel: new = old · multiplier + offset (offsets in 0..255 units, clamped when applied).
class ColorTransform : public Object {
  FLASH_CLASS("flash.geom.ColorTransform")

 public:
  ColorTransform() = default;
  ColorTransform(double rm, double gm, double bm, double am = 1, double ro = 0, double go = 0, double bo = 0,
                 double ao = 0)
      : redMultiplier(rm),
        greenMultiplier(gm),
        blueMultiplier(bm),
        alphaMultiplier(am),
        redOffset(ro),
        greenOffset(go),
        blueOffset(bo),
        alphaOffset(ao) {}

  // The runtime's `color`: reading gives the offsets as 0xRRGGBB; writing sets the offsets from it
  // and the three colour multipliers to 0.
  uint32_t color() const;
  void setColor(uint32_t rgb);
  // this = this applied after `second` was applied (the runtime's concat).
  void concat(const ColorTransform& second);
  // The transform applied to a 0xAARRGGBB colour, each channel clamped to 0..255.
  uint32_t apply(uint32_t argb) const;
  bool isIdentity() const;
  bool equals(const ColorTransform& o) const;
  std::string toString() const override;  // "(redMultiplier=1, greenMultiplier=1, ...)"

  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};

}  // namespace flash::geom
