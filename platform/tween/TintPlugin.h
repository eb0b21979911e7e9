#pragma once
// Tweens a display object's colour transform to a tint, under two property names:
//   "tint": a colour 0xRRGGBB, tinted through and through; null: no tint, back to the clip's own colours;
//   "colorTransform": a record {tint: colour, tintAmount: 0 to 1}, the colour at that amount (the
//   whole colour when the amount is left out, no tint when the colour is null).
// The colour c at amount a: red, green and blue multipliers 1 − a and offsets c's channels × a. Each
// write sets the whole transform: every multiplier and offset on its way from where it was when the
// tween started to the tint's (the alpha offset to 0); the alpha stays the object's own. Both names
// write the colour transform, so a tween of either takes it over from the target's other tweens, and a
// tween given both follows "colorTransform" with its amount.

#include <cstdint>

#include "flash/Object.h"
#include "flash/Value.h"
#include "flash/geom/ColorTransform.h"
#include "tween/TweenPlugin.h"

namespace com::greensock::plugins {

class TintPlugin : public TweenPlugin {
 public:
  enum class Form : uint8_t { Tint, ColorTransform };  // which property name it tweens

  // Makes every tween of "tint" and of "colorTransform" use this plug-in.
  static void activate();

  explicit TintPlugin(Form form) : form_(form) {}

  // False when the target is not a display object. An ArgumentError for a "colorTransform" that is not
  // a record of tint and tintAmount, or whose amount is not a number.
  bool init(flash::Object& target, const flash::Value& end) override;
  void set(flash::Object& target, double ratio) override;
  Writes writes() const override;

 private:
  Form form_;
  flash::geom::ColorTransform from_, to_;
};

}  // namespace com::greensock::plugins
