// The number helpers of both packages: the exact rules on tables of cases, the random ones on a
// seeded run by the shape of many draws.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "com/brimwick/utils/MathUtils.h"
#include "com/brimwick/vantor/utils/MathUtil.h"
#include "platform/Fixture.h"

namespace {

using com::brimwick::utils::MathUtils;
using com::brimwick::vantor::utils::MathUtil;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Equal, NaN included.
void expectSameNumber(double actual, double expected) {
  // NaN is not equal even to itself, so EXPECT_DOUBLE_EQ would fail where NaN is the right answer.
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << actual;
  else
    EXPECT_DOUBLE_EQ(actual, expected);
}

// --- exact rules --------------------------------------------------------------------------------

TEST(MathUtil, NormalizeLetsTheUpperBoundWinAndPassesNaNFromAnyArgument) {
  // With crossed bounds, 5 between 10 and 0 gives 0, the upper bound. A NaN bound spoils the
  // result even when the other bound is an ordinary number.
  struct Case {
    double value, low, high, expected;
  } cases[] = {
      {5, 0, 10, 5},     {-1, 0, 10, 0},    {11, 0, 10, 10},  {5, 10, 0, 0},       {-inf, 0, 10, 0},
      {nan, 0, 10, nan}, {5, nan, 10, nan}, {5, 0, nan, nan}, {-5, nan, nan, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.low << ".." << c.high);
    expectSameNumber(MathUtil::normalize(c.value, c.low, c.high), c.expected);
  }
}

TEST(MathUtil, TheTwoSignRulesDifferAtZeroAndNaN) {
  struct Case {
    double value;
    // Zero of either sign is 0 for getSign but 1 for sign, and NaN is -1 for the first and 1 for
    // the second. The two cannot be exchanged where such values may occur.
    int32_t getSign, sign;
  } cases[] = {
      {2.5, 1, 1}, {-3, -1, -1}, {0, 0, 1}, {-0.0, 0, 1}, {nan, -1, 1}, {inf, 1, 1}, {-inf, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(MathUtil::getSign(c.value), c.getSign);
    EXPECT_EQ(MathUtils::sign(c.value), c.sign);
  }
}

// The replacement is 0 unless one is given, and infinity passes through, so the result is not
// certain to be finite.
TEST(MathUtil, ProtectNumberFromNanReplacesOnlyNaN) {
  EXPECT_EQ(MathUtil::protectNumberFromNan(nan), 0);
  EXPECT_EQ(MathUtil::protectNumberFromNan(nan, 5), 5);
  EXPECT_EQ(MathUtil::protectNumberFromNan(-3, 5), -3);
  EXPECT_EQ(MathUtil::protectNumberFromNan(inf, 5), inf);
}

TEST(MathUtil, GetFractionIsWhatLiesAboveTheFloor) {
  struct Case {
    // The floor of -1.25 is -2, which lies 0.75 below it, so the fraction of a negative number is
    // not its digits after the point. It is never negative in these rows.
    double value, expected;
  } cases[] = {{1.25, 0.25}, {-1.25, 0.75}, {3, 0}, {-3, 0}, {0.5, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_DOUBLE_EQ(MathUtil::getFraction(c.value), c.expected);
  }
}

TEST(MathUtil, GridCellDimensionsHoldTheCountsAndNoCellSize) {
  // The third argument comes back as columns and the fourth as rows, the reverse of the order in
  // which the properties are listed.
  const auto grid = MathUtil::getGridCellDimensions(640, 480, 4, 3);
  EXPECT_EQ(grid->propertyNames(), (std::vector<std::string>{"rows", "columns", "cellWidth", "cellHeight"}));
  EXPECT_EQ(grid->getProperty("rows").toNumber(), 3);
  EXPECT_EQ(grid->getProperty("columns").toNumber(), 4);
  EXPECT_TRUE(std::isnan(grid->getProperty("cellWidth").toNumber()));
  EXPECT_TRUE(std::isnan(grid->getProperty("cellHeight").toNumber()));

  const auto byDefault = MathUtil::getGridCellDimensions(640, 480);
  EXPECT_EQ(byDefault->getProperty("rows").toNumber(), 0);
  EXPECT_EQ(byDefault->getProperty("columns").toNumber(), 0);
}

// The bounds are 0 and 1 unless given. Crossed bounds are treated differently from
// MathUtil::normalize: 5 between 10 and 0 gives 10 here and 0 there.
TEST(MathUtils, Constrain) {
  EXPECT_TRUE(std::isnan(MathUtils::constrain(nan, 0, 1)));
  EXPECT_EQ(MathUtils::constrain(-3, 0, 1), 0);
  EXPECT_EQ(MathUtils::constrain(7), 1);
  EXPECT_EQ(MathUtils::constrain(0.25), 0.25);
  EXPECT_EQ(MathUtils::constrain(-3), 0);
  EXPECT_EQ(MathUtils::constrain(50, -100, 20), 20);
  // Crossed bounds: below the lower one gives it, anything else is above the upper one.
  EXPECT_EQ(MathUtils::constrain(5, 10, 0), 10);
  EXPECT_EQ(MathUtils::constrain(12, 10, 0), 0);
}

TEST(MathUtils, RangeToPercentClampsOnlyTheEndsItIsAskedTo) {
  struct Case {
    double value;
    bool clampLow, clampHigh;
    double expected;
  } cases[] = {
      {5, false, false, 0.5},   {15, false, false, 1.5}, {15, false, true, 1},    {15, true, false, 1.5},
      {-5, false, false, -0.5}, {-5, true, false, 0},    {-5, false, true, -0.5}, {0, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " clamp " << c.clampLow << c.clampHigh);
    EXPECT_DOUBLE_EQ(MathUtils::rangeToPercent(c.value, 0, 10, c.clampLow, c.clampHigh), c.expected);
  }
  // The distance from the lower end is divided by the width: (15 - 10) / (20 - 10) = 0.5.
  EXPECT_DOUBLE_EQ(MathUtils::rangeToPercent(15, 10, 20), 0.5);
}

TEST(MathUtils, PercentToRangeInterpolatesAndExtrapolates) {
  EXPECT_DOUBLE_EQ(MathUtils::percentToRange(0.25, 10, 20), 12.5);
  EXPECT_DOUBLE_EQ(MathUtils::percentToRange(1.5, 10, 20), 25);
  // A range may run downwards: 20 + 0.5 * (10 - 20) = 15.
  EXPECT_DOUBLE_EQ(MathUtils::percentToRange(0.5, 20, 10), 15);
}

TEST(MathUtils, MapRoundsOnlyWhatItInterpolates) {
  struct Case {
    double value, low2, high2;
    bool round, clampLow, clampHigh;
    // The value is taken as a share of 0..10 and laid over low2..high2, so -1 without clamping
    // gives -0.1 * 3 = -0.3. Clamping looks at the input: -1 and 11 are clamped and skip the
    // rounding, while 10 lies within the range and has its 3.6 rounded to 4.
    double expected;
  } cases[] = {
      {5, 0, 3, true, true, true, 2},  // 1.5 rounds up
      {5, 0, 3, false, true, true, 1.5},     {-1, 0, 3, true, true, true, 0},     {11, 0, 3, true, true, true, 3},
      {-1, 0, 3, false, false, false, -0.3},                                       // no clamping: extrapolated
      {11, 0, 3, true, true, false, 3},                                            // 3.3 rounds down
      {-5, 0, 3, true, false, true, -1},                                           // -1.5 rounds up
      {-1, 0.4, 3.6, true, true, true, 0.4},                                       // a clamped end is returned as it is
      {11, 0.4, 3.6, true, true, true, 3.6}, {10, 0.4, 3.6, true, true, true, 4},  // the end reached by interpolation
                                                                                   // is rounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " -> " << c.low2 << ".." << c.high2 << " round " << c.round
                                    << " clamp " << c.clampLow << c.clampHigh);
    EXPECT_DOUBLE_EQ(MathUtils::map(c.value, 0, 10, c.low2, c.high2, c.round, c.clampLow, c.clampHigh), c.expected);
  }
}

TEST(MathUtils, RoundToDecimalsRoundsHalvesUpAlsoBelowZero) {
  struct Case {
    // Halves go towards positive infinity: -1.25 is scaled to -12.5, rounded to -12 and becomes
    // -1.2. Negative decimals round to the left of the point, so -2 turns 1234.5 into 12.345, then
    // 12, then 1200. The halves used here are exact in binary, so they are real ties.
    double value, decimals, expected;
  } cases[] = {
      {1.25, 1, 1.3}, {-1.25, 1, -1.2},   {-2.5, 0, -2},    {2.5, 0, 3},
      {-2.51, 0, -3}, {1234.5, -2, 1200}, {0.125, 2, 0.13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_DOUBLE_EQ(MathUtils::round(c.value, c.decimals), c.expected);
  }
}

TEST(MathUtils, AngleConversions) {
  EXPECT_DOUBLE_EQ(MathUtils::radiansToDegrees(std::numbers::pi), 180);
  EXPECT_DOUBLE_EQ(MathUtils::radiansToDegrees(-std::numbers::pi / 2), -90);
  EXPECT_DOUBLE_EQ(MathUtils::degreesToRadians(90), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(MathUtils::degreesToRadians(MathUtils::radiansToDegrees(1.234)), 1.234);
}

// --- random draws, on the run's seeded generator --------------------------------------------------

class RandomTest : public vantor_test::PlayerTest {
 protected:
  // How often each outcome came up in `draws` calls of draw.
  template <class Draw>
  static std::map<double, int> tally(int draws, Draw draw) {
    // The keys are doubles so that integers, booleans and fractions can share one tally, with true
    // counted under 1 and false under 0. The map is sorted, so its first and last keys are the
    // smallest and largest outcomes.
    std::map<double, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[draw()];
    return counts;
  }
};

TEST_F(RandomTest, RandomIntegersCoverTheRangeEvenly) {
  struct Case {
    int32_t low, high;
  } cases[] = {{0, 4}, {-3, 3}, {1, 2}, {-7, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    // Both ends belong to the range, so 0..4 has five values.
    const int values = c.high - c.low + 1;
    const int perValue = 4000;
    const auto counts = tally(perValue * values, [&] { return MathUtil::getRandomIntInRange(c.low, c.high); });
    // This has to stop the test on failure, since the first and last keys are read next. With the
    // right number of whole values between the right ends, none can be missing.
    ASSERT_EQ(counts.size(), static_cast<size_t>(values));
    EXPECT_EQ(counts.begin()->first, c.low);
    EXPECT_EQ(counts.rbegin()->first, c.high);
    for (const auto& [value, count] : counts) {
      SCOPED_TRACE(value);
      // The spread of a count is below 60 for these ranges, so the allowed 400 leaves ample room
      // for chance but not for a value favoured by a tenth.
      EXPECT_NEAR(count, perValue, perValue / 10);
    }
  }
}

TEST_F(RandomTest, ARandomIntegerInAOneValueRangeIsThatValue) {
  for (int32_t value : {0, 7, -4}) {
    for (int i = 0; i < 200; ++i) ASSERT_EQ(MathUtil::getRandomIntInRange(value, value), value);
  }
}

TEST_F(RandomTest, RandomBooleansComeUpHalfAndHalf) {
  const auto counts = tally(10000, [] { return MathUtil::getRandomBoolean(); });
  // The at call throws if an outcome never came up, which fails the test as well.
  EXPECT_NEAR(counts.at(1), 5000, 500);
  EXPECT_NEAR(counts.at(0), 5000, 500);
}

TEST_F(RandomTest, RandomNumbersStayInTheHalfOpenRange) {
  double sum = 0;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) {
    const double value = MathUtil::getRandomNumberInRange(2, 5);
    ASSERT_GE(value, 2);
    ASSERT_LT(value, 5);
    sum += value;
  }
  // The middle of 2..5 is 3.5. Staying within the bounds alone would not reveal draws that crowd
  // towards one end.
  EXPECT_NEAR(sum / draws, 3.5, 0.1);
  // An empty range gives its lower end, the one case where the upper bound itself is returned.
  EXPECT_EQ(MathUtil::getRandomNumberInRange(5, 5), 5);
}

TEST_F(RandomTest, ARandomArgumentIsEachArgumentEquallyOften) {
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(testing::Message() << n << " arguments");
    const int perArgument = 4000;
    std::map<double, int> counts;
    for (int i = 0; i < perArgument * n; ++i) {
      // The number of arguments is fixed at compile time, so each n needs its own call. Each
      // argument equals its position, so the picked number tells which one was chosen.
      const flash::Value picked = n == 2   ? MathUtil::getRandomArgument(0, 1)
                                  : n == 3 ? MathUtil::getRandomArgument(0, 1, 2)
                                           : MathUtil::getRandomArgument(0, 1, 2, 3, 4);
      ++counts[picked.toNumber()];
    }
    ASSERT_EQ(counts.size(), static_cast<size_t>(n));
    for (const auto& [argument, count] : counts) {
      SCOPED_TRACE(testing::Message() << "argument " << argument);
      EXPECT_NEAR(count, perArgument, perArgument / 10);
    }
  }
}

TEST_F(RandomTest, ARandomArgumentOfAnyKindComesBackAsItIs) {
  EXPECT_TRUE(MathUtil::getRandomArgument().isUndefined());
  for (int i = 0; i < 50; ++i) ASSERT_EQ(MathUtil::getRandomArgument("only").toString(), "only");

  const auto object = flash::create<flash::Object>();
  bool seen[3] = {};
  for (int i = 0; i < 300; ++i) {
    // The three arguments differ in kind, and the checks below insist on it: the text must not
    // come back as the number 1, and the object must be the same one, not a copy.
    const flash::Value picked = MathUtil::getRandomArgument(flash::null, "1", object);
    if (picked.isNull())
      seen[0] = true;
    else if (picked.isString() && picked.string() == "1")
      seen[1] = true;
    else if (picked.isObject() && picked.object() == object)
      seen[2] = true;
    else
      FAIL() << "not one of the arguments: " << picked.toString();
  }
  // With 300 draws, missing one of three equally likely arguments is practically impossible, so a
  // false entry here means that it cannot be picked.
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(RandomTest, RandomRange) {
  for (int i = 0; i < 2000; ++i) {
    const double value = MathUtils::randomRange(-1, 3);
    ASSERT_GE(value, -1);
    ASSERT_LT(value, 3);
  }
  // Rounded, the two ends cover half a unit each: they come up half as often as the others.
  const int inner = 4000;
  // The 40000 draws spread over ten units of width give 4000 per unit. The value 3 collects
  // everything from 2.5 to 3.5, but 0 only what lies below 0.5, so 0 and 10 expect 2000 each. That
  // makes eleven outcomes from ten units.
  const auto counts = tally(inner * 10, [] { return MathUtils::randomRange(0, 10, true); });
  ASSERT_EQ(counts.size(), 11u);
  EXPECT_EQ(counts.begin()->first, 0);
  EXPECT_EQ(counts.rbegin()->first, 10);
  for (const auto& [value, count] : counts) {
    SCOPED_TRACE(value);
    // The keys are doubles, so this confirms that the rounded draws really are whole numbers.
    EXPECT_EQ(value, std::floor(value));
    const int expected = value == 0 || value == 10 ? inner / 2 : inner;
    EXPECT_NEAR(count, expected, expected / 10);
  }
}

}  // namespace
