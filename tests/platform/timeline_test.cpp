#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "MovieFixture.h"
#include "flash/display/Child.h"
#include "flash/display/Sprite.h"
#include "flash/display/StopsAt.h"
#include "flash/errors/Error.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/ColorTransform.h"

using flash::create;
using flash::Value;
using flash::display::Child;
using flash::display::HeldChild;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::display::Sprite;
using flash::display::StopsAt;
using flash::events::Event;
using Strings = std::vector<std::string>;

namespace {

const char* kTimelineSymbols = R"([
  { "class": "test.Clip", "frames": 10, "labels": { "start": 1, "middle": 5, "end": 10 } },
  { "class": "test.Part", "base": "Sprite",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#000" } ] },
  { "class": "test.Doc", "frames": 4,
    "children": [ { "name": "kid", "symbol": "test.Kid" },
                  { "name": "early", "symbol": "test.Part", "frames": [1, 2] },
                  { "name": "late", "symbol": "test.Late", "frames": [3, 4] } ] },
  { "class": "test.Kid", "frames": 4 },
  { "class": "test.Late" },
  { "class": "test.Holder", "frames": 6,
    "children": [ { "name": "piece", "symbol": "test.Part", "frames": [1, 3] },
                  { "name": "mover", "symbol": "test.Part",
                    "keys": [ { "frame": 1, "x": 0, "y": 10 }, { "frame": 5, "x": 100, "alpha": 0.5 } ] } ] },
  { "class": "test.WithArt", "children": [ { "name": "part", "symbol": "test.Part", "keys": [ { "x": 7 } ] } ] },
  { "class": "test.Panel", "base": "Sprite",
    "children": [ { "name": "back", "symbol": "test.Part" },
                  { "name": "knob", "symbol": "test.Part", "keys": [ { "x": 30, "y": 4 } ] } ] },
  { "class": "test.Nest", "frames": 3,
    "children": [ { "name": "first", "symbol": "test.Part" },
                  { "name": "outer", "symbol": "test.Outer", "frames": [3, 3] } ] },
  { "class": "test.Outer", "children": [ { "name": "inner", "symbol": "test.Inner" } ] },
  { "class": "test.Inner", "base": "Sprite", "children": [ { "name": "leaf", "symbol": "test.Part" } ] },
  { "class": "test.Stack", "frames": 2,
    "children": [ { "name": "a", "symbol": "test.Part" }, { "name": "b", "symbol": "test.Part" },
                  { "name": "c", "symbol": "test.Part", "frames": [2, 2] }, { "name": "d", "symbol": "test.Part" } ] },
  { "class": "test.Tracks", "frames": 5,
    "children": [
      { "name": "x", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 5, "y": 6, "scaleX": 2, "scaleY": 3, "rotation": 30, "alpha": 0.5 },
                                                     { "frame": 5, "x": 45, "y": 6, "scaleX": 2, "scaleY": 3, "rotation": 30, "alpha": 0.5 } ] },
      { "name": "y", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 5, "y": 6, "rotation": 30 }, { "frame": 5, "x": 5, "y": -34, "rotation": 30 } ] },
      { "name": "scales", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 5, "scaleX": 1, "scaleY": 2 }, { "frame": 5, "x": 5, "scaleX": 3, "scaleY": -2 } ] },
      { "name": "turn", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 5, "scaleX": 2, "rotation": 170 }, { "frame": 5, "x": 5, "scaleX": 2, "rotation": 210 } ] },
      { "name": "fade", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 5, "y": 6, "alpha": 1 }, { "frame": 5, "x": 5, "y": 6, "alpha": 0 } ] },
      { "name": "still", "symbol": "test.Part", "keys": [ { "frame": 1, "x": 8, "alpha": 0.25 }, { "frame": 5, "x": 8, "alpha": 0.25 } ] } ] },
  { "class": "test.Swap", "frames": 4,
    "children": [ { "name": "first", "symbol": "test.Kid", "frames": [1, 2] },
                  { "name": "second", "symbol": "test.Kid", "frames": [3, 4] } ] },
  { "class": "test.Board", "frames": 2,
    "children": [ { "name": "green", "symbol": "test.Green" }, { "name": "blue", "symbol": "test.Blue" },
                  { "name": "red", "symbol": "test.Red", "frames": [2, 2] } ] },
  { "class": "test.Green" },
  { "class": "test.Blue" },
  { "class": "test.Red", "children": [ { "name": "leaf", "symbol": "test.Leaf" } ] },
  { "class": "test.Leaf" },
  { "class": "test.Root", "frames": 3,
    "children": [ { "name": "symbol_a", "symbol": "test.SymbolA", "frames": [1, 2] },
                  { "name": "symbol_b", "symbol": "test.Part", "frames": [3, 3] } ] },
  { "class": "test.SymbolA" }
])";

// Game code (a frame script, a listener) moves a timeline only through play, stop and the gotos, and places a
// display object only through its properties: the steps of a tick are the run's, so nothing can advance a clip,
// build its children or run its script out of turn.
template <class T>
concept Goes = requires(T& clip) {
  clip.gotoAndStop(1);
};
template <class T>
concept Advances = requires(T& clip) {
  clip.advance();
};
template <class T>
concept BuildsChildren = requires(T& clip) {
  clip.buildChildren();
};
template <class T>
concept RunsScript = requires(T& clip) {
  clip.runScript();
};
template <class T>
concept Places = requires(T& object, const movie::Placement& p) {
  object.applyPlacement(p);
};
template <class T>
concept SetsTimelineIndex = requires(T& object) {
  object.setTimelineIndex(0);
};
static_assert(Goes<MovieClip>, "the checks below see what is public");
static_assert(!Advances<MovieClip> && !BuildsChildren<MovieClip> && !RunsScript<MovieClip>);
static_assert(!Places<DisplayObject> && !SetsTimelineIndex<DisplayObject> && !Places<MovieClip>);

class TimelineTest : public moviefixture::MovieTest {
 protected:
  void SetUp() override { load(kTimelineSymbols); }

  std::shared_ptr<MovieClip> clip(const std::string& name = "clip") { return make<MovieClip>("test.Clip", name); }

