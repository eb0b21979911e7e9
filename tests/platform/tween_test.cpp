// The tweening facades: when tweens read and write, how a starting tween takes properties over, kills,
// completions, the eases and the plug-ins.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "flash/Value.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "tween/Easing.h"
#include "tween/TweenLite.h"
#include "tween/TweenMax.h"
#include "tween/TweenPlugin.h"
#include "tween/Tweensy.h"

namespace {

using com::flashdynamix::motion::EndValues;
using com::flashdynamix::motion::Tweensy;
using com::flashdynamix::motion::TweensyGroup;
using com::greensock::TweenLite;
using com::greensock::TweenMax;
using com::greensock::Vars;
using com::greensock::plugins::TweenPlugin;
namespace easing = com::greensock::easing;

constexpr double frame = 1.0 / 30;

// A sprite that records every write by name, with a property of its own (as game classes have, like
// the tree's firstpartY).
class Recorder : public flash::display::Sprite {
  FLASH_CLASS("vantor_test.Recorder")

 public:
  struct Write {
    std::string name;
    double value;
  };

  flash::Value getProperty(std::string_view name) const override {
    if (name == "level") return level;
    return Sprite::getProperty(name);
  }
  void setProperty(std::string_view name, const flash::Value& value) override {
    writes.push_back({std::string(name), value.toNumber()});
    if (name == "level") {
      level = value.toNumber();
    } else {
      Sprite::setProperty(name, value);
    }
  }

  int count(std::string_view name) const {
    int n = 0;
    for (const Write& w : writes) n += w.name == name;
    return n;
  }

  double level = 0;
  double shade = 0;  // reached only through the test plug-in
  std::vector<Write> writes;
};

class TweenTest : public vantor_test::PlayerTest {
 protected:
  // One tick; the target's writes are those of this tick.
  void tick() {
    sprite->writes.clear();
    other->writes.clear();
    player.tick();
  }
  double seconds() { return runtime().now() / 1000; }
  // Ticks until the clock reaches the time (in seconds from the run's start).
  void runUntil(double time) {
    while (seconds() < time) tick();
  }
  std::function<void()> counts(int& n) {
    return [&n] { ++n; };
  }

