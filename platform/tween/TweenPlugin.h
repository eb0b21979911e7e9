#pragma once
// Plug-ins animate a tween property their own way: a sound channel's volume through its sound
// transform, a tint through the colour transform. Activating a plug-in for a property name makes every
// tween of that name use it, for as long as the program runs.

#include <functional>
#include <memory>
#include <string_view>

#include "flash/Object.h"
#include "flash/Value.h"

namespace com::greensock::plugins {

class TweenPlugin {
 public:
  using Factory = std::function<std::unique_ptr<TweenPlugin>()>;

  virtual ~TweenPlugin() = default;

  // When the tween starts: reads the start value from the target and takes the end value (a number, a
  // colour, null: whatever the property takes). Returns false when the plug-in does not apply to this
  // target; the property is then tweened as a plain number.
  virtual bool init(flash::Object& target, const flash::Value& end) = 0;
  // Writes the value at the eased fraction of the change; at 1 it writes exactly the end value, at 0
  // exactly the start value.
  virtual void set(flash::Object& target, double ratio) = 0;

  // What the plug-in writes of the target when plug-ins of other property names write it too (a tint
  // and a colour transform both write the colour transform), and the precedence of its property there.
  // A starting tween takes what it writes over from the target's other tweens, as it takes over a
  // property of the same name; of the properties of one tween that write the same thing, only those of
  // the highest precedence are tweened.
  struct Writes {
    std::string_view what;  // empty: the property of its own name only
    int precedence = 0;
  };
  virtual Writes writes() const { return {}; }

  // From now on, each tween property of this name gets a plug-in from the factory (a later activation
  // of the name replaces the earlier).
  static void activate(std::string_view name, Factory factory);
  // A new plug-in for the property name, or null when none is active for it.
  static std::unique_ptr<TweenPlugin> make(std::string_view name);
};

}  // namespace com::greensock::plugins
