/*
 * Moves a display object's colour transform from its value at the tween's start to a tint. The
 * tween calls init once as it starts, which stores both ends in from_ and to_, then set with each
 * eased ratio, which blends between them. The two property names differ in how init reads the end
 * value and in the precedence writes reports.
 */
#include "tween/TintPlugin.h"

#include <cmath>
#include <memory>
#include <string>

#include "flash/display/DisplayObject.h"
#include "flash/errors/Error.h"

namespace com::greensock::plugins {

namespace {

// The colour at the amount; no tint for a null colour.
flash::geom::ColorTransform tint(const flash::Value& colour, double amount) {
  flash::geom::ColorTransform t;
  if (colour.isNullish()) return t;
  t.setColor(colour.toUint32());
  t.redOffset *= amount;
  t.greenOffset *= amount;
  t.blueOffset *= amount;
  // For 0xFF0000 at 0.2 the red offset is 255 × 0.2 = 51 and the three multipliers are 0.8.
  t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - amount;
  return t;
}

// The tint of a "colorTransform" record.
flash::geom::ColorTransform tintOfRecord(const flash::Value& end) {
  const auto record = end.as<flash::Object>();
  if (!record || record->className() != flash::Object::qualifiedName) {
    throw flash::errors::ArgumentError("colorTransform takes a record of tint and tintAmount, not " + end.toString());
  }
  // An unknown key is refused, so a misspelt tintAmount does not quietly become a full tint.
  for (const std::string& key : record->propertyNames()) {
    if (key != "tint" && key != "tintAmount") {
      throw flash::errors::ArgumentError("colorTransform takes tint and tintAmount, not " + key);
    }
  }
  const flash::Value amount = record->getProperty("tintAmount");
  if (amount.isUndefined()) return tint(record->getProperty("tint"), 1);
  if (std::isnan(amount.toNumber())) {
    throw flash::errors::ArgumentError("tintAmount is a number from 0 to 1, not " + amount.toString());
  }
  return tint(record->getProperty("tint"), amount.toNumber());
}

}  // namespace

void TintPlugin::activate() {
  TweenPlugin::activate("tint", [] { return std::make_unique<TintPlugin>(Form::Tint); });
  TweenPlugin::activate("colorTransform", [] { return std::make_unique<TintPlugin>(Form::ColorTransform); });
}

bool TintPlugin::init(flash::Object& target, const flash::Value& end) {
  auto* object = dynamic_cast<flash::display::DisplayObject*>(&target);
  // On false, Tween::start discards the plug-in and tweens a property of that name instead.
  if (!object) return false;
  from_ = object->transform().colorTransform();
  to_ = form_ == Form::Tint ? tint(end, 1) : tintOfRecord(end);
  return true;
}

void TintPlugin::set(flash::Object& target, double ratio) {
  // Relies on init having returned true for this target, which proved the type.
  auto& object = static_cast<flash::display::DisplayObject&>(target);
  // Ratio 1 returns the end itself, as the sum could miss it by a rounding error. Ratios outside 0
  // to 1, as Back gives, carry the values past either end.
  const auto at = [ratio](double from, double to) { return ratio == 1 ? to : from + (to - from) * ratio; };
  object.setColorTransform({at(from_.redMultiplier, to_.redMultiplier), at(from_.greenMultiplier, to_.greenMultiplier),
                            at(from_.blueMultiplier, to_.blueMultiplier), object.alpha(),
                            at(from_.redOffset, to_.redOffset), at(from_.greenOffset, to_.greenOffset),
                            at(from_.blueOffset, to_.blueOffset), at(from_.alphaOffset, to_.alphaOffset)});
}

TweenPlugin::Writes TintPlugin::writes() const {
  // Both forms name the same thing, so Tween::start can compare them: in a tween given both, 1
  // outranks 0 and the "tint" property is no longer applied.
  return {.what = "colorTransform", .precedence = form_ == Form::ColorTransform ? 1 : 0};
}

}  // namespace com::greensock::plugins
