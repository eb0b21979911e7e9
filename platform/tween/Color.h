#pragma once
// The authoring tool's colour transform with a tint (fl.motion.Color), as the game tints a clip:
//   fl::motion::Color shade;
//   shade.setTint(0x001A6F, 0.8);
//   clip->transform().setColorTransform(shade);

#include <cstdint>

#include "flash/geom/ColorTransform.h"

namespace fl::motion {

class Color : public flash::geom::ColorTransform {
  FLASH_CLASS("fl.motion.Color")

 public:
  using ColorTransform::ColorTransform;

  // The colour 0xRRGGBB at the amount (0: none, 1: the colour alone): red, green and blue multipliers
  // 1 − amount and offsets the colour's channels × amount, each rounded to a whole number (halves up).
  // The alpha is left as it is.
  void setTint(uint32_t tintColor, double tintMultiplier);
};

}  // namespace fl::motion
