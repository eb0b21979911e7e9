#pragma once
// The runtime's Math.random, from one process-wide seedable generator (same seed, same sequence).

#include <cstdint>

namespace flash {

struct Math {
  // A number in [0, 1) with 53 random bits.
  static double random();
  // Restarts the sequence; before any call the generator runs from a fixed seed.
  static void seed(uint64_t seed);
};

}  // namespace flash
