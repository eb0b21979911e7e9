/*
 * Animates a sound channel's volume between the value read at the start and the given end value.
 */
#include "tween/VolumePlugin.h"

#include <memory>

#include "flash/media/SoundChannel.h"

namespace com::greensock::plugins {

void VolumePlugin::activate() {
  TweenPlugin::activate("volume", [] { return std::make_unique<VolumePlugin>(); });
}

bool VolumePlugin::init(flash::Object& target, const flash::Value& end) {
  auto* channel = dynamic_cast<flash::media::SoundChannel*>(&target);
  if (!channel) return false;
  from_ = channel->soundTransform()->volume;
  to_ = end.toNumber();
  return true;
}

void VolumePlugin::set(flash::Object& target, double ratio) {
  // The unchecked cast relies on init() having returned true for this same target.
  auto& channel = static_cast<flash::media::SoundChannel&>(target);
  const auto transform = channel.soundTransform();
  // The end value is written directly because the sum could miss it by a rounding error. From 1 to
  // 0.5, a ratio of 0.5 gives 0.75.
  transform->volume = ratio == 1 ? to_ : from_ + (to_ - from_) * ratio;
  channel.setSoundTransform(transform);
}

}  // namespace com::greensock::plugins