  std::shared_ptr<Recorder> sprite = flash::create<Recorder>();
  std::shared_ptr<Recorder> other = flash::create<Recorder>();
};

double quadOut(double p) { return 1 - (1 - p) * (1 - p); }
double quintOut(double p) { return std::pow(p - 1, 5) + 1; }

// --- the life of a tween, through each facade ------------------------------------------------------

using Start = std::function<std::shared_ptr<tween::Tween>(const std::shared_ptr<Recorder>&, EndValues, double duration,
                                                          double delay, std::function<void()> update,
                                                          std::function<void()> done)>;
struct Facade {
  const char* name;
  double (*defaultEase)(double);
  Start start;
};

const Facade facades[] = {
    {"TweenLite", quadOut,
     [](const auto& target, EndValues to, double duration, double delay, auto update, auto done) {
       return TweenLite::to(target, duration,
                            {.to = std::move(to), .delay = delay, .onUpdate = update, .onComplete = done});
     }},
    {"TweenMax", quadOut,
     [](const auto& target, EndValues to, double duration, double delay, auto update, auto done) {
       return TweenMax::to(target, duration,
                           {.to = std::move(to), .delay = delay, .onUpdate = update, .onComplete = done});
     }},
    {"Tweensy", quintOut,
     [](const auto& target, EndValues to, double duration, double delay, auto update, auto done) {
       return Tweensy::to(target, std::move(to), duration, nullptr, delay, update, done);
     }},
    {"TweensyGroup", quintOut,
     [](const auto& target, EndValues to, double duration, double delay, auto update, auto done) {
       return flash::create<TweensyGroup>()->to(target, std::move(to), duration, nullptr, delay, update, done);
     }},
};

class TweenLifeTest : public TweenTest, public ::testing::WithParamInterface<Facade> {};

// A 0.5 s tween after a 0.25 s delay, of a display property and a game class's own: nothing during the
// delay, start values read when it starts (not when it was made), the default ease on the runtime clock,
// the end values exactly, then the update and the completion once.
TEST_P(TweenLifeTest, DelayStartValuesEaseEndAndCompletion) {
  const Facade& facade = GetParam();
  sprite->setX(10);
  sprite->level = 3;
  std::vector<size_t> updates;  // the writes made in the tick when each update ran
  std::vector<double> completions;
  facade.start(
      sprite, {{"x", 100}, {"level", 20}}, 0.5, 0.25, [&] { updates.push_back(sprite->writes.size()); },
      [&] { completions.push_back(seconds()); });

  while (seconds() < 1.0) {
    updates.clear();
    tick();
    const double t = seconds();
    SCOPED_TRACE("t = " + std::to_string(t));
    if (t < 0.25) {
      EXPECT_TRUE(sprite->writes.empty());
      EXPECT_TRUE(updates.empty());
      if (t > 0.1) {  // changed during the delay: the tween starts from these
        sprite->setX(40);
        sprite->level = -5;
      }
    } else if (t < 0.75) {
      const double eased = facade.defaultEase((t - 0.25) / 0.5);
      ASSERT_EQ(sprite->writes.size(), 2u);
      EXPECT_EQ(sprite->writes[0].name, "x");
      EXPECT_NEAR(sprite->writes[0].value, 40 + 60 * eased, 1e-9);
      EXPECT_EQ(sprite->writes[1].name, "level");
      EXPECT_NEAR(sprite->writes[1].value, -5 + 25 * eased, 1e-9);
      EXPECT_EQ(updates, std::vector<size_t>{2});
      EXPECT_TRUE(completions.empty());
    } else if (t < 0.75 + frame) {
      ASSERT_EQ(sprite->writes.size(), 2u);
      EXPECT_EQ(sprite->writes[0].value, 100);
      EXPECT_EQ(sprite->writes[1].value, 20);
      EXPECT_EQ(updates, std::vector<size_t>{2});
      EXPECT_EQ(completions, std::vector<double>{t});
    } else {
      EXPECT_TRUE(sprite->writes.empty());
      EXPECT_TRUE(updates.empty());
    }
  }
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(sprite->x(), 100);
  EXPECT_EQ(sprite->level, 20);
}

INSTANTIATE_TEST_SUITE_P(Facades, TweenLifeTest, ::testing::ValuesIn(facades),
                         [](const auto& facade) { return std::string(facade.param.name); });

TEST_F(TweenTest, LastWriteIsTheEndValueEvenWhereTheSumWouldMissIt) {
  sprite->level = 3;
  TweenLite::to(sprite, 0.2, {.to = {{"level", 0.1}}, .ease = easing::Linear::easeNone});
  runUntil(0.25);
  EXPECT_EQ(sprite->level, 0.1);  // 3 + (0.1 - 3) * 1 is 0.10000000000000009
}

TEST_F(TweenTest, UseFramesCountsTicks) {
  struct Case {
    double delay;
    std::vector<std::vector<double>> xByTick;  // the writes of x in each tick after the one it was made in
  };
  const Case cases[] = {
      {0, {{25}, {50}, {75}, {100}, {}}},
      {2, {{}, {0}, {25}, {50}, {75}, {100}, {}}},  // starts from where it is when the delay ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    sprite->setX(0);
    int done = 0;
    TweenLite::to(sprite, 4,
                  {.to = {{"x", 100}},
                   .delay = c.delay,
                   .ease = easing::Linear::easeNone,
                   .useFrames = true,
                   .onComplete = counts(done)});
    for (size_t i = 0; i < c.xByTick.size(); ++i) {
      tick();
      std::vector<double> xs;
      for (const auto& w : sprite->writes) xs.push_back(w.value);
      EXPECT_EQ(xs, c.xByTick[i]) << "tick " << i + 1;
      EXPECT_EQ(done, i + 2 >= c.xByTick.size() ? 1 : 0) << "tick " << i + 1;
    }
  }
}

// --- a starting tween takes its properties over --------------------------------------------------------

TEST_F(TweenTest, StartingTweenTakesOverItsPropertiesWhenItStartsNotBefore) {
  int doneA = 0, doneB = 0, doneOther = 0;
  // b is made first, so in the tick it starts it takes x before a writes (made the other way round, a
  // writes x once more in that tick and b starts from there).
  TweenLite::to(sprite, 0.5, {.to = {{"x", 500}}, .delay = 0.49, .onComplete = counts(doneB)});
  TweenLite::to(sprite, 1, {.to = {{"x", 100}, {"y", 100}}, .onComplete = counts(doneA)});
  TweenLite::to(other, 1, {.to = {{"x", 100}}, .onComplete = counts(doneOther)});

  while (seconds() < 0.99) {
    const double xBefore = sprite->x();
    tick();
    const double t = seconds();
    SCOPED_TRACE("t = " + std::to_string(t));
    EXPECT_EQ(sprite->count("x"), 1);  // one tween writes x: the first, then the second
    EXPECT_EQ(sprite->count("y"), 1);  // the first keeps y
    EXPECT_EQ(other->count("x"), 1);   // another target's tween is not touched
    if (t >= 0.49 && t < 0.49 + frame) {
      EXPECT_NEAR(sprite->x(), xBefore + (500 - xBefore) * quadOut((t - 0.49) / 0.5), 1e-9);
    }
  }
  runUntil(1.2);
  EXPECT_EQ(sprite->x(), 500);
  EXPECT_EQ(sprite->y(), 100);
  EXPECT_EQ(doneA, 1);  // it still had y
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(doneOther, 1);
}

TEST_F(TweenTest, TweenLeftWithoutPropertiesIsKilledAndNeverCompletes) {
  int doneA = 0, doneB = 0;
  TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .onComplete = counts(doneA)});
  runUntil(0.3);
  TweenMax::to(sprite, 0.3, {.to = {{"x", -50}}, .onComplete = counts(doneB)});
  tick();  // the first tween's last write, then the second's first
  while (seconds() < 1.5) {
    tick();
    EXPECT_LE(sprite->count("x"), 1);
  }
  EXPECT_EQ(sprite->x(), -50);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 1);
}