  // A script on the 1-based frame that writes "name frame" to the log.
  void logFrame(MovieClip& c, int frame, const std::string& name) {
    c.addFrameScript(frame - 1, [this, name, frame] { log.push_back(name + " " + std::to_string(frame)); });
  }
};

TEST_F(TimelineTest, FramesCountFromOneAndLabelsNameThem) {
  auto c = clip();
  EXPECT_EQ(c->currentFrame(), 1);
  EXPECT_EQ(c->totalFrames(), 10);
  struct Case {
    int frame;
    const char* currentLabel;
    const char* frameLabel;
  };
  for (const Case& k : {Case{1, "start", "start"}, Case{3, "start", ""}, Case{5, "middle", "middle"},
                        Case{9, "middle", ""}, Case{10, "end", "end"}}) {
    c->gotoAndStop(k.frame);
    EXPECT_EQ(c->currentLabel(), k.currentLabel) << k.frame;
    EXPECT_EQ(c->currentFrameLabel(), k.frameLabel) << k.frame;
  }
}

struct GotoCase {
  const char* name;
  Value where;
  bool play;
  int frame;
};

class GotoTest : public TimelineTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoTest, GoesToTheFrameAndPlaysOrStops) {
  const GotoCase& g = GetParam();
  for (bool playingBefore : {false, true}) {
    auto c = clip();
    c->gotoAndStop(3);
    if (playingBefore) c->play();
    if (g.play) {
      c->gotoAndPlay(g.where);
    } else {
      c->gotoAndStop(g.where);
    }
    EXPECT_EQ(c->currentFrame(), g.frame);
    EXPECT_EQ(c->isPlaying(), g.play);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Gotos, GotoTest,
    ::testing::Values(GotoCase{"StopAtNumber", Value(7), false, 7}, GotoCase{"PlayAtNumber", Value(7), true, 7},
                      GotoCase{"StopAtLabel", Value("middle"), false, 5},
                      GotoCase{"PlayAtLabel", Value("end"), true, 10}, GotoCase{"StopAtZero", Value(0), false, 1},
                      GotoCase{"PlayAtNegative", Value(-4), true, 1}, GotoCase{"StopPastTheEnd", Value(99), false, 10},
                      GotoCase{"PlayPastTheEnd", Value(11), true, 10}, GotoCase{"StopHere", Value(3), false, 3}),
    [](const ::testing::TestParamInfo<GotoCase>& c) { return std::string(c.param.name); });

TEST_F(TimelineTest, AnUnknownLabelIsTheRuntimesArgumentError) {
  auto c = clip();
  c->gotoAndStop(3);
  for (bool play : {false, true}) {
    try {
      if (play) {
        c->gotoAndPlay(std::string_view("nowhere"));
      } else {
        c->gotoAndStop(std::string_view("nowhere"));
      }
      FAIL() << "no error";
    } catch (const flash::errors::ArgumentError& e) { EXPECT_EQ(e.errorID, 2109); }
    EXPECT_EQ(c->currentFrame(), 3);
  }
}

TEST_F(TimelineTest, AGotoInsideTheClipsOwnScriptWaitsForTheScriptAndTheLastOneWins) {
  auto c = clip();
  MovieClip* self = c.get();
  c->addFrameScript(2, [this, self] {
    self->gotoAndStop(5);
    log.push_back("after first goto on " + std::to_string(self->currentFrame()));
    self->gotoAndPlay(7);
    log.push_back("after second goto on " + std::to_string(self->currentFrame()));
  });
  logFrame(*c, 5, "script");
  logFrame(*c, 7, "script");
  c->stop();

  c->gotoAndStop(3);

  EXPECT_EQ(log, (Strings{"after first goto on 3", "after second goto on 3", "script 7"}));
  EXPECT_EQ(c->currentFrame(), 7);
  EXPECT_TRUE(c->isPlaying());
}

// Two clips on the stage; `a` plays and `b` stands on frame 1 with a script on frame 4.
class OtherClipGotoTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    a = clip("a");
    b = clip("b");
    stage().addChild(a);
    stage().addChild(b);
    b->stop();
    logFrame(*b, 4, "b script");
    record(*a, Event::FRAME_CONSTRUCTED, "");
    record(*a, Event::EXIT_FRAME, "");
    player->tick();  // the first tick: frame-1 scripts
    player->tick();  // the clips made by code sit out their first advance
    log.clear();
  }
  void gotoOnB() {
    b->gotoAndStop(4);
    log.push_back("b on " + std::to_string(b->currentFrame()));
  }
  std::shared_ptr<MovieClip> a, b;
};

TEST_F(OtherClipGotoTest, FromAListenerItTakesEffectAtOnceAndRunsAWholeStageFrame) {
  a->addEventListener(Event::ENTER_FRAME, [this](Event&) {
    if (b->currentFrame() == 1) gotoOnB();
  });
  player->tick();
  EXPECT_EQ(log,
            (Strings{" frameConstructed", "b script 4", " exitFrame", "b on 4", " frameConstructed", " exitFrame"}));
}

TEST_F(OtherClipGotoTest, FromAnotherClipsFrameScriptItTakesEffectAtOnceAndRunsAWholeStageFrame) {
  a->addFrameScript(1, [this] { gotoOnB(); });
  player->tick();
  EXPECT_EQ(log,
            (Strings{" frameConstructed", " frameConstructed", "b script 4", " exitFrame", "b on 4", " exitFrame"}));
}

TEST_F(OtherClipGotoTest, FromAFrameConstructedListenerItRunsTheRestWithoutANestedFrameConstructed) {
  a->addEventListener(Event::FRAME_CONSTRUCTED, [this](Event&) {
    if (b->currentFrame() == 1) gotoOnB();
  });
  player->tick();
  EXPECT_EQ(log, (Strings{" frameConstructed", "b script 4", " exitFrame", "b on 4", " exitFrame"}));
}

TEST_F(TimelineTest, AGotoToTheCurrentFrameRunsNoScript) {
  auto c = clip();
  logFrame(*c, 3, "script");
  c->gotoAndStop(3);
  c->gotoAndStop(3);
  c->gotoAndPlay(3);
  c->gotoAndStop(std::string_view("start"));
  c->gotoAndStop(std::string_view("start"));
  c->nextFrame();
  c->nextFrame();
  EXPECT_EQ(log, (Strings{"script 3", "script 3"}));
}

