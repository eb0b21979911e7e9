#include "flash/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace flash {
namespace {

std::vector<double> draw(int n) {
  std::vector<double> values(n);
  for (double& v : values) v = Math::random();
  return values;
}

TEST(MathRandom, SameSeedSameSequence) {
  Math::seed(42);
  const auto first = draw(100);
  Math::seed(42);
  EXPECT_EQ(draw(100), first);
  Math::seed(43);
  EXPECT_NE(draw(100), first);
}

TEST(MathRandom, SeedRestartsMidSequence) {
  Math::seed(7);
  const auto expected = draw(3);
  Math::seed(7);
  draw(50);
  Math::seed(7);
  EXPECT_EQ(draw(3), expected);
}

// Range and spread: every value in [0, 1), on the 2^-53 grid, and the ten tenths all reached.
TEST(MathRandom, UniformInUnitInterval) {
  Math::seed(1);
  int tenths[10] = {};
  bool usesLowBits = false;
  for (double v : draw(10000)) {
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    const double scaled = std::ldexp(v, 53);
    ASSERT_EQ(scaled, std::trunc(scaled));
    usesLowBits |= std::fmod(scaled, 2048.0) != 0;  // more than 42 bits of precision in play
    ++tenths[static_cast<int>(v * 10)];
  }
  EXPECT_TRUE(usesLowBits);
  for (int count : tenths) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

}  // namespace
}  // namespace flash
