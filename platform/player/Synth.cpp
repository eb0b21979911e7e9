#include "player/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "movie/Movie.h"

namespace player {

namespace {

constexpr double kAttackSeconds = 0.005;
constexpr double kReleaseSeconds = 0.03;

// A fade in over `attack` samples and out over `release`, reaching zero on the last sample; both
// shrink to fit a short stretch.
class Envelope {
 public:
  Envelope(size_t length, double sampleRate)
      : length_(length),
        attack_(std::max(1.0, std::min(kAttackSeconds * sampleRate, length / 4.0))),
        release_(std::max(1.0, std::min(kReleaseSeconds * sampleRate, length / 2.0))) {}

  double operator()(size_t i) const {
    return std::min({1.0, static_cast<double>(i) / attack_, static_cast<double>(length_ - 1 - i) / release_});
  }

 private:
  size_t length_;
  double attack_, release_;
};

// A sine at the frequency over samples [begin, end), starting at phase 0 and faded at both ends.
void sine(Samples& out, size_t begin, size_t end, double frequency, int sampleRate) {
  const Envelope envelope(end - begin, sampleRate);
  const double step = 2 * std::numbers::pi * frequency / sampleRate;
  for (size_t i = begin; i < end; ++i) {
    const size_t k = i - begin;
    out[i] = static_cast<float>(kSynthLevel * envelope(k) * std::sin(step * static_cast<double>(k)));
  }
}

// White noise through a one-pole low-pass, scaled to the synth's level; the generator is seeded from
// the sound's name, so each noise has its own grain and always the same.
void noise(Samples& out, std::string_view name, int sampleRate) {
  uint64_t state = 14695981039346656037ull;  // FNV-1a of the name
  for (unsigned char c : name) state = (state ^ c) * 1099511628211ull;
  state |= 1;
  auto next = [&state] {  // xorshift64, in [-1, 1)
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * 0x1p-52 - 1;
  };
  const double smoothing = 1 - std::exp(-2 * std::numbers::pi * 3000.0 / sampleRate);  // about 3 kHz
  const Envelope envelope(out.size(), sampleRate);
  double filtered = 0, peak = 0;
  std::vector<double> raw(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    filtered += smoothing * (next() - filtered);
    raw[i] = filtered * envelope(i);
    peak = std::max(peak, std::abs(raw[i]));
  }
  const double scale = peak > 0 ? kSynthLevel / peak : 0;
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(raw[i] * scale);
}

}  // namespace

Samples synthesize(const movie::Sound& sound, int sampleRate) {
  Samples out(static_cast<size_t>(std::llround(std::max(0.0, sound.duration) * sampleRate)), 0.0f);
  if (out.empty()) return out;
  if (sound.wave == movie::Wave::Noise) {
    noise(out, sound.className, sampleRate);
  } else if (sound.wave == movie::Wave::Melody) {
    const size_t notes = sound.notes.size();
    for (size_t n = 0; n < notes; ++n)
      sine(out, out.size() * n / notes, out.size() * (n + 1) / notes, sound.notes[n], sampleRate);
  } else if (!sound.notes.empty()) {
    sine(out, 0, out.size(), sound.notes.front(), sampleRate);
  }
  return out;
}

std::shared_ptr<const Samples> SoundBank::samples(const movie::Sound& sound) {
  auto it = made_.find(sound.className);
  if (it == made_.end())
    it = made_.emplace(sound.className, std::make_shared<const Samples>(synthesize(sound, rate_))).first;
  return it->second;
}

}  // namespace player