TEST_F(TimelineTest, ALaterFrameScriptReplacesTheEarlierAndNullClearsIt) {
  auto c = clip();
  c->stop();
  c->addFrameScript(1, [this] { log.push_back("first"); });
  c->addFrameScript(1, [this] { log.push_back("second"); });
  c->gotoAndStop(2);
  c->addFrameScript(1, nullptr);
  c->gotoAndStop(1);
  c->gotoAndStop(2);
  EXPECT_EQ(log, (Strings{"second"}));
}

// Where a clip is made by code, relative to the tick T in which it is first seen: it skips exactly one
// advance, so it shows frame 1 at the first enterFrame after it was made and frame 2 one tick later.
struct MadeCase {
  const char* name;
  const char* when;               // "before", "timer", "enterFrame", "frameConstructed", "exitFrame"
  std::array<int, 3> scriptRuns;  // its frame-1 script's runs after T, T+1, T+2
  std::array<int, 3> frames;      // its frame after T, T+1, T+2
};

class MadeByCodeTest : public TimelineTest, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(MadeByCodeTest, RestsOnFrameOneUntilItsFrameOneScriptRanAndDoesNotAdvanceOnItsFirstTick) {
  const MadeCase& m = GetParam();
  player->tick();  // the first tick
  std::shared_ptr<MovieClip> made;
  int runs = 0;
  auto makeIt = [&] {
    if (made) return;
    made = clip("made");
    made->addFrameScript(0, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0) << "not inside the call that made it";
  };
  auto host = create<Sprite>();
  const std::string when = m.when;
  auto scripted = clip("scripted");
  if (when == "before") {
    makeIt();
  } else if (when == "frameScript") {
    scripted->addFrameScript(0, makeIt);
  } else if (when == "timer") {
    player->runtime().setTimeout(makeIt, 0);
  } else {
    host->addEventListener(when, [&](Event&) { makeIt(); });
  }
  for (size_t i = 0; i < 3; ++i) {
    player->tick();
    ASSERT_TRUE(made);
    EXPECT_EQ(runs, m.scriptRuns[i]) << "after T+" << i;
    EXPECT_EQ(made->currentFrame(), m.frames[i]) << "after T+" << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Made, MadeByCodeTest,
                         ::testing::Values(MadeCase{"BetweenTicks", "before", {1, 1, 1}, {1, 2, 3}},
                                           MadeCase{"InATimer", "timer", {1, 1, 1}, {1, 2, 3}},
                                           MadeCase{"InEnterFrame", "enterFrame", {1, 1, 1}, {1, 1, 2}},
                                           MadeCase{"InFrameConstructed", "frameConstructed", {1, 1, 1}, {1, 1, 2}},
                                           MadeCase{"InAFrameScript", "frameScript", {1, 1, 1}, {1, 1, 2}},
                                           MadeCase{"InExitFrame", "exitFrame", {0, 1, 1}, {1, 1, 2}}),
                         [](const ::testing::TestParamInfo<MadeCase>& c) { return std::string(c.param.name); });

class PlayingTest : public TimelineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayingTest, AdvancesOneFramePerTickOnOrOffTheListAndWrapsRunningFrameOneAgain) {
  player->tick();
  auto c = clip();
  if (GetParam()) stage().addChild(c);
  int frameOneRuns = 0;
  c->addFrameScript(0, [&] { ++frameOneRuns; });
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    player->tick();
    frames.push_back(c->currentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
  EXPECT_EQ(frameOneRuns, 2);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, PlayingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& c) { return c.param ? "OnStage" : "OffStage"; });

// A clip's run keeps whether it plays, and hears of play and stop whichever run is current when they are called.
TEST_F(TimelineTest, PlayAndStopReachTheClipsOwnRunWhileAnotherRunIsCurrent) {
  player->tick();
  auto c = clip();
  stage().addChild(c);
  player->run(2);
  player::Player other(library, {400, 300, 2});
  const flash::Runtime::Activation otherIsCurrent(other.runtime());
  const int frame = c->currentFrame();

  c->stop();
  player->run(3);
  EXPECT_EQ(c->currentFrame(), frame);
  c->play();
  player->run(3);
  EXPECT_EQ(c->currentFrame(), frame + 3);
}

// Frame scripts run tree by tree, in the order the roots were made, and within a tree parents first and
// children in depth order, whatever order they were made in and however many siblings they have.
class ScriptOrderTest : public TimelineTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptOrderTest, ParentsFirstThenDepthOrderThenTreesByWhenTheirRootWasMade) {
  player->tick();
  auto loose = clip();  // off the list: a root of its own, made after the stage
  auto holder = create<Sprite>();
  stage().addChild(holder);
  std::vector<std::shared_ptr<MovieClip>> clips;
  for (int i = 0; i < GetParam(); ++i)
    clips.push_back(std::static_pointer_cast<MovieClip>(holder->addChildAt(clip(), 0).shared()));
  holder->setChildIndex(clips.back(), holder->numChildren() - 1);  // the first made on top, the rest in reverse
  auto inner = clip();
  std::static_pointer_cast<MovieClip>(holder->getChildAt(1).shared())->addChild(inner);

  logFrame(*loose, 2, "loose");
  logFrame(*inner, 2, "inner");
  Strings expected;
  for (int i = 0; i < holder->numChildren(); ++i) {
    logFrame(*std::static_pointer_cast<MovieClip>(holder->getChildAt(i).shared()), 2, "at " + std::to_string(i));
    expected.push_back("at " + std::to_string(i) + " 2");
    if (i == 1) expected.push_back("inner 2");
  }
  expected.push_back("loose 2");

