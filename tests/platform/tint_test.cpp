// Tints: the tint plug-in's "tint" and "colorTransform" end values on a clip's colour transform, and the
// authoring tool's Color with its tint.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "flash/Object.h"
#include "flash/Value.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/geom/ColorTransform.h"
#include "tween/Color.h"
#include "tween/Easing.h"
#include "tween/TintPlugin.h"
#include "tween/TweenLite.h"
#include "tween/TweenMax.h"

namespace {

using com::greensock::TweenLite;
using com::greensock::TweenMax;
using com::greensock::Vars;
using com::greensock::plugins::TintPlugin;
using flash::geom::ColorTransform;
namespace easing = com::greensock::easing;

// A {tint, tintAmount} record as the game writes one; a null amount leaves it out.
flash::Value record(flash::Value tint, flash::Value amount = flash::undefined) {
  auto r = flash::create<flash::Object>();
  r->setProperty("tint", tint);
  if (!amount.isUndefined()) r->setProperty("tintAmount", amount);
  return r;
}

// The eight fields, for comparing transforms whole.
std::vector<double> fields(const ColorTransform& c) {
  return {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
          c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
}

// A clip at alpha 0.6 already tinted half way to red, with an alpha offset, tweened on the virtual
// clock (tick N of the run at (N - 1) / 30 s).
class TintTest : public vantor_test::PlayerTest {
 protected:
  TintTest() {
    TintPlugin::activate();
    clip->setColorTransform(start);
  }

  double seconds() { return runtime().now() / 1000; }
  void runUntil(double time) {
    while (seconds() < time) player.tick();
  }
  ColorTransform colour() { return clip->transform().colorTransform(); }

  const ColorTransform start{0.5, 0.5, 0.5, 0.6, 127.5, 0, 0, 20};
  std::shared_ptr<flash::display::Sprite> clip = flash::create<flash::display::Sprite>();
};

// Each way of giving the tint, tweened linearly over 0.5 s: half way every multiplier and offset is half
// way from the start to the tint's, the alpha the clip's own; at the end exactly the tint's.
TEST_F(TintTest, TweensTheWholeColourTransformToTheTint) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, flash::Value>> to;
    ColorTransform tint;  // alpha multiplier 0.6: kept
  };
  const Case cases[] = {
      {"a colour", {{"tint", 0xFF8000}}, {0, 0, 0, 0.6, 255, 128, 0, 0}},
      {"null: no tint", {{"tint", flash::null}}, {1, 1, 1, 0.6, 0, 0, 0, 0}},
      {"a colour at an amount",
       {{"colorTransform", record(0xFFFFFF, 0.8)}},
       {1 - 0.8, 1 - 0.8, 1 - 0.8, 0.6, 204, 204, 204, 0}},
      {"the night panel's blue at 0.3",
       {{"colorTransform", record(6767, 0.3)}},
       {0.7, 0.7, 0.7, 0.6, 0, 26 * 0.3, 111 * 0.3, 0}},
      {"a colour without an amount: all of it", {{"colorTransform", record(0x00FF00)}}, {0, 0, 0, 0.6, 0, 255, 0, 0}},
      {"a null colour at an amount: no tint",
       {{"colorTransform", record(flash::null, 0.5)}},
       {1, 1, 1, 0.6, 0, 0, 0, 0}},
      {"both, the record last: the record wins",
       {{"tint", 0xFFFFFF}, {"colorTransform", record(0xFFFFFF, 0)}},
       {1, 1, 1, 0.6, 0, 0, 0, 0}},
      {"both, the record first: the record wins",
       {{"colorTransform", record(0x0000FF, 1)}, {"tint", 0xFF0000}},
       {0, 0, 0, 0.6, 0, 0, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clip->setColorTransform(start);
    int done = 0;
    const double made = seconds();
    TweenMax::to(clip, 0.5, {.to = c.to, .ease = easing::Linear::easeNone, .onComplete = [&] { ++done; }});
    runUntil(made + 0.25);
    const double ratio = (seconds() - made) / 0.5;
    const std::vector<double> from = fields(start), to = fields(c.tint);
    const std::vector<double> halfway = fields(colour());
    for (size_t i = 0; i < from.size(); ++i) EXPECT_NEAR(halfway[i], from[i] + (to[i] - from[i]) * ratio, 1e-9) << i;
    runUntil(made + 0.6);
    EXPECT_EQ(fields(colour()), to);
    EXPECT_EQ(done, 1);
  }
}

// The owl game's flash: the caught clip turns white, and when that ends `tintBack` turns it back to
// its own colours.
TEST_F(TintTest, FlashToWhiteAndBack) {
  clip->setColorTransform({});
  clip->setAlpha(0.8);
  std::vector<std::vector<double>> ends;
  TweenMax::to(clip, 0.1, {.to = {{"tint", 0xFFFFFF}, {"colorTransform", record(0xFFFFFF, 1)}}, .onComplete = [&] {
                             ends.push_back(fields(colour()));
                             TweenMax::to(clip, 0.1,
                                          {.to = {{"tint", 0xFFFFFF}, {"colorTransform", record(0xFFFFFF, 0)}},
                                           .onComplete = [&] { ends.push_back(fields(colour())); }});
                           }});
  runUntil(0.3);
  EXPECT_EQ(ends, (std::vector<std::vector<double>>{{0, 0, 0, 0.8, 255, 255, 255, 0}, {1, 1, 1, 0.8, 0, 0, 0, 0}}));
  EXPECT_TRUE(colour().equals(ColorTransform(1, 1, 1, 0.8)));
}

// The plug-in writes the alpha the clip has at each write, so a tween of the alpha runs alongside.
TEST_F(TintTest, AlphaTweenedAlongsideIsKept) {
  TweenLite::to(clip, 0.5, {.to = {{"alpha", 0}}, .ease = easing::Linear::easeNone});
  TweenMax::to(clip, 0.5, {.to = {{"tint", 0xFFFFFF}}});
  runUntil(0.25);
  EXPECT_NEAR(clip->alpha(), 0.6 * (1 - seconds() / 0.5), 1e-9);
  runUntil(0.6);
  EXPECT_EQ(clip->alpha(), 0);
  EXPECT_EQ(fields(colour()), (std::vector<double>{0, 0, 0, 0, 255, 255, 255, 0}));
}

// "tint" and "colorTransform" both write the colour transform: a starting tween of one takes it over from
// a running tween of the other, which then never completes.
TEST_F(TintTest, StartingTweenOfEitherNameTakesTheTintOver) {
  int doneFirst = 0;
  TweenMax::to(clip, 1, {.to = {{"tint", 0xFF0000}}, .onComplete = [&] { ++doneFirst; }});
  runUntil(0.3);
  TweenMax::to(clip, 0.2, {.to = {{"colorTransform", record(0x0000FF, 0.5)}}});
  runUntil(1.5);
  EXPECT_EQ(fields(colour()), (std::vector<double>{0.5, 0.5, 0.5, 0.6, 0, 0, 127.5, 0}));
  EXPECT_EQ(doneFirst, 0);
}

// A "colorTransform" that is not a tint record: the error is reported when the tween starts, once, and
// the tween ends there without a write; a zero-length tween throws it to its caller.
TEST_F(TintTest, BadRecordIsReportedOnceAndEndsTheTween) {
  auto withRed = flash::create<flash::Object>();
  withRed->setProperty("tint", 0xFFFFFF);
  withRed->setProperty("redMultiplier", 2);
  struct Case {
    const char* name;
    flash::Value end;
    std::string message;
  };
  const Case cases[] = {
      {"a number", 0xFFFFFF, "colorTransform takes a record of tint and tintAmount, not 16777215"},
      {"a colour transform", flash::create<ColorTransform>(),
       "colorTransform takes a record of tint and tintAmount, not (redMultiplier=1, greenMultiplier=1, "
       "blueMultiplier=1, alphaMultiplier=1, redOffset=0, greenOffset=0, blueOffset=0, alphaOffset=0)"},
      {"another field", withRed, "colorTransform takes tint and tintAmount, not redMultiplier"},
      {"an amount that is no number", record(0xFFFFFF, "lots"), "tintAmount is a number from 0 to 1, not lots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uncaught.clear();
    clip->setColorTransform(start);
    clip->setX(0);
    int done = 0;
    TweenMax::to(clip, 0.5, {.to = {{"x", 100}, {"colorTransform", c.end}}, .onComplete = [&] { ++done; }});
    runUntil(seconds() + 1);
    ASSERT_EQ(uncaught.size(), 1u);
    ASSERT_NE(errorOf(uncaught[0]), nullptr);
    EXPECT_EQ(errorOf(uncaught[0])->className(), "ArgumentError");
    EXPECT_EQ(errorOf(uncaught[0])->message, c.message);
    EXPECT_EQ(clip->x(), 0);
    EXPECT_EQ(fields(colour()), fields(start));
    EXPECT_EQ(done, 0);

    EXPECT_THROW(TweenMax::to(clip, 0, {.to = {{"colorTransform", c.end}}}), flash::errors::ArgumentError);
    EXPECT_EQ(fields(colour()), fields(start));
  }
}

TEST(Color, SetTintGivesTheColourAtTheAmountInWholeOffsets) {
  struct Case {
    uint32_t colour;
    double amount;
    double offsets[3];
  };
  const Case cases[] = {
      {6767, 0.8, {0, 21, 89}},  // 0, 20.8, 88.8
      {6767, 0.3, {0, 8, 33}},   // 0, 7.8, 33.3
      {0xFFFFFF, 0.5, {128, 128, 128}}, {0xFF0000, 1, {255, 0, 0}}, {0x804020, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour) + " at " + std::to_string(c.amount));
    fl::motion::Color color(1, 1, 1, 0.5, 0, 0, 0, 3);
    color.setTint(c.colour, c.amount);
    EXPECT_EQ(fields(color), (std::vector<double>{1 - c.amount, 1 - c.amount, 1 - c.amount, 0.5, c.offsets[0],
                                                  c.offsets[1], c.offsets[2], 3}));
  }
  EXPECT_EQ(fl::motion::Color().className(), "fl.motion.Color");
}

}  // namespace
