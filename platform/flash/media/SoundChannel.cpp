/*
 * Works out where a channel stands in its sound, and passes changes to the engine while audio_ is
 * set; without it, a new transform just changes the stored numbers.
 */
#include "flash/media/SoundChannel.h"

#include <cmath>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/media/Audio.h"
#include "movie/Movie.h"

namespace flash::media {

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
  if (!sound_) return 0;  // a channel no sound made
  const double now = audio_ ? Runtime::current().now() : heldAt_;
  const double length = sound_->duration * 1000;
  if (now >= endsAt_) return length;
  // With startTime_ 200 and length 1000, 1900 ms after the start gives 200 + fmod(1900, 800) =
  // 500, in the third play.
  return startTime_ + std::fmod(now - startedAt_, length - startTime_);
}

std::shared_ptr<SoundTransform> SoundChannel::soundTransform() const { return create<SoundTransform>(volume_, pan_); }

void SoundChannel::setSoundTransform(const std::shared_ptr<SoundTransform>& transform) {
  if (!transform) throw errors::nullReference();
  if (audio_) {
    audio_->setVolume(*this, transform->volume, transform->pan);
  } else {
    volume_ = transform->volume;
    pan_ = transform->pan;
  }
}

void SoundChannel::stop() {
  if (audio_) audio_->stop(*this);
}

}  // namespace flash::media