  player->run(2);
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(Siblings, ScriptOrderTest, ::testing::Values(3, 40, 300),
                         [](const ::testing::TestParamInfo<int>& c) { return std::to_string(c.param); });

// The document "test.Doc" (4 frames): "kid" (a 4-frame clip) throughout, "early" on frames 1-2,
// "late" on 3-4; every clip logs its frame scripts, the document its broadcasts and display events.
class TickTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    define("test.Doc", [this](moviefixture::ScriptedClip& doc) {
      doc.setName("doc");
      for (int f = 1; f <= 4; ++f) logFrame(doc, f, "doc script");
      for (const char* type : {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED, Event::EXIT_FRAME}) {
        record(doc, type, "doc");
      }
      for (const char* type : {Event::ADDED, Event::REMOVED}) {
        doc.addEventListener(type,
                             [this](Event& e) { log.push_back(moviefixture::nameOf(e.target()) + " " + e.type()); });
      }
    });
    define("test.Kid", [this](moviefixture::ScriptedClip& kid) {
      for (int f = 1; f <= 4; ++f) logFrame(kid, f, "kid script");
    });
    define("test.Late", [this](moviefixture::ScriptedClip&) { log.push_back("late constructed"); });
  }
};

TEST_F(TickTest, TheFirstTickHasNoEnterPhaseAndTheNextRunPhasesInOrder) {
  auto doc = player->start("test.Doc");
  EXPECT_EQ(log, (Strings{"doc added", "doc frameConstructed", "doc script 1", "kid script 1", "doc exitFrame"}));

  log.clear();
  player->tick();
  EXPECT_EQ(log, (Strings{"doc enterFrame", "doc frameConstructed", "doc script 2", "kid script 2", "doc exitFrame"}));
}

TEST_F(TickTest, EachPhaseOfATickComesInItsOrderAndTheRendererDrawsLast) {
  auto doc = player->start("test.Doc");
  player->setRenderer([this] { log.push_back("render"); });
  stage().addEventListener(flash::events::MouseEvent::MOUSE_DOWN, [this](Event&) { log.push_back("input"); });
  player->runtime().setTimeout([this] { log.push_back("timer"); }, 0);
  player->runtime().post([this] { log.push_back("load"); });
  player->pointerDown(1, 1);
  log.clear();
  player->tick();
  EXPECT_EQ(log, (Strings{"input", "timer", "load", "doc enterFrame", "doc frameConstructed", "doc script 2",
                          "kid script 2", "doc exitFrame", "render"}));
}

TEST_F(TickTest, LeavingChildrenGoBeforeEnterFrameAndArrivingOnesComeAfterIt) {
  auto doc = std::dynamic_pointer_cast<MovieClip>(player->start("test.Doc"));
  player->tick();
  auto early = doc->getChildByName("early");
  ASSERT_TRUE(early);
  EXPECT_FALSE(doc->getChildByName("late"));

  log.clear();
  player->tick();
  EXPECT_EQ(log, (Strings{"early removed", "doc enterFrame", "late constructed", "late added", "doc frameConstructed",
                          "doc script 3", "kid script 3", "doc exitFrame"}));
  EXPECT_FALSE(doc->getChildByName("early"));
  auto late = doc->getChildByName("late");
  ASSERT_TRUE(late);
  EXPECT_TRUE(late->stage());
  // Back to frame 1 after frame 4: late goes, early comes again.
  player->run(2);
  EXPECT_EQ(doc->currentFrame(), 1);
  EXPECT_FALSE(doc->getChildByName("late"));
  EXPECT_TRUE(doc->getChildByName("early"));
  EXPECT_NE(doc->getChildByName("early"), early);
}

// The child that arrives in the tick another leaves (it may get the other's memory) is an object of its own,
// starting from its first frame.
TEST_F(TimelineTest, AChildArrivingAsAnotherLeavesStartsAfresh) {
  auto swap = make<MovieClip>("test.Swap", "swap");
  stage().addChild(swap);
  player->run(2);  // the first tick, then the advance a clip made by code sits out
  Strings seen;    // the child and its frame after each tick (the first was made with the clip)
  for (int i = 0; i < 8; ++i) {
    player->tick();
    ASSERT_EQ(swap->numChildren(), 1);
    auto child = std::dynamic_pointer_cast<MovieClip>(swap->getChildAt(0).shared());
    ASSERT_TRUE(child);
    seen.push_back(child->name() + " " + std::to_string(child->currentFrame()));
  }
  EXPECT_EQ(seen,
            (Strings{"first 3", "second 1", "second 2", "first 1", "first 2", "second 1", "second 2", "first 1"}));
}

std::shared_ptr<Sprite> namedSprite(const std::string& name) {
  auto sprite = create<Sprite>();
  sprite->setName(name);
  return sprite;
}

