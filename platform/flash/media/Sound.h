#pragma once
// A sound of the movie. The movie names each embedded sound by class ("Camera"); playing one gives a
// channel that the run's audio engine sounds.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "flash/events/EventDispatcher.h"
#include "flash/media/SoundChannel.h"
#include "flash/media/SoundTransform.h"

namespace movie {
struct Sound;
}

namespace flash::media {

class Sound : public events::EventDispatcher {
 public:
  static constexpr std::string_view qualifiedName = "flash.media.Sound";

  // A sound with no data: it has no length and plays nothing.
  Sound() = default;
  explicit Sound(std::shared_ptr<const movie::Sound> record) : record_(std::move(record)) {}

  // The movie's sound of that class; a class the movie lacks is the runtime's ReferenceError 1065.
  static std::shared_ptr<Sound> ofClass(std::string_view className);

  // The movie's class name of the sound ("Camera"); "flash.media.Sound" for a sound with no data.
  std::string_view className() const override;
  // Milliseconds.
  double length() const;
  // A new channel sounding from startTime (ms) for max(1, loops) plays of the rest of the sound, at
  // the transform's volume and pan (full and centred without one). Null when no channel is free or
  // the sound has no data.
  std::shared_ptr<SoundChannel> play(double startTime = 0, int32_t loops = 0,
                                     std::shared_ptr<SoundTransform> transform = nullptr);

 private:
  std::shared_ptr<const movie::Sound> record_;
};

}  // namespace flash::media
