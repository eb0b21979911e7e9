#pragma once
// One playing of a sound. It sounds from its start until the sound's span (from the start time to the
// end of the sound) has played as many times as asked, then dispatches soundComplete in a later tick;
// stop() silences it for good and it never completes.

#include <cstdint>
#include <limits>
#include <memory>

#include "flash/events/EventDispatcher.h"
#include "flash/media/SoundTransform.h"

namespace movie {
struct Sound;
}

namespace flash::media {

class Audio;

class SoundChannel : public events::EventDispatcher {
  FLASH_CLASS("flash.media.SoundChannel")

 public:
  SoundChannel() = default;
  ~SoundChannel() override;

  // Milliseconds into the sound: from the start time, back to it at each repeat; it stops moving
  // once the channel is stopped or has ended (at the sound's length).
  double position() const;
  // A copy of the channel's volume and pan.
  std::shared_ptr<SoundTransform> soundTransform() const;
  // Takes the transform's volume and pan (null is the runtime's error 1009).
  void setSoundTransform(const std::shared_ptr<SoundTransform>& transform);
  // Silences the channel; it never completes. Harmless when already stopped or ended.
  void stop();

  // --- what the audio output mixes (for channels a sound played) ---------------------------
  uint64_t id() const { return id_; }                    // the channel's number in its run, from 1
  const movie::Sound& sound() const { return *sound_; }  // the movie's record of the sound
  double startedAt() const { return startedAt_; }        // run clock, ms
  double endsAt() const { return endsAt_; }              // run clock, ms, when it goes quiet by itself
  double startTime() const { return startTime_; }        // ms into the sound where each play begins
  int32_t loops() const { return loops_; }
  bool direct() const { return direct_; }  // played outside the game's sound mixer
  double volume() const { return volume_; }
  double pan() const { return pan_; }

 private:
  friend class Audio;

  std::shared_ptr<const movie::Sound> sound_;
  uint64_t id_ = 0;
  double startedAt_ = 0;
  double endsAt_ = 0;
  double startTime_ = 0;
  int32_t loops_ = 0;
  bool direct_ = true;  // not the game's sound mixer's (see Audio::Mixing)
  double volume_ = 1;
  double pan_ = 0;
  // Set while the run's audio engine keeps the channel (sounding, or waiting to complete).
  Audio* audio_ = nullptr;
  // When the engine let it go (stopped, completed, or the run ended): where its clock stopped.
  double heldAt_ = std::numeric_limits<double>::infinity();
  uint32_t completion_ = 0;  // the timer that dispatches soundComplete
  bool ended_ = false;       // its End is recorded
};

}  // namespace flash::media
