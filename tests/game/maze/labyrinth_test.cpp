// The labyrinth on a small movie of its own: a layout with the start point at (300, 300), the walls
// a case needs, and worms standing where a case puts them. The steering (the step's ramp, a target
// within a step, a target behind, sliding along a wall, a fully blocked head, the body's lag, the
// tunnel's stamps at the bitmap's edges), the intro, and the items (a rerun, several hits in one
// frame, a waiting worm).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/maze/Classes.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "maze_minigame_fla/Symbols.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "player/Renderer.h"

namespace labyrinth_cases {

namespace ui = com::brimwick::vantor::view::minigame::maze::ui;
using flash::events::Event;
using flash::geom::Point;
using ui::Labyrinth;

constexpr double kPi = std::numbers::pi;
const Point kStart{300, 300};

::testing::AssertionResult same(Point a, Point b) {
  if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// The layout: `walls` are the shapes of the roots, `worms` the labyrinth's worm children.
std::string layoutMovie(const std::string& walls, const std::string& worms) {
  return R"({"symbols": [
    {"class": "Labyrinth1", "base": "Sprite", "children": [
      {"name": "bottomCave", "symbol": "earth"},
      {"name": "cave", "symbol": "tunnel"},
      {"name": "roots", "symbol": "walls"},
      {"name": "startPoint", "symbol": "dot", "keys": [{"x": 300, "y": 300}]})" +
         worms + R"(,
      {"name": "doors", "symbol": "goal", "keys": [{"x": 900, "y": 100}]},
      {"name": "doorsMc", "symbol": "doorClip", "keys": [{"x": 900, "y": 100}]},
      {"name": "doorsArr", "symbol": "flash"},
      {"name": "body3", "symbol": "body3"},
      {"name": "body2", "symbol": "body2", "keys": [{"y": -40, "rotation": 90}]},
      {"name": "body1", "symbol": "body1", "keys": [{"y": -20, "rotation": 90}]},
      {"name": "mole", "symbol": "Mole", "keys": [{"rotation": 90}]},
      {"name": "line", "symbol": "bar"},
      {"name": "burb", "symbol": "marker"}]},
    {"class": "earth", "base": "Sprite", "shapes": [{"type": "rect", "x": -100, "y": -100, "w": 1400, "h": 1400, "fill": "#a1887f"}]},
    {"class": "tunnel", "base": "Sprite"},
    {"class": "walls", "base": "Sprite", "shapes": [)" +
         walls + R"(]},
    {"class": "dot", "base": "Sprite", "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 5, "ry": 5, "fill": "#fff"}]},
    {"class": "marker", "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 5, "ry": 5, "fill": "#fff"}]},
    {"class": "goal", "base": "Sprite", "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 20, "fill": "#fff"}]},
    {"class": "flash", "frames": 5, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#ff0"}]},
    {"class": "doorClip", "children": [{"name": "efekt", "symbol": "flash"}, {"name": "key", "symbol": "flash"}]},
    {"class": "clump", "frames": 4, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#000"}]},
    {"class": "Mole", "frames": 68, "labels": {"eating": 9},
     "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 15, "fill": "#6d4c41"}],
     "children": [{"name": "zm1", "symbol": "clump"}, {"name": "zm2", "symbol": "clump"}]},
    {"class": "body1", "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 15, "ry": 12, "fill": "#6d4c41"}]},
    {"class": "body2", "frames": 8, "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 15, "ry": 12, "fill": "#6d4c41"}]},
    {"class": "body3"},
    {"class": "bar", "shapes": [{"type": "rect", "x": 0, "y": -2, "w": 100, "h": 4, "fill": "#fff"}]},
    {"class": "SprMc", "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#5d4037"}]},
    {"class": "warmRun2", "frames": 311,
     "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 12, "fill": "#f48fb1", "frames": [1, 310]}]},
    {"class": "WarmRun3", "frames": 254,
     "shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 12, "fill": "#f48fb1"}]}
  ]})";
}

// A wall as a polygon of the roots.
std::string polygon(std::initializer_list<double> points) {
  std::string text = R"({"type": "polygon", "fill": "#ffb74d", "points": [)";
  for (double p : points) text += std::to_string(p) + ",";
  text.back() = ']';
  return text + "}";
}
// A worm of that class standing at the point.
std::string worm(const char* cls, Point at) {
  return R"(, {"symbol": ")" + std::string(cls) + R"(", "keys": [{"x": )" + std::to_string(at.x) + R"(, "y": )" +
         std::to_string(at.y) + "}]}";
}

class LabyrinthTest : public ::testing::Test {
 protected:
  ~LabyrinthTest() override { flash::setTraceSink(nullptr); }

  // A labyrinth of the layout on the stage, its play started.
  void build(const std::string& walls, const std::string& worms = "") {
    flash::setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    library = movie::Library::loadTexts({{"maze.json", layoutMovie(walls, worms)}});
    player.emplace(library, player::Player::Options{1024, 768, 1});
    active.emplace(player->runtime());
    renderer = std::make_unique<player::Renderer>(player->runtime(), 1024, 768);
    com::brimwick::vantor::view::minigame::maze::registerClasses();
    lab = flash::create<maze_minigame_fla::Labyrinth1>();
    player->stage().addChild(lab);
    lab->init();
  }

  // Steering by hand: the per-frame step no longer runs by itself, the finger steers.
  void takeOver() {
    lab->removeEventListener(Event::ENTER_FRAME, lab.get(), &Labyrinth::onEnterFrameH);
    lab->state = 2;
  }
  // One frame with the finger at the point: the pointer moves there, then the per-frame step runs.
  void frame(Point finger) {
    player->pointerMove(finger.x, finger.y);
    player->tick();
    auto event = flash::create<Event>(Event::ENTER_FRAME);
    lab->onEnterFrameH(*event);
  }
  Point head() const { return {lab->mole->x(), lab->mole->y()}; }
  bool stamped(Point at) const { return (lab->canvas->getPixel32(int(at.x), int(at.y)) >> 24) != 0; }

  std::vector<std::string> trace;
  std::shared_ptr<movie::Library> library;
  std::optional<player::Player> player;
  std::optional<flash::Runtime::Activation> active;
  std::unique_ptr<player::Renderer> renderer;
  std::shared_ptr<Labyrinth> lab;
};

TEST_F(LabyrinthTest, ThePlayStartsWithTheMoleOnTheStartPointAndItsBodyBehind) {
  build("");
  EXPECT_EQ(head().x, kStart.x);
  EXPECT_EQ(head().y, kStart.y);
  EXPECT_EQ(lab->body1->y(), kStart.y - 20);
  EXPECT_EQ(lab->body2->y(), kStart.y - 40);
  ASSERT_EQ(lab->partsV.size(), 4u);
  EXPECT_EQ(lab->partsV[1]->x(), kStart.x) << "the spacer";
  EXPECT_EQ(lab->partsV[1]->parent(), nullptr);
  EXPECT_DOUBLE_EQ(lab->lastHeadRot, kPi / 2);
  EXPECT_EQ(lab->state, 1);
  EXPECT_FALSE(lab->startPoint->visible());
  EXPECT_TRUE(lab->doorsArr->visible()) << "no items: the way to the doors shows at once";
  EXPECT_EQ(lab->canvas->width(), 1212);
  EXPECT_EQ(lab->canvas->height(), 1118);
}

// The first moving frame from the start (heading down, step 5), by where the finger is and the walls.
struct FirstFrame {
  const char* name;
  std::string walls;
  Point finger;
  std::optional<double> moveAngle;  // the displayed heading the head moved along (radians); none: it stays
  double lastHeadRot;
  double step;
};

class FirstFrameTest : public LabyrinthTest, public ::testing::WithParamInterface<FirstFrame> {};

TEST_P(FirstFrameTest, TheHeadTurnsAndMovesAsFarAsTheWallsLet) {
  const FirstFrame& c = GetParam();
  build(c.walls);
  takeOver();
  const double lineBefore = lab->line->rotation();
  frame(c.finger);
  EXPECT_NEAR(lab->lastHeadRot, c.lastHeadRot, 1e-9);
  EXPECT_EQ(lab->step, c.step);
  if (c.moveAngle) {
    EXPECT_NEAR(head().x, kStart.x + std::cos(*c.moveAngle) * c.step, 1e-9);
    EXPECT_NEAR(head().y, kStart.y + std::sin(*c.moveAngle) * c.step, 1e-9);
    EXPECT_NEAR(lab->mole->rotation(), *c.moveAngle * 180 / kPi, 1e-6);
    EXPECT_TRUE(stamped(head())) << "the tunnel";
  } else {
    EXPECT_EQ(head().x, kStart.x);
    EXPECT_EQ(head().y, kStart.y);
    EXPECT_FALSE(stamped(head()));
  }
  if (c.step > 5) {
    // A frame that steers updates the old pose, the target marker and the line, moved or not.
    EXPECT_EQ(lab->mole->oldX, kStart.x);
    EXPECT_EQ(lab->burb->x(), c.finger.x);
    EXPECT_NEAR(lab->line->rotation(), std::atan2(c.finger.y - kStart.y, c.finger.x - kStart.x) * 180 / kPi, 1e-6);
  } else {
    EXPECT_EQ(lab->line->rotation(), lineBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFrameTest,
    ::testing::Values(
        FirstFrame{"straight_on", "", {300, 700}, kPi / 2, kPi / 2, 6},
        // Within a step of the head: nothing happens.
        FirstFrame{"within_a_step", "", {300, 304}, std::nullopt, kPi / 2, 5},
        // Straight behind: the turn is clamped to a quarter turn and halved.
        FirstFrame{"target_behind", "", {300, 0}, kPi / 4, kPi / 4, 6},
        FirstFrame{"target_to_the_right", "", {700, 300}, kPi / 4, kPi / 4, 6},
        // A wall across the way, slanting up to the right (y > x + 3.7): the first free trial heading is
        // 0.34 to the left of the straight one (the 35th tried); the steering heading stays.
        FirstFrame{"sliding", polygon({100, 103.7, 600, 603.7, 100, 603.7}), {300, 700}, kPi / 2 - 0.34, kPi / 2, 6},
        // Walls on every trial point: the head stays.
        FirstFrame{"fully_blocked", polygon({280, 302, 320, 302, 320, 340, 280, 340}), {300, 700}, std::nullopt,
                   kPi / 2, 6}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LabyrinthTest, TheStepGrowsByOnePerMovingFrameUpToFourteen) {
  build("");
  takeOver();
  std::vector<double> moved;
  for (int i = 0; i < 11; ++i) {
    const Point before = head();
    frame({300, 760});
    moved.push_back(std::round(Point::distance(before, head()) * 1e6) / 1e6);
  }
  EXPECT_EQ(moved, (std::vector<double>{6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 14}));
  // A release, a pause or a frame within reach does not reset it.
  frame(head());
  EXPECT_EQ(lab->step, 14);
}

TEST_F(LabyrinthTest, EachSegmentTakesThePoseTheOneAheadHadAFrameBefore) {
  build("");
  takeOver();
  std::vector<Point> heads{head()};
  for (int i = 0; i < 5; ++i) {
    frame({600, 600});
    heads.push_back(head());
  }
  const auto at = [&](size_t framesAgo) { return heads[heads.size() - 1 - framesAgo]; };
  EXPECT_TRUE(same(Point(lab->partsV[1]->x(), lab->partsV[1]->y()), at(1))) << "the spacer";
  EXPECT_TRUE(same(Point(lab->body1->x(), lab->body1->y()), at(2)));
  EXPECT_TRUE(same(Point(lab->body2->x(), lab->body2->y()), at(3)));
}

// Stamps near and beyond the bitmap's right and bottom edges are cut there.
TEST_F(LabyrinthTest, TunnelStampsAreClippedAtTheBitmapsEdges) {
  build("");
  takeOver();
  lab->setX(-500);
  lab->setY(-700);
  const auto clearBefore = lab->canvas->pixels();
  lab->mole->setX(1206);
  lab->mole->setY(1108);
  frame({1206 - 500, 1108 - 700 + 300});  // straight down, on the stage
  EXPECT_TRUE(stamped({1211, 1117}));
  EXPECT_FALSE(stamped({5, 1117})) << "nothing wraps to the left";
  EXPECT_FALSE(stamped({1211, 5})) << "nothing wraps to the top";
  lab->mole->setX(1400);
  lab->mole->setY(1300);
  const auto before = lab->canvas->pixels();
  frame({1400 - 500 + 100, 1300 - 700 + 100});
  EXPECT_EQ(lab->canvas->pixels(), before) << "a stamp wholly outside leaves it as it was";
}

TEST_F(LabyrinthTest, TheIntroEndsNearTheTargetBelowTheStartAndArmsTheFinger) {
  build("");
  int frames = 0;
  while (lab->state == 1 && frames < 60) player->tick(), ++frames;
  EXPECT_EQ(lab->state, 2);
  // It ended in the first frame that began less than 100 from (300, 500): after 6 + 7 + ... + 14.
  EXPECT_LT(Point::distance(head(), {300, 500}), 100);
  EXPECT_GE(Point::distance(head(), {300, 500}) + lab->step, 100);
  EXPECT_FALSE(lab->hasEventListener(Event::ENTER_FRAME));
  EXPECT_TRUE(lab->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN));
  EXPECT_TRUE(player->stage().hasEventListener(flash::events::MouseEvent::MOUSE_UP));
  EXPECT_TRUE(lab->mole->isPlaying()) << "the crawl goes on until the first release";
}

// ---- items --------------------------------------------------------------------------------------

TEST_F(LabyrinthTest, AWormNotEatenRunsAgainAndTheNextWaits) {
  build("", worm("warmRun2", {700, 600}) + worm("WarmRun3", {800, 600}));
  ASSERT_EQ(lab->items.size(), 2u);
  const auto first = lab->items[0], second = lab->items[1];
  EXPECT_EQ(first->currentFrame(), 1) << "it runs from the start of the play";
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(second->currentFrame(), second->totalFrames());
  int32_t last = first->currentFrame();
  for (int i = 0; i < 400 && first->currentFrame() >= last; ++i) {
    last = first->currentFrame();
    player->tick();
  }
  EXPECT_EQ(last, 309) << "its run ended as it reached 310";
  EXPECT_EQ(first->currentFrame(), 1) << "and it runs again";
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(second->currentFrame(), second->totalFrames()) << "the next waits for this one to be eaten";
}

// Worms under the head, in list order: hits in one frame are handled in turn except the one that moves
// into an eaten one's place, which waits for the next moving frame (after the pause).
struct Hits {
  const char* name;
  std::vector<Point> worms;  // all of class WarmRun3 (drawn on their last frame too)
  std::vector<std::string> bites;
};

class HitsTest : public LabyrinthTest, public ::testing::WithParamInterface<Hits> {};

TEST_P(HitsTest, HitsAreHandledInListOrder) {
  std::string worms;
  for (Point at : GetParam().worms) worms += worm("WarmRun3", at);
  build("", worms);
  takeOver();
  frame({300, 700});  // the head moves to (300, 306)
  for (int i = 0; i < 70 && lab->state != 2; ++i) player->tick();
  frame({300, 700});
  std::vector<std::string> bites;
  for (const auto& line : trace)
    if (line.starts_with("Eating::")) bites.push_back(line);
  EXPECT_EQ(bites, GetParam().bites);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitsTest,
    ::testing::Values(Hits{"one", {{300, 306}}, {"Eating:: 0 0"}},
                      Hits{"two", {{300, 306}, {300, 310}}, {"Eating:: 0 0", "Eating:: 1 0"}},
                      Hits{"three", {{300, 306}, {300, 310}, {300, 302}}, {"Eating:: 0 0", "Eating:: 2 1", "Eating:: 1 0"}},
                      Hits{"a_miss_between", {{300, 306}, {600, 600}, {300, 302}},
                           {"Eating:: 0 0", "Eating:: 2 1"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A waiting worm shows its last frame: where that frame draws nothing the worm cannot be eaten.
TEST_F(LabyrinthTest, AWaitingWormIsEatenOnlyWhereItsLastFrameDraws) {
  build("", worm("warmRun2", {800, 600}) + worm("warmRun2", {300, 306}) + worm("WarmRun3", {300, 310}));
  takeOver();
  ASSERT_EQ(lab->items[1]->currentFrame(), lab->items[1]->totalFrames());
  frame({300, 700});
  std::vector<std::string> bites;
  for (const auto& line : trace)
    if (line.starts_with("Eating::")) bites.push_back(line);
  EXPECT_EQ(bites, (std::vector<std::string>{"Eating:: 2 2"})) << "the empty waiting worm is passed over";
  EXPECT_EQ(lab->items.size(), 2u);
  EXPECT_EQ(lab->items[0]->currentFrame(), 1) << "the first left restarts";
}

TEST_F(LabyrinthTest, AnEatenWormPausesTheMoleForTwoSeconds) {
  build("", worm("WarmRun3", {300, 306}));
  takeOver();
  lab->molemove = true;
  frame({300, 700});
  EXPECT_EQ(lab->state, 4);
  EXPECT_EQ(lab->mole->currentLabel(), "eating");
  EXPECT_FALSE(lab->body2->isPlaying());
  EXPECT_TRUE(lab->doorsArr->visible()) << "the last item gone: the arrow shows the doors";
  const Point still = head();
  frame({300, 700});
  EXPECT_TRUE(same(head(), still));
  player->run(58);
  EXPECT_EQ(lab->state, 4);
  player->run(2);
  EXPECT_EQ(lab->state, 2);
  EXPECT_TRUE(lab->mole->isPlaying()) << "the finger is still down";
}

// After the play is dropped a pending eating pause ends on the lone labyrinth: it keeps it alive till
// then, and leaves the mole still.
TEST_F(LabyrinthTest, APauseThatEndsAfterTheDropActsOnlyOnTheDroppedLabyrinth) {
  build("", worm("WarmRun3", {300, 306}));
  takeOver();
  lab->molemove = true;
  frame({300, 700});
  ASSERT_EQ(lab->state, 4);
  lab->destroy();
  player->stage().removeChild(lab);
  const std::weak_ptr<Labyrinth> dropped = lab;
  const auto mole = lab->mole.get().shared();
  const auto body = lab->body2.get().shared();
  lab = nullptr;
  EXPECT_FALSE(dropped.expired()) << "the pending pause holds it";
  player->run(61);
  EXPECT_TRUE(dropped.expired());
  EXPECT_FALSE(mole->isPlaying()) << "the dropped mole crawls again, its finger long gone";
  EXPECT_FALSE(body->isPlaying());
}

}  // namespace labyrinth_cases