// An arriving child goes above the timeline's children that come before it in the timeline and beneath the
// rest, wherever code has put them among the children.
TEST_F(TimelineTest, AnArrivingChildGoesAboveTheTimelinesEarlierChildrenWhereverCodePutThem) {
  struct Case {
    const char* name;
    std::function<void(MovieClip&)> rearrange;
    const char* expected;  // the children's names, bottom first
  } cases[] = {
      {"as the timeline placed them", [](MovieClip&) {}, "a b c d"},
      {"b moved beneath a", [](MovieClip& m) { m.setChildIndex(m.getChildByName("b"), 0); }, "b a c d"},
      {"a moved to the top", [](MovieClip& m) { m.setChildIndex(m.getChildByName("a"), 2); }, "b d a c"},
      {"d moved to the bottom", [](MovieClip& m) { m.setChildIndex(m.getChildByName("d"), 0); }, "d a b c"},
      {"code's child on top", [](MovieClip& m) { m.addChild(namedSprite("x")); }, "a b c d x"},
      {"code's child at the bottom", [](MovieClip& m) { m.addChildAt(namedSprite("x"), 0); }, "x a b c d"},
      {"b taken away by code", [](MovieClip& m) { m.removeChild(m.getChildByName("b")); }, "a c d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stack = make<MovieClip>("test.Stack");
    stack->stop();
    c.rearrange(*stack);
    stack->gotoAndStop(2);
    std::string names;
    for (int i = 0; i < stack->numChildren(); ++i) names += (i ? " " : "") + stack->getChildAt(i)->name();
    EXPECT_EQ(names, c.expected);
  }
}

TEST_F(TimelineTest, KeyframesAreInterpolatedLinearly) {
  auto holder = make<MovieClip>("test.Holder");
  struct Case {
    int frame;
    double x, y, alpha;
  };
  for (const Case& c : {Case{1, 0, 10, 1}, Case{2, 25, 10, 0.875}, Case{3, 50, 10, 0.75}, Case{5, 100, 10, 0.5},
                        Case{6, 100, 10, 0.5}, Case{4, 75, 10, 0.625}}) {
    holder->gotoAndStop(c.frame);
    auto mover = holder->getChildByName("mover");
    ASSERT_TRUE(mover);
    EXPECT_DOUBLE_EQ(mover->x(), c.x) << "frame " << c.frame;
    EXPECT_DOUBLE_EQ(mover->y(), c.y) << "frame " << c.frame;
    EXPECT_DOUBLE_EQ(mover->alpha(), c.alpha) << "frame " << c.frame;
  }
}

// A child whose keyframes change some of its placement: on every frame, reached in any order, each property
// reads what the keyframes give it, the ones that do not change included; the timeline's alpha wins over a
// colour transform's, as it does while the keyframes change it.
TEST_F(TimelineTest, EveryPropertyFollowsTheKeyframesWhicheverOfThemChange) {
  auto tracks = make<MovieClip>("test.Tracks");
  const movie::Symbol& symbol = *tracks->symbol();
  for (int frame : {2, 3, 4, 5, 1, 4, 2, 5, 3}) {
    for (const char* name : {"x", "y", "scales", "turn", "fade", "still"}) {
      auto child = tracks->getChildByName(name);
      ASSERT_TRUE(child) << name;
      flash::geom::ColorTransform faded;
      faded.alphaMultiplier = 0.1;
      child->transform().setColorTransform(faded);
    }
    tracks->gotoAndStop(frame);
    for (const movie::TimelineChild& record : symbol.children) {
      SCOPED_TRACE(record.name + " on frame " + std::to_string(frame));
      auto child = tracks->getChildByName(record.name);
      ASSERT_TRUE(child);
      const movie::Placement p = record.placementAt(frame);
      EXPECT_DOUBLE_EQ(child->x(), p.x);
      EXPECT_DOUBLE_EQ(child->y(), p.y);
      EXPECT_NEAR(child->scaleX(), p.scaleX, 1e-12);
      EXPECT_NEAR(child->scaleY(), p.scaleY, 1e-12);
      EXPECT_NEAR(child->rotation(), p.rotation > 180 ? p.rotation - 360 : p.rotation, 1e-9);
      EXPECT_DOUBLE_EQ(child->alpha(), p.alpha);
      const auto m = child->transform().matrix();
      const double turn = child->rotation() * std::numbers::pi / 180;
      EXPECT_NEAR(m.a, p.scaleX * std::cos(turn), 1e-9);
      EXPECT_NEAR(m.d, p.scaleY * std::cos(turn), 1e-9);
      EXPECT_NEAR(m.tx, p.x, 1e-9);
    }
  }
}

TEST_F(TimelineTest, AChildThatCodeRemovedStaysAwayWhileThePlayheadIsInItsSpan) {
  auto holder = make<MovieClip>("test.Holder");
  holder->stop();
  auto piece = holder->getChildByName("piece");
  ASSERT_TRUE(piece);
  holder->gotoAndStop(2);
  holder->removeChild(piece);

  for (int frame : {3, 1, 2}) {
    holder->gotoAndStop(frame);
    EXPECT_FALSE(holder->getChildByName("piece")) << "frame " << frame;
  }
  holder->gotoAndStop(4);
  EXPECT_FALSE(holder->getChildByName("piece"));
  holder->gotoAndStop(1);
  auto again = holder->getChildByName("piece");
  ASSERT_TRUE(again);
  EXPECT_NE(again, piece);
}

TEST_F(TimelineTest, AChildThatCodeRemovedComesBackAfterPlayingOutOfItsSpan) {
  player->tick();
  auto holder = make<MovieClip>("test.Holder");
  holder->removeChild(holder->getChildByName("piece"));
  std::vector<bool> present;
  for (int i = 0; i < 7; ++i) {
    player->tick();
    present.push_back(bool(holder->getChildByName("piece")));
  }
  // Frames 1, 2, 3, 4, 5, 6, 1.
  EXPECT_EQ(present, (std::vector<bool>{false, false, false, false, false, false, true}));
}

// A field that keeps its art child: moved elsewhere by code, the child is still the field's, and the
// timeline neither places it again nor builds another while the playhead stays in its span; once the
// timeline places a new child of the name, the field reads that one.
TEST_F(TimelineTest, AHeldFieldKeepsItsChildMovedAwayUntilTheTimelinePlacesANewOne) {
  auto holder = make<MovieClip>("test.Holder");
  holder->stop();
  const Child<DisplayObject> current(holder.get(), "piece");
  const HeldChild<DisplayObject> held(holder.get(), "piece");
  const auto piece = held.get();
  ASSERT_TRUE(piece);
  auto elsewhere = create<Sprite>();
  elsewhere->addChild(piece);
  EXPECT_FALSE(current);
  for (int frame : {2, 3, 1}) {
    holder->gotoAndStop(frame);
    EXPECT_EQ(held.get(), piece) << "frame " << frame;
    EXPECT_EQ(piece->parent().get(), elsewhere.get()) << "frame " << frame;
  }
  holder->gotoAndStop(4);
  holder->gotoAndStop(1);
  ASSERT_TRUE(current);
  EXPECT_NE(current.get(), piece);
  EXPECT_EQ(held.get(), current.get());
}

// A class of the game's own that also only stops on some frames: its own construction runs, then the
// stops are added.
class Counted : public MovieClip {
 public:
  void construct() override {
    MovieClip::construct();
    ++built;
  }
  int built = 0;
};
class StoppingCounted : public StopsAt<Counted, 2> {
  FLASH_CLASS("test.Clip")
};

TEST_F(TimelineTest, AClipOfAGameClassStopsOnItsFrames) {
  const auto c = create<StoppingCounted>();
  EXPECT_EQ(c->built, 1);
  c->play();
  for (int i = 0; i < 4; ++i) player->tick();
  EXPECT_EQ(c->currentFrame(), 2);
  EXPECT_FALSE(c->isPlaying());
}

class WithArt : public MovieClip {
  FLASH_CLASS("test.WithArt")

 public:
  void construct() override {
    MovieClip::construct();
    byName = getChildByName("part") != nullptr;
    byField = bool(part);
    partX = part ? part->x() : -1;
  }
  Child<Sprite> part{this, "part"};
  bool byName = false, byField = false;
  double partX = 0;
};

TEST_F(TimelineTest, ASymbolClassesArtChildrenExistBeforeItsConstructionBody) {
  flash::display::ClassRegistry::instance().add<WithArt>();
  auto fromMovie = make<WithArt>("test.WithArt");
  auto fromCode = create<WithArt>();
  flash::display::ClassRegistry::instance().remove(WithArt::qualifiedName);
  for (const auto& w : {fromMovie, fromCode}) {
    EXPECT_TRUE(w->byName);
    EXPECT_TRUE(w->byField);
    EXPECT_EQ(w->partX, 7);
  }
}

// A sprite of the movie has one frame: its art's children are there, named and placed, before the
// class's own construction body runs, and stay as code leaves them.
class PanelClass : public Sprite {
 public:
  std::string_view className() const override { return "test.Panel"; }
  void construct() override {
    Sprite::construct();
    seenInBody = getChildByName("knob") != nullptr;
  }
  bool seenInBody = false;
  Child<Sprite> knob{this, "knob"};
};

TEST_F(TimelineTest, ASpritesArtChildrenArePlacedBeforeItsClassBody) {
  auto panel = create<PanelClass>();
  EXPECT_TRUE(panel->seenInBody);
  ASSERT_EQ(panel->numChildren(), 2);
  EXPECT_EQ(panel->getChildAt(0)->name(), "back");
  EXPECT_EQ(panel->knob->x(), 30);
  EXPECT_EQ(panel->knob->y(), 4);
  panel->removeChild(panel->knob.get());
  player->run(3);
  EXPECT_EQ(panel->numChildren(), 1);  // nothing rebuilds it
}

// "test.Nest" holds "outer" on frame 3 (with "inner" in it, and "leaf" in that); the stage logs every
// "added" that reaches it and, by capture, every "addedToStage"; each class body logs what it sees.
class PlacementTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    stage().addEventListener(Event::ADDED, [this](Event& e) { log.push_back("added " + label(e.target())); });
    stage().addEventListener(
        Event::ADDED_TO_STAGE, [this](Event& e) { log.push_back("addedToStage " + label(e.target())); }, true);
    for (const char* name : {"test.Nest", "test.Outer", "test.Inner"}) {
      define(name, [this](moviefixture::ScriptedClip& self) {
        const auto parent = self.parent();
        log.push_back(label(self) + " body: in " + (parent ? label(*parent) : "nothing") + " at " +
                      (parent ? std::to_string(parent->getChildIndex(self.self<DisplayObject>())) : "-") +
                      (self.stage() ? ", on the stage" : ", off the stage"));
      });
    }
  }
  static std::string label(const DisplayObject& o) {
    if (dynamic_cast<const flash::display::Stage*>(&o)) return "stage";
    return o.name().empty() ? std::string(o.shortClassName()) : o.name();
  }
  static std::string label(const flash::Ref<flash::events::EventDispatcher>& d) {
    return label(*flash::as<DisplayObject>(d.shared()));
  }
};

