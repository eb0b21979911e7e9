#include "flash/Math.h"

#include "flash/Runtime.h"

namespace flash {

namespace {

// xoshiro256** (Blackman and Vigna), its state filled from the seed by splitmix64.
struct Generator {
  uint64_t s[4];

  explicit Generator(uint64_t seed) {
    for (uint64_t& word : s) {
      seed += 0x9e3779b97f4a7c15;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
      z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
      word = z ^ (z >> 31);
    }
  }

  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t next() {
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
};

constexpr uint64_t kDefaultSeed = 0x5eed;

Generator& generator() {
  static Generator instance(kDefaultSeed);
  return instance;
}

// Each run draws from its own sequence.
const bool generatorPerRun = Runtime::perRun(nullptr, generator());

}  // namespace

double Math::random() { return static_cast<double>(generator().next() >> 11) * 0x1p-53; }

void Math::seed(uint64_t seed) { generator() = Generator(seed); }

}  // namespace flash