TEST_F(TweenTest, TweenInItsDelayKeepsItsPropertiesUntilItStarts) {
  // b takes x from a when it starts; c, still waiting then, keeps x and takes it from b in turn.
  int doneA = 0, doneB = 0, doneC = 0;
  TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .onComplete = counts(doneA)});
  TweenLite::to(sprite, 1, {.to = {{"x", 200}}, .delay = 0.2, .onComplete = counts(doneB)});
  TweenLite::to(sprite, 0.2, {.to = {{"x", 300}}, .delay = 0.5, .onComplete = counts(doneC)});
  runUntil(1.5);
  EXPECT_EQ(sprite->x(), 300);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 0);
  EXPECT_EQ(doneC, 1);
}

// A starting tween ends the running tweens of its target that it leaves with nothing, and only those, in the
// order they were made, whatever order it names its properties in; a running tween that animates nothing
// (one made for its completion alone) has nothing to keep. Each tween here lets go of its completion when it
// ends, which the log records.
TEST_F(TweenTest, StartingTweenEndsTheTweensItLeavesWithNothingInTheOrderTheyWereMade) {
  struct LetGo {
    vantor_test::Log& log;
    std::string name;
    ~LetGo() { log.push_back(name); }
  };
  struct Case {
    std::vector<std::string> newest;  // the properties of the tween that starts last
    vantor_test::Log ended;
  };
  const std::vector<Case> cases{
      {{"scaleX", "y", "x"}, {"a", "c", "bare"}},
      {{"y", "alpha", "x"}, {"a", "b", "bare"}},
      {{"alpha"}, {"bare"}},
      {{"alpha", "y"}, {"b", "bare"}},
      {{}, {"bare"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.newest));
    auto target = flash::create<Recorder>();
    vantor_test::Log ended;
    std::vector<std::string> completed;
    const auto make = [&](const std::string& name, std::vector<std::string> names, double delay) {
      Vars vars{.delay = delay};
      for (const std::string& property : names) vars.to.emplace_back(property, 50);
      auto letGo = std::make_shared<LetGo>(ended, name);
      vars.onComplete = [&completed, name, letGo] { completed.push_back(name); };
      TweenLite::to(target, 1, std::move(vars));
    };
    // All four start in the same tick, in this order (the bare one last: any start after its own ends it).
    make("a", {"x"}, 0);
    make("b", {"y", "alpha"}, 0);
    make("c", {"scaleX"}, 0);
    make("bare", {}, 0);
    make("newest", c.newest, 0.5);
    const double made = seconds();
    runUntil(made + 0.45);
    EXPECT_TRUE(ended.empty());
    runUntil(made + 0.55);
    EXPECT_EQ(ended, c.ended);
    runUntil(made + 2);
    for (const std::string_view name : {"a", "b", "c", "bare"}) {
      const bool wasEnded = std::count(c.ended.begin(), c.ended.end(), name) > 0;
      EXPECT_EQ(std::count(completed.begin(), completed.end(), name), wasEnded ? 0 : 1) << name;
    }
  }
}