// Inside a clip on the stage, every object is on the stage while its body runs, and hears "addedToStage"
// right after its own "added": the innermost first, each before its container's body.
TEST_F(PlacementTest, ATimelineChildIsInPlaceBeforeItsBodyAndHearsAddedAfterItsOwnChildren) {
  auto nest = make<MovieClip>("test.Nest", "nest");
  stage().addChild(nest);
  player->run(3);  // the first tick, the advance a clip made by code sits out, frame 2
  log.clear();
  player->tick();  // frame 3: "outer" arrives
  EXPECT_EQ(log, (Strings{"added leaf", "addedToStage leaf", "inner body: in outer at 0, on the stage", "added inner",
                          "addedToStage inner", "outer body: in nest at 1, on the stage", "added outer",
                          "addedToStage outer"}));
}

TEST_F(PlacementTest, TheDocumentIsOnTheStageBeforeItsBodyAndHearsAddedAndAddedToStageAfterIt) {
  auto doc = std::dynamic_pointer_cast<MovieClip>(player->start("test.Nest"));
  EXPECT_EQ(log, (Strings{"added first", "addedToStage first", "Nest body: in stage at 0, on the stage", "added Nest",
                          "addedToStage Nest"}));
  EXPECT_TRUE(stage().getProperty("name").isNull());
}

// "test.Board" (2 frames) holds "green" and "blue" throughout and "red" (holding "leaf") on frame 2. Each
// class body writes "<name> constructed" and listens on its own object for "added" and "addedToStage".
// Every object hears "addedToStage" once, whenever it gets onto the stage.
class ArrivalTest;
struct ArrivalCase {
  const char* name;
  std::function<void(ArrivalTest&)> act;
  Strings expected;
};

class ArrivalTest : public TimelineTest, public ::testing::WithParamInterface<ArrivalCase> {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    for (const char* name : {"test.Board", "test.Green", "test.Blue", "test.Red", "test.Leaf"}) {
      define(name, [this](moviefixture::ScriptedClip& self) {
        log.push_back(label(self) + " constructed");
        watch(self);
        if (boardAddsExtra && self.className() == "test.Board") {
          auto extra = create<Sprite>();
          extra->setName("extra");
          watch(*extra);
          self.addChild(extra);
        }
      });
    }
  }
  static std::string label(const DisplayObject& o) { return o.name().empty() ? "board" : o.name(); }
  void watch(DisplayObject& o) {
    for (const char* type : {Event::ADDED, Event::ADDED_TO_STAGE}) {
      o.addEventListener(type, [this, &o](Event& e) {
        if (e.target().get() == &o) log.push_back(label(o) + " " + e.type());
      });
    }
  }

 public:
  using TimelineTest::log;
  using TimelineTest::make;
  using TimelineTest::player;
  using TimelineTest::stage;
  bool boardAddsExtra = false;  // the board's body adds the sprite "extra" to the board by code
};

