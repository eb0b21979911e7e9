/*
 * Ties a movie's sound record to the run's audio engine: ofClass fetches the record by class name,
 * and play passes it on with the transform's numbers.
 */
#include "flash/media/Sound.h"

#include "flash/media/Audio.h"
#include "movie/Movie.h"

namespace flash::media {

std::shared_ptr<Sound> Sound::ofClass(std::string_view className) {
  return create<Sound>(Audio::current().record(className));
}

std::string_view Sound::className() const { return record_ ? std::string_view(record_->className) : qualifiedName; }

// The record keeps seconds: 1.5 gives 1500.
double Sound::length() const { return record_ ? record_->duration * 1000 : 0; }

std::shared_ptr<SoundChannel> Sound::play(double startTime, int32_t loops, std::shared_ptr<SoundTransform> transform) {
  if (!record_) return nullptr;
  return Audio::current().play(record_, startTime, loops, transform ? transform->volume : 1,
                               transform ? transform->pan : 0);
}

}  // namespace flash::media