// Takeovers one after another: each start takes a property from whichever running tween had it last, not from
// the one that first had it, nor from one that had it and lost it.
TEST_F(TweenTest, EachStartTakesAPropertyFromTheTweenThatHadItLast) {
  std::vector<std::string> completed;
  const auto make = [&](const char* name, std::vector<std::pair<std::string, flash::Value>> to, double delay) {
    TweenLite::to(sprite, 1, {.to = std::move(to), .delay = delay, .onComplete = [&completed, name] {
                                completed.push_back(name);
                              }});
  };
  make("a", {{"x", 10}, {"y", 10}}, 0);       // x and y
  make("b", {{"y", 20}}, 0.1);                // takes y from a
  make("c", {{"x", 30}}, 0.2);                // takes x from a, which ends
  make("d", {{"y", 40}, {"alpha", 0}}, 0.3);  // takes y from b, which ends
  make("e", {{"alpha", 0.5}}, 0.4);           // takes alpha from d, which keeps y
  runUntil(3);
  EXPECT_EQ(completed, (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_EQ(sprite->x(), 30);
  EXPECT_EQ(sprite->y(), 40);
  EXPECT_EQ(sprite->alpha(), 0.5);
}

// --- kills ----------------------------------------------------------------------------------------------

TEST_F(TweenTest, KilledTweenStopsWhereItIsAndNeverCompletes) {
  struct Case {
    const char* name;
    double delay;
    bool byTarget;  // killTweensOf rather than kill
  };
  const Case cases[] = {
      {"kill in the delay", 0.5, false},
      {"kill while running", 0, false},
      {"killTweensOf in the delay", 0.5, true},
      {"killTweensOf while running", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite->setX(0);
    int done = 0;
    auto tween = TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .delay = c.delay, .onComplete = counts(done)});
    for (int i = 0; i < 6; ++i) tick();
    const double x = sprite->x();
    EXPECT_EQ(x != 0, c.delay == 0);
    if (c.byTarget) {
      TweenLite::killTweensOf(sprite);
    } else {
      tween->kill();
    }
    for (int i = 0; i < 60; ++i) {
      tick();
      EXPECT_TRUE(sprite->writes.empty());
    }
    EXPECT_EQ(sprite->x(), x);
    EXPECT_EQ(done, 0);
  }
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTargetsGreensockTweens) {
  int doneX = 0, doneY = 0, doneAlpha = 0, doneOther = 0;
  TweenLite::to(sprite, 0.5, {.to = {{"x", 100}}, .onComplete = counts(doneX)});
  TweenMax::to(sprite, 0.5, {.to = {{"y", 100}}, .onComplete = counts(doneY)});
  Tweensy::to(sprite, {{"alpha", 0.5}}, 0.5, nullptr, 0, nullptr, counts(doneAlpha));
  TweenLite::to(other, 0.5, {.to = {{"x", 100}}, .onComplete = counts(doneOther)});
  tick();
  TweenLite::killTweensOf(sprite);
  runUntil(1);
  EXPECT_EQ(doneX, 0);
  EXPECT_EQ(doneY, 0);
  EXPECT_EQ(doneAlpha, 1);  // Tweensy's tweens are not TweenLite's to kill
  EXPECT_EQ(doneOther, 1);
  EXPECT_EQ(sprite->alpha(), 0.5);
  EXPECT_EQ(other->x(), 100);
}

// A target that is not there (a key never picked up, say) has no tweens: killing them does nothing.
TEST_F(TweenTest, KillTweensOfNullDoesNothing) {
  int done = 0;
  TweenLite::to(sprite, 0.5, {.to = {{"x", 100}}, .onComplete = counts(done)});
  TweenLite::killTweensOf(nullptr);
  TweenMax::killTweensOf(nullptr);
  TweenLite::killTweensOf(nullptr, true);
  runUntil(1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillTweensOfWithCompleteEndsThemAtOnce) {
  sprite->setX(0);
  sprite->level = 8;
  TweenLite::to(sprite, 1,
                {.to = {{"x", 100}}, .onComplete = [&] { log.push_back("x " + flash::numberToString(sprite->x())); }});
  TweenLite::to(sprite, 1, {.to = {{"level", 50}}, .delay = 2, .onComplete = [&] { log.push_back("level"); }});
  for (int i = 0; i < 5; ++i) tick();

  TweenLite::killTweensOf(sprite, true);
  EXPECT_EQ(log, (vantor_test::Log{"x 100", "level"}));  // in the order they were made
  EXPECT_EQ(sprite->level, 50);
  runUntil(4);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(sprite->writes.empty());
}

// A tween made by the completion of another of its target, in the tick that one ends, is that target's like
// any other: a newer one takes its properties over, and killTweensOf finds it in its place in the order.
TEST_F(TweenTest, TweenMadeAsAnotherOfItsTargetEndsIsTakenOverAndKilledInOrder) {
  TweenLite::to(
      sprite, 0.1,
      {.to = {{"x", 100}}, .onComplete = [&] {
         log.push_back("first");
         TweenLite::to(sprite, 1, {.to = {{"x", 50}, {"y", 50}}, .onComplete = [&] { log.push_back("chained"); }});
       }});
  TweenLite::to(sprite, 1, {.to = {{"level", 5}}, .delay = 0.05, .onComplete = [&] { log.push_back("level"); }});
  runUntil(0.3);
  TweenLite::to(sprite, 1, {.to = {{"y", -50}}, .onComplete = [&] { log.push_back("newest"); }});
  tick();  // the chained tween writes y once more before the newest starts
  tick();
  EXPECT_EQ(sprite->count("x"), 1);
  EXPECT_EQ(sprite->count("y"), 1);  // the newest took y over

  TweenLite::killTweensOf(sprite, true);
  EXPECT_EQ(log, (vantor_test::Log{"first", "level", "chained", "newest"}));
  EXPECT_EQ(sprite->x(), 50);
  EXPECT_EQ(sprite->y(), -50);
  EXPECT_EQ(sprite->level, 5);
}

// --- zero-length tweens -----------------------------------------------------------------------------------

TEST_F(TweenTest, ZeroLengthTweenCompletesInsideTo) {
  int doneRunning = 0;
  TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .onComplete = counts(doneRunning)});
  for (int i = 0; i < 3; ++i) tick();

  sprite->writes.clear();
  double xAtCompletion = -1;
  TweenLite::to(sprite, 0, {.to = {{"x", 7}}, .onComplete = [&] { xAtCompletion = sprite->x(); }});
  EXPECT_EQ(xAtCompletion, 7);
  EXPECT_EQ(sprite->count("x"), 1);

  runUntil(2);  // it took x over: the running tween is gone
  EXPECT_EQ(sprite->x(), 7);
  EXPECT_EQ(doneRunning, 0);
}