TEST_P(ArrivalTest, EachObjectHearsAddedToStageOnceAndOnTheStageRightAfterItsAdded) {
  const ArrivalCase& c = GetParam();
  c.act(*this);
  EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, ArrivalTest,
    ::testing::Values(
        ArrivalCase{"TheDocumentsChildrenOneAfterTheOther", [](ArrivalTest& test) { test.player->start("test.Board"); },
                    {"green constructed", "green added", "green addedToStage", "blue constructed", "blue added",
                     "blue addedToStage", "board constructed", "board added", "board addedToStage"}},
        ArrivalCase{"AChildTheDocumentsBodyAddsByCode",
                    [](ArrivalTest& test) {
                      test.boardAddsExtra = true;
                      test.player->start("test.Board");
                    },
                    {"green constructed", "green added", "green addedToStage", "blue constructed", "blue added",
                     "blue addedToStage", "board constructed", "extra added", "extra addedToStage", "board added",
                     "board addedToStage"}},
        ArrivalCase{"ALaterFramesArrivalsInnermostFirst",
                    [](ArrivalTest& test) {
                      test.player->start("test.Board");
                      test.log.clear();
                      test.player->tick();  // frame 2: "red" arrives, with "leaf" in it
                    },
                    {"leaf constructed", "leaf added", "leaf addedToStage", "red constructed", "red added",
                     "red addedToStage"}},
        ArrivalCase{"OffTheStageTheWholeTreeHearsItWhenItArrives",
                    [](ArrivalTest& test) {
                      test.boardAddsExtra = true;
                      auto board = test.make("test.Board");
                      test.log.push_back("on to the stage");
                      test.stage().addChild(board);
                    },
                    {"green constructed", "green added", "blue constructed", "blue added", "board constructed",
                     "extra added", "on to the stage", "board added", "board addedToStage", "green addedToStage",
                     "blue addedToStage", "extra addedToStage"}}),
    [](const ::testing::TestParamInfo<ArrivalCase>& c) { return std::string(c.param.name); });

TEST_F(TimelineTest, AGotoToTheCurrentFrameStillRunsTheWholeStageFrame) {
  // In its constructor, before frame 1's script has had its turn: the goto runs it.
  define("test.Clip", [this](moviefixture::ScriptedClip& self) {
    logFrame(self, 1, "script");
    self.gotoAndStop(1);
    log.push_back("after the goto");
  });
  auto c = clip();
  EXPECT_EQ(log, (Strings{"script 1", "after the goto"}));

  // From a listener: frameConstructed and exitFrame, and no script of the frame.
  stage().addChild(c);
  record(*c, Event::FRAME_CONSTRUCTED, "");
  record(*c, Event::EXIT_FRAME, "");
  log.clear();
  c->gotoAndStop(1);
  c->gotoAndPlay(1);
  EXPECT_EQ(log, (Strings{" frameConstructed", " exitFrame", " frameConstructed", " exitFrame"}));
  EXPECT_TRUE(c->isPlaying());
}

// The document "test.Root" (3 frames) holds "symbol_a" (a clip with a frame-1 script) on frames 1-2 and
// "symbol_b" on frame 3, and has a script on frame 1. It logs its broadcasts and its children's comings
// and goings as "<its frame> <event>"; its exitFrame listener writes the children after `exitGoto` has had
// its chance (it runs once, on frame 3).
class ExitFrameGotoTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    define("test.Root", [this](moviefixture::ScriptedClip& root) {
      logFrame(root, 1, "root script");
      for (const char* type : {Event::ENTER_FRAME, Event::FRAME_CONSTRUCTED}) {
        root.addEventListener(type, [this, &root](Event& e) { log.push_back(at(root) + e.type()); });
      }
      for (const char* type : {Event::ADDED, Event::REMOVED}) {
        root.addEventListener(type, [this, &root](Event& e) {
          if (e.target().get() != &root) log.push_back(at(root) + e.type() + " " + moviefixture::nameOf(e.target()));
        });
      }
      root.addEventListener(Event::EXIT_FRAME, [this, &root](Event&) {
        log.push_back(at(root) + "exitFrame");
        if (exitGoto && root.currentFrame() == 3) std::exchange(exitGoto, nullptr)(root);
        std::string children = "children:";
        for (const auto& child : root.children()) children += " " + child->name();
        log.push_back(children);
      });
    });
    define("test.SymbolA", [this](moviefixture::ScriptedClip& a) { logFrame(a, 1, "symbol_a script"); });
  }
  static std::string at(const MovieClip& root) { return std::to_string(root.currentFrame()) + " "; }

  std::function<void(MovieClip&)> exitGoto;
};

// The goto runs the children's changes, frameConstructed, the frame scripts and a nested exitFrame that
// reaches the same listener, before it returns; the outer broadcast then goes on, and the next tick is as
// usual.
struct ExitGotoCase {
  const char* name;
  std::function<void(MovieClip&)> exitGoto;
  Strings expected;  // the tick that reaches frame 3, then the next
};

class NestedFrameTest : public ExitFrameGotoTest, public ::testing::WithParamInterface<ExitGotoCase> {};

TEST_P(NestedFrameTest, AGotoInsideAnExitFrameListenerRunsANestedFrameBeforeItReturns) {
  auto root = std::dynamic_pointer_cast<MovieClip>(player->start("test.Root"));
  player->tick();  // frame 2
  log.clear();
  exitGoto = GetParam().exitGoto;
  player->run(2);
  EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, NestedFrameTest,
    ::testing::Values(
        ExitGotoCase{"ToTheFrameItIsOn",
                     [](MovieClip& root) { root.gotoAndStop(3); },
                     {"2 removed symbol_a", "3 enterFrame", "3 added symbol_b", "3 frameConstructed", "3 exitFrame",
                      "3 frameConstructed", "3 exitFrame", "children: symbol_b", "children: symbol_b",  //
                      "3 enterFrame", "3 frameConstructed", "3 exitFrame", "children: symbol_b"}},
        ExitGotoCase{"BackToFrameOnePlaying",
                     [](MovieClip& root) { root.gotoAndPlay(1); },
                     {"2 removed symbol_a", "3 enterFrame", "3 added symbol_b", "3 frameConstructed", "3 exitFrame",
                      "1 removed symbol_b", "1 added symbol_a", "1 frameConstructed", "root script 1",
                      "symbol_a script 1", "1 exitFrame", "children: symbol_a", "children: symbol_a",  //
                      "2 enterFrame", "2 frameConstructed", "2 exitFrame", "children: symbol_a"}}),
    [](const ::testing::TestParamInfo<ExitGotoCase>& c) { return std::string(c.param.name); });

