// What an ease that overshoots writes through the properties' setters, and how it shows: a height tweened
// past 0 is ignored below 0 and ends on 0, an alpha past 0 or 1 is kept as written and drawn as if it
// were within them; a thin line's width lengthens it without thickening it; and a tween's handle kept
// after it ended can be killed harmlessly.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "MovieFixture.h"
#include "flash/display/Sprite.h"
#include "player/Renderer.h"
#include "tween/Easing.h"
#include "tween/TweenLite.h"

namespace {

using com::greensock::TweenLite;
using flash::display::Sprite;
namespace easing = com::greensock::easing;

// A thread 100 high drawn down from its origin, and a line 100 long along +x, 4 thick.
const char* const kSymbols = R"([
  {"class": "test.Thread", "base": "Sprite", "shapes": [{"type": "rect", "x": -2, "y": 0, "w": 4, "h": 100, "fill": "#f00"}]},
  {"class": "test.Line", "base": "Sprite", "shapes": [{"type": "rect", "x": 0, "y": -2, "w": 100, "h": 4, "fill": "#00f"}]}
])";

class EasedOvershootTest : public moviefixture::MovieTest {
 protected:
  void SetUp() override {
    load(kSymbols, 100, 100);
    player->tick();
  }
  void TearDown() override {
    renderer.reset();
    MovieTest::TearDown();
  }
  uint32_t pixel(int32_t x, int32_t y) {
    if (!renderer) renderer.emplace(player->runtime(), 100, 100);
    renderer->render(stage());
    return renderer->pixel(x, y);
  }

  std::optional<player::Renderer> renderer;
};

TEST_F(EasedOvershootTest, AHeightEasedPastZeroStaysAtOrAboveItAndEndsOnZero) {
  const auto thread = make<Sprite>("test.Thread");
  stage().addChild(thread);
  thread->setHeight(550);
  bool completed = false;
  TweenLite::to(thread, 0.9, {.to = {{"height", 0}}, .ease = easing::Back::easeInOut, .onComplete = [&] { completed = true; }});
  double lowest = 550, highest = 0;
  std::vector<double> heights;
  for (int i = 0; i < 30; ++i) {
    player->tick();
    heights.push_back(thread->height());
    lowest = std::min(lowest, thread->height());
    highest = std::max(highest, thread->height());
  }
  EXPECT_TRUE(completed);
  EXPECT_GE(lowest, 0);
  EXPECT_GT(highest, 550) << "the ease backs away first";
  EXPECT_EQ(thread->height(), 0);
  // The overshoot below 0 was left out: the height held before the end.
  EXPECT_EQ(heights[heights.size() - 2], heights[heights.size() - 3]);
  // From 0 it takes a height again.
  thread->setHeight(550);
  EXPECT_NEAR(thread->height(), 550, 0.05);
  EXPECT_EQ(thread->width(), 4);
}

TEST_F(EasedOvershootTest, AnAlphaPastItsRangeIsKeptAndDrawnWithinIt) {
  const auto thread = make<Sprite>("test.Thread");
  thread->setX(50);
  stage().addChild(thread);
  const uint32_t full = pixel(50, 50);
  ASSERT_NE(full, 0xffffffffu);
  const uint32_t empty = [&] {
    thread->setVisible(false);
    const uint32_t p = pixel(50, 50);
    thread->setVisible(true);
    return p;
  }();
  const struct {
    double alpha;
    bool drawnWhole;  // else not drawn
  } cases[] = {{1.09, true}, {1, true}, {0, false}, {-0.1, false}};
  for (const auto& c : cases) {
    thread->setAlpha(c.alpha);
    EXPECT_EQ(thread->alpha(), c.alpha);
    EXPECT_EQ(pixel(50, 50), c.drawnWhole ? full : empty) << c.alpha;
  }
}

TEST_F(EasedOvershootTest, AWidthLengthensALineWithoutThickeningIt) {
  const auto line = make<Sprite>("test.Line");
  stage().addChild(line);
  for (double length : {300.0, 12.5, 0.0, 100.0, 1000.0}) {
    line->setRotation(0);
    line->setWidth(length);
    EXPECT_EQ(line->width(), length);
    EXPECT_EQ(line->height(), 4) << length;
    line->setRotation(90);
    EXPECT_NEAR(line->height(), length, 0.05) << "turned, it runs its length down";
  }
}

TEST_F(EasedOvershootTest, KillingATweenThatHasEndedDoesNothing) {
  const auto thread = make<Sprite>("test.Thread");
  stage().addChild(thread);
  int completions = 0;
  const auto ended = TweenLite::to(thread, 0.1, {.to = {{"x", 10}}, .onComplete = [&] { ++completions; }});
  player->run(5);
  ASSERT_EQ(completions, 1);
  const auto later = TweenLite::to(thread, 0.5, {.to = {{"x", 50}}});
  ended->kill();
  ended->kill();
  player->run(20);
  EXPECT_EQ(thread->x(), 50) << "the newer tween of the target ran on";
  EXPECT_EQ(completions, 1);
  later->kill();
}

}  // namespace