TEST_F(TweenTest, ZeroLengthTweenWithDelayCompletesWhenTheDelayEnds) {
  int done = 0;
  TweenLite::to(sprite, 0, {.to = {{"x", 5}}, .delay = 0.09, .onComplete = counts(done)});
  EXPECT_EQ(done, 0);
  for (tick(); seconds() < 0.09; tick()) EXPECT_TRUE(sprite->writes.empty());
  ASSERT_EQ(sprite->writes.size(), 1u);
  EXPECT_EQ(sprite->writes[0].value, 5);
  EXPECT_EQ(done, 1);
}

// --- eases ------------------------------------------------------------------------------------------------

TEST(Ease, CurvesStartAtZeroEndAtOneAndPassTheirMidpoints) {
  struct Case {
    const char* name;
    double (*ease)(double);
    double atQuarter, atHalf;
  };
  const Case cases[] = {
      {"Linear.easeNone", easing::Linear::easeNone, 0.25, 0.5},
      {"Linear.easeIn", easing::Linear::easeIn, 0.25, 0.5},
      {"Quad.easeIn", easing::Quad::easeIn, 0.0625, 0.25},
      {"Quad.easeOut", easing::Quad::easeOut, 0.4375, 0.75},
      {"Quad.easeInOut", easing::Quad::easeInOut, 0.125, 0.5},
      {"Circ.easeIn", easing::Circ::easeIn, 0.031754163448145745, 0.1339745962155614},
      {"Circ.easeOut", easing::Circ::easeOut, 0.6614378277661477, 0.8660254037844386},
      {"Circ.easeInOut", easing::Circ::easeInOut, 0.0669872981077807, 0.5},
      {"Back.easeIn", easing::Back::easeIn, -0.0641365625, -0.0876975},
      {"Back.easeOut", easing::Back::easeOut, 0.8174096875, 1.0876975},
      {"Back.easeInOut", easing::Back::easeInOut, -0.09968184375, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.ease(0), 0, 1e-12);
    EXPECT_NEAR(c.ease(0.25), c.atQuarter, 1e-12);
    EXPECT_NEAR(c.ease(0.5), c.atHalf, 1e-12);
    EXPECT_NEAR(c.ease(1), 1, 1e-12);
  }
}

// The in-out back ease overshoots by 1.70158 × 1.525: it dips to about −0.1 just before a quarter of the
// way and rises as far above 1 just after three quarters, the second half mirroring the first.
TEST(Ease, BackEaseInOutOvershootsAsFarAtBothEnds) {
  const double turn = 0.24060962684410647, dip = -0.1001513841997881;
  EXPECT_NEAR(easing::Back::easeInOut(turn), dip, 1e-12);
  EXPECT_NEAR(easing::Back::easeInOut(1 - turn), 1 - dip, 1e-12);
  for (int i = 0; i <= 1000; ++i) {
    const double p = i / 1000.0;
    SCOPED_TRACE("p = " + std::to_string(p));
    EXPECT_GE(easing::Back::easeInOut(p), dip - 1e-12);
    EXPECT_NEAR(easing::Back::easeInOut(p) + easing::Back::easeInOut(1 - p), 1, 1e-12);
  }
}