// A listener that goes to a frame at every exitFrame nests without end: at a fixed depth the goto fails
// with the runtime's stack overflow error, reported once as uncaught. Up to there every exitFrame
// listener hears every nested exitFrame, and the run goes on.
class EndlessNestingTest : public ExitFrameGotoTest,
                           public ::testing::WithParamInterface<std::function<void(MovieClip&)>> {};

TEST_P(EndlessNestingTest, AGotoAtEveryExitFrameStopsWithTheStackOverflowError) {
  auto root = std::dynamic_pointer_cast<MovieClip>(player->start("test.Root"));
  root->stop();
  std::vector<flash::Value> uncaught;
  player->runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
      flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR,
      [&](Event& e) { uncaught.push_back(static_cast<flash::events::UncaughtErrorEvent&>(e).error); });
  int rootExits = 0, otherExits = 0, returned = 0;
  root->addEventListener(Event::EXIT_FRAME, [&](Event&) {
    ++rootExits;
    GetParam()(*root);
    ++returned;
  });
  auto other = create<Sprite>();
  other->addEventListener(Event::EXIT_FRAME, [&](Event&) { ++otherExits; });

  player->tick();

  ASSERT_EQ(uncaught.size(), 1u);
  auto error = uncaught[0].as<flash::errors::Error>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->className(), "flash.errors.StackOverflowError");
  EXPECT_EQ(error->errorID, 1023);
  EXPECT_EQ(error->message, "Error #1023: Stack overflow occurred.");
  EXPECT_GT(rootExits, 10) << "it nests";
  EXPECT_EQ(returned, rootExits - 1) << "only the innermost goto failed";
  EXPECT_EQ(otherExits, rootExits) << "every nested exitFrame reached the other listener too";

  // The next tick goes the same way: the failed chain left nothing behind.
  const int exitsInATick = rootExits;
  uncaught.clear();
  rootExits = 0;
  player->tick();
  EXPECT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(rootExits, exitsInATick);
}

INSTANTIATE_TEST_SUITE_P(Timeline, EndlessNestingTest,
                         ::testing::Values([](MovieClip& root) { root.gotoAndStop(root.currentFrame()); },
                                           [](MovieClip& root) { root.gotoAndStop(root.currentFrame() == 1 ? 2 : 1); }),
                         [](const ::testing::TestParamInfo<std::function<void(MovieClip&)>>& c) {
                           return c.index == 0 ? std::string("ToTheFrameItIsOn") : std::string("ToAnotherFrame");
                         });

// Which frame a clip reads while the timeline removes a child that leaves it.
struct LeavingCase {
  const char* name;
  int from;  // the frame the playhead is on
  std::function<void(MovieClip&)> move;
  int reads;
};

class LeavingTest : public TimelineTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingTest, CurrentFrameWhileALeavingChildIsRemoved) {
  const LeavingCase& c = GetParam();
  auto doc = make<MovieClip>("test.Doc", "doc");
  stage().addChild(doc);
  player->run(2);  // the first tick, then the advance a clip made by code sits out
  doc->gotoAndStop(c.from);
  std::vector<int> reads;
  doc->addEventListener(Event::REMOVED, [&](Event& e) {
    if (e.target() != doc) reads.push_back(doc->currentFrame());
  });
  c.move(*doc);
  player->tick();
  EXPECT_EQ(reads, std::vector<int>{c.reads});
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, LeavingTest,
    ::testing::Values(LeavingCase{"PlayingOnReadsTheOldFrame", 2, [](MovieClip& m) { m.play(); }, 2},
                      LeavingCase{"WrappingReadsFrameOne", 4, [](MovieClip& m) { m.play(); }, 1},
                      LeavingCase{"AGotoReadsTheNewFrame", 1, [](MovieClip& m) { m.gotoAndStop(3); }, 3},
                      LeavingCase{"NextFrameReadsTheNewFrame", 2, [](MovieClip& m) { m.nextFrame(); }, 3}),
    [](const ::testing::TestParamInfo<LeavingCase>& c) { return std::string(c.param.name); });

TEST_F(TimelineTest, AClipMadeBeforeTheFirstTickShowsFrameOneAtTheFirstEnterFrame) {
  auto c = clip();
  std::vector<int> frames;
  c->addEventListener(Event::ENTER_FRAME, [&](Event&) { frames.push_back(c->currentFrame()); });
  player->run(4);  // the first tick has no enter phase
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimelineTest, IsPlayingOfAClipMadeByCodeReadsFalseUntilItIsToldToPlay) {
  struct Case {
    const char* name;
    std::function<void(MovieClip&)> tell;
    bool reads;
  };
  const Case cases[] = {
      {"left alone", [](MovieClip&) {}, false},
      {"play", [](MovieClip& m) { m.play(); }, true},
      {"gotoAndPlay", [](MovieClip& m) { m.gotoAndPlay(4); }, true},
      {"gotoAndStop", [](MovieClip& m) { m.gotoAndStop(4); }, false},
      {"stop, then play",
       [](MovieClip& m) {
         m.stop();
         m.play();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = clip();
    c.tell(*made);
    EXPECT_EQ(made->isPlaying(), c.reads);
  }
  auto leftAlone = clip();
  player->run(4);
  EXPECT_EQ(leftAlone->currentFrame(), 3) << "it advances all the same";

  // One the timeline places plays and says so.
  auto doc = make<MovieClip>("test.Doc");
  auto kid = std::dynamic_pointer_cast<MovieClip>(doc->getChildByName("kid").shared());
  ASSERT_TRUE(kid);
  EXPECT_TRUE(kid->isPlaying());

  // A clip without a timeline stands on frame 0.
  EXPECT_EQ(create<MovieClip>()->currentFrame(), 0);
}

}  // namespace
