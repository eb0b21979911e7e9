#pragma once
// Tweens a sound channel's "volume": reads it from the channel's sound transform when the tween starts
// and sets a new transform with the eased volume on every write.

#include "flash/Object.h"
#include "flash/Value.h"
#include "tween/TweenPlugin.h"

namespace com::greensock::plugins {

class VolumePlugin : public TweenPlugin {
 public:
  // Makes every tween of "volume" use this plug-in.
  static void activate();

  // False when the target is not a sound channel.
  bool init(flash::Object& target, const flash::Value& end) override;
  void set(flash::Object& target, double ratio) override;

 private:
  double from_ = 0;
  double to_ = 0;
};

}  // namespace com::greensock::plugins
