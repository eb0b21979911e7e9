#pragma once
// The movie's placeholder sounds, made into samples: a tone is a sine at its note, a noise is
// filtered white noise, a melody plays its notes one after another in equal steps over the duration.
// Every sound starts and ends at zero through a short fade, so it loops without a click. The same
// sound at the same rate always gives the same samples.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace movie {
struct Sound;
}

namespace player {

// Mono samples in [-1, 1].
using Samples = std::vector<float>;

// The peak level of a made sound at full volume: low enough that a few sounds together stay clear.
inline constexpr float kSynthLevel = 0.5f;

// The sound's samples at the rate: round(duration × rate) of them.
Samples synthesize(const movie::Sound& sound, int sampleRate);

// Each sound made once, kept by class name, shared with whoever mixes it.
class SoundBank {
 public:
  explicit SoundBank(int sampleRate) : rate_(sampleRate) {}

  std::shared_ptr<const Samples> samples(const movie::Sound& sound);

 private:
  int rate_;
  std::map<std::string, std::shared_ptr<const Samples>, std::less<>> made_;
};

}  // namespace player