TEST_F(TweenTest, GivenEaseReplacesTheDefault) {
  sprite->setX(0);
  TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .ease = easing::Back::easeIn});
  Tweensy::to(other, {{"x", 100}}, 1, easing::Circ::easeOut);
  runUntil(0.5);
  EXPECT_NEAR(sprite->x(), 100 * -0.0876975, 1e-9);
  EXPECT_NEAR(other->x(), 100 * 0.8660254037844386, 1e-9);
}

// --- repeats ----------------------------------------------------------------------------------------------

// A 4-tick TweenMax of `level` from 3 to 5 with the default ease, repeated for ever: with yoyo every other
// run plays the tween backwards (the eased curve reversed in time), without it every run starts over
// from the start values; each run ends on its end. It goes on until killed and never completes.
TEST_F(TweenTest, EndlessRepeatGoesThereAndBackOrOverUntilKilled) {
  const double q = quadOut(0.25), h = quadOut(0.5), t = quadOut(0.75);
  struct Case {
    const char* name;
    bool yoyo;
    std::vector<double> ratios;  // of the change, tick by tick after the one the tween was made in
  };
  const Case cases[] = {
      {"yoyo", true, {q, h, t, 1, t, h, q, 0, q, h, t, 1, t}},
      {"restart", false, {q, h, t, 1, q, h, t, 1, q, h, t, 1, q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite->level = 3;
    int done = 0;
    TweenMax::to(sprite, 4,
                 {.to = {{"level", 5}}, .useFrames = true, .repeat = -1, .yoyo = c.yoyo, .onComplete = counts(done)});
    for (size_t i = 0; i < c.ratios.size(); ++i) {
      tick();
      EXPECT_DOUBLE_EQ(sprite->level, 3 + 2 * c.ratios[i]) << "tick " << i + 1;
    }
    for (int i = 0; i < 1000; ++i) tick();  // 125 times there and back later: the same point of a run
    EXPECT_EQ(sprite->count("level"), 1);
    EXPECT_DOUBLE_EQ(sprite->level, 3 + 2 * c.ratios.back());

    TweenMax::killTweensOf(sprite);
    for (int i = 0; i < 10; ++i) {
      tick();
      EXPECT_TRUE(sprite->writes.empty());
    }
    EXPECT_EQ(done, 0);
  }
}

// A tween that repeats a given number of times completes once, when its last run ends, on that run's
// end: the end values, or the start values after an odd number of yoyo repeats.
TEST_F(TweenTest, FiniteRepeatCompletesOnceWhenItsLastRunEnds) {
  struct Case {
    int repeat;
    bool yoyo;
    double endsOn;
  };
  const Case cases[] = {{0, true, 5}, {1, true, 3}, {2, true, 5}, {1, false, 5}, {3, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("repeat " + std::to_string(c.repeat) + (c.yoyo ? " yoyo" : ""));
    sprite->level = 3;
    const double ends = seconds() + 0.21 * (c.repeat + 1);
    std::vector<double> completions;
    TweenMax::to(sprite, 0.21, {.to = {{"level", 5}}, .repeat = c.repeat, .yoyo = c.yoyo, .onComplete = [&] {
                                  completions.push_back(seconds());
                                }});
    while (completions.empty() && seconds() < ends + 1) {
      tick();
      EXPECT_EQ(sprite->count("level"), 1);
    }
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_GE(completions[0], ends - 1e-9);
    EXPECT_LT(completions[0], ends + frame - 1e-9);
    EXPECT_EQ(sprite->level, c.endsOn);
    for (int i = 0; i < 30; ++i) {
      tick();
      EXPECT_TRUE(sprite->writes.empty());
    }
    EXPECT_EQ(completions.size(), 1u);
  }
}

// The caught animal of the owl game: its endless pulse of the scale and its flight (x and y) are made in
// one tick, the pulse first. The flight takes over only what it names: both run, the flight completes
// and the pulse goes on between its two scales.
TEST_F(TweenTest, PulseAndFlightOfOneTargetMadeTogetherBothRun) {
  int pulseDone = 0, flightDone = 0;
  TweenMax::to(sprite, 0.3,
               {.to = {{"scaleX", 1.2}, {"scaleY", 1.2}}, .repeat = -1, .yoyo = true, .onComplete = counts(pulseDone)});
  TweenLite::to(sprite, 0.5, {.to = {{"x", 570}, {"y", 344}}, .onComplete = counts(flightDone)});
  double least = 2, most = 0;
  while (seconds() < 3) {
    const bool flying = flightDone == 0;
    tick();
    SCOPED_TRACE("t = " + std::to_string(seconds()));
    EXPECT_EQ(sprite->count("scaleX"), 1);
    EXPECT_EQ(sprite->count("scaleY"), 1);
    EXPECT_EQ(sprite->count("x"), flying ? 1 : 0);
    EXPECT_EQ(sprite->count("y"), flying ? 1 : 0);
    EXPECT_EQ(sprite->scaleX(), sprite->scaleY());
    least = std::min(least, sprite->scaleX());
    most = std::max(most, sprite->scaleX());
  }
  EXPECT_EQ(flightDone, 1);
  EXPECT_EQ(sprite->x(), 570);
  EXPECT_EQ(sprite->y(), 344);
  EXPECT_EQ(pulseDone, 0);
  EXPECT_NEAR(least, 1, 1e-9);
  EXPECT_NEAR(most, 1.2, 1e-9);
}

TEST_F(TweenTest, ZeroLengthEndlessTweenCompletesInsideTo) {
  int done = 0;
  TweenMax::to(sprite, 0, {.to = {{"x", 7}}, .repeat = -1, .yoyo = true, .onComplete = counts(done)});
  EXPECT_EQ(sprite->x(), 7);
  EXPECT_EQ(done, 1);
  runUntil(1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TweenLiteRefusesRepeats) {
  EXPECT_THROW(TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .repeat = -1}), flash::errors::ArgumentError);
  EXPECT_THROW(TweenLite::to(sprite, 1, {.to = {{"x", 100}}, .yoyo = true}), flash::errors::ArgumentError);
  runUntil(1.5);
  EXPECT_EQ(sprite->x(), 0);
}

// --- plug-ins ---------------------------------------------------------------------------------------------

// Tweens a recorder's `shade` through its own field (a colour-like end value: a number, or null for
// none); declines other targets.
class ShadePlugin : public TweenPlugin {
 public:
  static inline std::vector<std::string>* calls = nullptr;
  static inline std::vector<double>* ratios = nullptr;

  bool init(flash::Object& target, const flash::Value& end) override {
    auto* recorder = dynamic_cast<Recorder*>(&target);
    if (!recorder) return false;
    from_ = recorder->shade;
    to_ = end.isNull() ? 0 : end.toNumber();
    calls->push_back("init from " + flash::numberToString(from_) + " to " + end.toString());
    return true;
  }
  void set(flash::Object& target, double ratio) override {
    static_cast<Recorder&>(target).shade = from_ + (to_ - from_) * ratio;
    calls->push_back("set");
    ratios->push_back(ratio);
  }

 private:
  double from_ = 0, to_ = 0;
};

class TweenPluginTest : public TweenTest {
 protected:
  TweenPluginTest() {
    ShadePlugin::calls = &log;
    ShadePlugin::ratios = &ratios;
    TweenPlugin::activate("shade", [] { return std::make_unique<ShadePlugin>(); });
  }
  ~TweenPluginTest() override {
    ShadePlugin::calls = nullptr;
    ShadePlugin::ratios = nullptr;
  }

  std::vector<double> ratios;  // what the plug-in was asked to set
};

TEST_F(TweenPluginTest, PluginReadsTheStartAndWritesEachEasedValueItsOwnWay) {
  sprite->shade = 0.5;
  TweenLite::to(sprite, 4 * frame,
                {.to = {{"shade", flash::null}, {"x", 10}},
                 .delay = frame / 2,
                 .ease = easing::Linear::easeNone,
                 .onComplete = [&] { log.push_back("complete"); }});
  sprite->shade = 0.8;  // read when the tween starts
  runUntil(1);
  EXPECT_EQ(log, (vantor_test::Log{"init from 0.8 to null", "set", "set", "set", "set", "set", "complete"}));
  // Ticks fall half a frame into the tween, then a frame apart; the last set is exactly the end.
  ASSERT_EQ(ratios.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(ratios[i], (i + 0.5) / 4, 1e-9);
  EXPECT_EQ(ratios[4], 1);
  EXPECT_EQ(sprite->shade, 0);
  EXPECT_EQ(sprite->x(), 10);
  EXPECT_EQ(sprite->count("shade"), 0);  // the plug-in's property is never set by name
}

TEST_F(TweenPluginTest, DeclinedPropertyIsTweenedAsAPlainNumber) {
  auto plain = flash::create<flash::display::Sprite>();
  plain->setProperty("shade", 2);
  TweenLite::to(plain, 0.5, {.to = {{"shade", 6}}, .ease = easing::Linear::easeNone});
  runUntil(0.25);
  EXPECT_NEAR(plain->getProperty("shade").toNumber(), 2 + 4 * seconds() / 0.5, 1e-9);
  runUntil(0.5);
  EXPECT_EQ(plain->getProperty("shade").toNumber(), 6);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenPluginTest, StartingTweenTakesAPluginPropertyOver) {
  TweenLite::to(sprite, 1, {.to = {{"shade", 1}}, .onComplete = [&] { log.push_back("first complete"); }});
  runUntil(0.5);
  TweenLite::to(sprite, 0.2, {.to = {{"shade", 0.25}}});
  runUntil(2);
  EXPECT_EQ(sprite->shade, 0.25);
  EXPECT_EQ(std::count(log.begin(), log.end(), "first complete"), 0);
}

// --- callbacks that start, kill or throw -----------------------------------------------------------------

TEST_F(TweenTest, CompletionMayStartKillOrThrowWithoutStoppingTheOthers) {
  auto third = flash::create<Recorder>();
  int doneSecond = 0, doneThird = 0, doneChained = 0;
  TweenLite::to(sprite, 0.5, {.to = {{"x", 100}}, .onComplete = [] { throw flash::errors::Error("first", 7); }});
  auto killed = std::make_shared<std::shared_ptr<TweenLite>>();
  TweenLite::to(other, 0.5, {.to = {{"x", 100}}, .onComplete = [&, killed] {
                               ++doneSecond;
                               (*killed)->kill();
                               TweenLite::to(sprite, 0.5, {.to = {{"x", 0}}, .onComplete = counts(doneChained)});
                             }});
  *killed = TweenLite::to(third, 0.5, {.to = {{"x", 100}}, .onComplete = counts(doneThird)});
  runUntil(0.45);
  const double thirdX = third->x();

  tick();  // all three end in this tick
  ASSERT_EQ(uncaught.size(), 1u);
  ASSERT_NE(errorOf(uncaught[0]), nullptr);
  EXPECT_EQ(errorOf(uncaught[0])->message, "first");
  EXPECT_EQ(doneSecond, 1);
  EXPECT_EQ(doneThird, 0);
  EXPECT_EQ(third->x(), thirdX);  // killed before its last write

  runUntil(1.5);  // the chained tween runs its course
  EXPECT_EQ(doneChained, 1);
  EXPECT_EQ(sprite->x(), 0);
  EXPECT_EQ(uncaught.size(), 1u);
}

TEST_F(TweenTest, ErrorInZeroLengthCompletionGoesToTheCaller) {
  EXPECT_THROW(TweenLite::to(sprite, 0, {.to = {{"x", 1}}, .onComplete = [] { throw flash::errors::Error("now"); }}),
               flash::errors::Error);
  EXPECT_EQ(sprite->x(), 1);
  tick();
  EXPECT_TRUE(uncaught.empty());
}

// --- ownership and errors -----------------------------------------------------------------------------------

TEST_F(TweenTest, TweenKeepsItsTargetAliveUntilItEndsOrIsKilled) {
  std::weak_ptr<Recorder> ending = sprite, killed = other;
  TweenLite::to(sprite, 0.2, {.to = {{"x", 1}}});
  auto tween = TweenLite::to(other, 0.2, {.to = {{"x", 1}}});
  sprite.reset();
  other.reset();
  player.tick();
  EXPECT_FALSE(ending.expired());
  EXPECT_FALSE(killed.expired());
  tween->kill();
  EXPECT_TRUE(killed.expired());
  for (int i = 0; i < 6; ++i) player.tick();
  EXPECT_TRUE(ending.expired());
}

TEST_F(TweenTest, NullTargetIsError1009) {
  try {
    TweenLite::to(std::shared_ptr<flash::display::Sprite>(), 1, {.to = {{"x", 1}}});
    FAIL() << "no error";
  } catch (const flash::errors::TypeError& e) { EXPECT_EQ(e.errorID, 1009); }
}

TEST_F(TweenTest, QualifiedClassNames) {
  EXPECT_EQ(TweenLite::to(sprite, 0, {})->className(), "com.greensock.TweenLite");
  EXPECT_EQ(TweenMax::to(sprite, 0, {})->className(), "com.greensock.TweenMax");
  EXPECT_EQ(Tweensy::to(sprite, {}, 0)->className(), "com.flashdynamix.motion.TweensyTimeline");
  EXPECT_EQ(flash::create<TweensyGroup>()->className(), "com.flashdynamix.motion.TweensyGroup");
}

// A sprite that keeps its own running tween, as the tree keeps its scroll.
struct TweenHolder : flash::display::Sprite {
  std::shared_ptr<TweenLite> tween;
};

TEST(TweenRunEndTest, ARunEndingMidTweenLetsGoOfATargetThatHoldsItsTween) {
  std::weak_ptr<TweenHolder> watch;
  {
    player::Player run(nullptr, {});
    auto holder = flash::create<TweenHolder>();
    holder->tween = TweenLite::to(holder, 1, {.to = {{"x", 100}}});
    watch = holder;
    run.tick();
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
