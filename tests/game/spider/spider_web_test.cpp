// The web's own workings on a small fixture: the crossing of two segments, the distance to a thread,
// the crossing the weaving pins, the search for the thread a held insect sticks to, the insects'
// draws from the random source, the held insect's bounds, and the count of insects up to the photo.
// Also the spider movie's clips and the game's event.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/spider/player/Fly.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderEvent.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"
#include "com/brimwick/vantor/view/minigame/spider/player/Threads.h"
#include "flash/Math.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/utils/Utils.h"
#include "support/Support.h"

namespace spider_web {

namespace player = com::brimwick::vantor::view::minigame::spider::player;
using flash::Ref;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using player::Fly;
using player::LineMc;
using player::MainLine;
using player::SpiderWeb;

std::string show(const std::optional<Point>& p) {
  return p ? "(" + std::to_string(p->x) + ", " + std::to_string(p->y) + ")" : "none";
}

// A crossing at an end of either segment counts, but 0.001 beyond an end does not, so what slack
// there is must stay smaller than that. Parallel segments, overlapping ones on one line and a
// segment of no length give no point at all. With asSegment false the first segment is taken as
// endless: x 10.5 lies past its end at 10 and still gives (10.5, 0).
TEST(LineIntersectLineTest, CrossingsOfSegmentsAndLines) {
  const struct {
    const char* name;
    Point a, b, e, f;
    bool asSegment;
    std::optional<Point> crossing;
  } cases[] = {
      {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, Point(5, 5)},
      {"at an end of both", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, Point(10, 0)},
      {"at an end of the other", {0, 0}, {10, 0}, {5, 0}, {5, 10}, true, Point(5, 0)},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, true, std::nullopt},
      {"on one line", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true, std::nullopt},
      {"a point for a line", {3, 3}, {3, 3}, {0, 10}, {10, 0}, true, std::nullopt},
      {"just outside the first", {0, 0}, {10, 0}, {10.001, -5}, {10.001, 5}, true, std::nullopt},
      {"just outside the second", {0, 0}, {10, 0}, {5, 0.001}, {5, 10}, true, std::nullopt},
      {"outside, as lines", {0, 0}, {10, 0}, {10.5, -5}, {10.5, 5}, false, Point(10.5, 0)},
  };
  // has_value is asserted first, since the coordinates may be read only when both the result and
  // the expected crossing exist.
  for (const auto& c : cases) {
    const auto got = SpiderWeb::lineIntersectLine(c.a, c.b, c.e, c.f, c.asSegment);
    ASSERT_EQ(got.has_value(), c.crossing.has_value()) << c.name << ": " << show(got);
    if (got) {
      EXPECT_NEAR(got->x, c.crossing->x, 1e-9) << c.name;
      EXPECT_NEAR(got->y, c.crossing->y, 1e-9) << c.name;
    }
  }
}

// The distance is rounded down to a whole number while the foot keeps its exact place. The slanted
// case has its foot at (50, 50), which is 70.71 from (0, 100), and gives 70. When no foot lies on
// the segment the distance is -1 and the foot is empty, so a caller looking for the smallest
// distance has to rule out -1 before comparing.
TEST(GetDistanceFromLineTest, TheFootAndTheFlooredDistance) {
  const struct {
    const char* name;
    Point a, b, p;
    bool asSegment;
    double dist;
    std::optional<Point> foot;
  } cases[] = {
      {"vertical", {0, 0}, {0, 100}, {30.7, 40}, true, 30, Point(0, 40)},
      {"horizontal", {0, 0}, {100, 0}, {40, -49.9}, true, 49, Point(40, 0)},
      {"slanted", {0, 0}, {100, 100}, {0, 100}, true, 70, Point(50, 50)},
      {"on it", {0, 0}, {100, 0}, {60, 0.5}, true, 0, Point(60, 0)},
      {"foot at an end", {0, 0}, {100, 0}, {100, 20}, true, 20, Point(100, 0)},
      {"foot past an end", {0, 0}, {100, 0}, {120, 5}, true, -1, std::nullopt},
      {"foot past an end, as a line", {0, 0}, {100, 0}, {120, 5}, false, 5, Point(120, 0)},
      {"a point for a line", {7, 7}, {7, 7}, {0, 0}, true, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    const SpiderWeb::Nearest got = SpiderWeb::getDistanceFromLine(c.a, c.b, c.p, c.asSegment);
    // The distance is compared exactly, which works because it is a whole number; the foot comes
    // from a division and needs a tolerance.
    EXPECT_EQ(got.dist, c.dist) << c.name;
    ASSERT_EQ(got.poi.has_value(), c.foot.has_value()) << c.name;
    if (got.poi) {
      EXPECT_NEAR(got.poi->x, c.foot->x, 1e-9) << c.name;
      EXPECT_NEAR(got.poi->y, c.foot->y, 1e-9) << c.name;
    }
  }
}

// clone has to return a SpiderEvent, not a plain Event, or the cast gives null. The text form is
// read from an event that was never dispatched, and its phase is already 2, the value for "at
// target".
TEST(SpiderEventTest, ItsCopyAndItsTextForm) {
  const auto event = flash::create<player::SpiderEvent>(player::SpiderEvent::BIG_SPIDER_TAPPED, true, false);
  const auto copy = std::dynamic_pointer_cast<player::SpiderEvent>(event->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->type(), "bigSpiderTapped");
  EXPECT_TRUE(copy->bubbles());
  EXPECT_FALSE(copy->cancelable());
  EXPECT_EQ(event->toString(), "[SpiderEvent type=\"bigSpiderTapped\" bubbles=true cancelable=false eventPhase=2]");
}

// A web on the stage of a run of the shipped game, at half size so all of its space is on the screen,
// with three straight main lines of its own: 1 across, 2 down, 3 slanting through neither crossing of
// the other two.
class WebTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  WebTest() : run(assets.path(), data.path()) {
    EXPECT_TRUE(run.waitForHome());
    const flash::Runtime::Activation active(runtime());
    web = flash::create<SpiderWeb>();
    web->setScaleX(0.5);
    web->setScaleY(0.5);
    run.player().stage().addChild(web);
    web->line1 = MainLine({0, 500}, {1000, 500});
    web->line2 = MainLine({500, 0}, {500, 1000});
    web->line3 = MainLine({0, 200}, {1000, 1000});
    // The list holds pointers to the web's own members, so the tests can compare currentMainLine
    // with an entry by address. The order of the list matters too: findIntersection goes through
    // it from the front.
    web->lines = {&web->line1, &web->line2, &web->line3};
  }
  // The web is destroyed and taken off the stage with the runtime active again, as the
  // constructor's activation ended with the constructor.
  ~WebTest() override {
    const flash::Runtime::Activation active(runtime());
    web->destroy();
    run.player().stage().removeChild(web);
  }

  flash::Runtime& runtime() { return run.player().runtime(); }

  // A thread pinned from a to b, or a stub from a with no end.
  Ref<LineMc> thread(Point a, std::optional<Point> b) {
    const auto line = flash::create<LineMc>();
    line->setX(a.x);
    line->setY(a.y);
    // The width is set before the rotation because a display object's width is measured across its
    // bounds in the parent, which turning changes. For (600, 100) to (600, 300) the thread is
    // first made 200 wide and then turned by 90 degrees. Without b, endX and endY stay unset, and
    // that is what marks a stub.
    if (b) {
      line->setWidth(Point::distance(a, *b));
      line->setRotation(std::atan2(b->y - a.y, b->x - a.x) * 180 / std::numbers::pi);
      line->endX = b->x;
      line->endY = b->y;
    }
    web->addChild(line);
    web->allLines.push_back(line);
    return line;
  }
  // The insect is made by its class name and becomes the held one without a press. It goes into
  // the web's children but not into web->flys, so it has no part in the count of insects in
  // flight.
  Ref<Fly> heldAt(Point p) {
    const Ref<Fly> insect = flash::as<Fly>(flash::utils::getDefinitionByName(
                                               "com.brimwick.vantor.view.minigame.spider.player.fly.Muse")
                                               .create());
    web->addChild(insect);
    insect->setX(p.x);
    insect->setY(p.y);
    web->dragFly = insect;
    return insect;
  }
  // The held insect let go, as the stage's mouse-up does.
  void letGo() {
    // The handler is called directly, with no press or dispatch before it, so dragFly has to be
    // set first.
    MouseEvent up(MouseEvent::MOUSE_UP);
    web->onFlysStopDrag(up);
  }

  // web is declared after run, so its reference is dropped before the run is torn down.
  vantor_test::LiveRun run;
  std::shared_ptr<SpiderWeb> web;
};

TEST_F(WebTest, TheCrossingPinnedIsTheFirstOtherMainLineInOrder) {
  const flash::Runtime::Activation active(runtime());
  const struct {
    const char* name;
    int from;  // the main line the thread starts on (1 to 3)
    Point start, end;
    int crossed;  // 0: none
    Point at;
  } cases[] = {
      {"across 2 only", 1, {300, 500}, {600, 530}, 2, {500, 520}},
      {"across 3 first and 2 further on: 2 comes first in the list", 1, {100, 500}, {900, 500}, 2, {500, 500}},
      {"from 3, across 2", 3, {250, 400}, {700, 100}, 2, {500, 233.33333333333334}},
      {"from 1, touching only its own line", 1, {800, 500}, {820, 560}, 0, {}},
      {"from 2, across 1", 2, {500, 300}, {800, 800}, 1, {620, 500}},
      {"from 2, across 3", 2, {500, 800}, {900, 800}, 3, {750, 800}},
  };
  for (const auto& c : cases) {
    web->currentMainLine = web->lines[size_t(c.from - 1)];
    web->spartPoint = c.start;
    web->ballPoint = c.end;
    const auto got = web->findIntersection();
    if (c.crossed == 0) {
      EXPECT_FALSE(got) << c.name << ": " << show(got);
      // A search that finds nothing must leave currentMainLine as it was; one that succeeds moves
      // it to the line crossed, which the last check of the loop covers.
      EXPECT_EQ(web->currentMainLine, web->lines[size_t(c.from - 1)]) << c.name;
      continue;
    }
    ASSERT_TRUE(got) << c.name;
    EXPECT_NEAR(got->x, c.at.x, 1e-9) << c.name;
    EXPECT_NEAR(got->y, c.at.y, 1e-9) << c.name;
    EXPECT_EQ(web->currentMainLine, web->lines[size_t(c.crossed - 1)]) << c.name;
  }
}

// The limit works on the rounded-down distance: 149.9 is 49 from the thread at y 100 and sticks,
// 150 is 50 and does not. At (200, 200) the insect is right on the stub, but a stub has no end and
// is passed over, and the pinned threads above and below are both 100 away. At (330, 100) the foot
// falls past the thread's end, so the -1 returned there must not pass for a near distance.
TEST_F(WebTest, TheHeldInsectSticksToTheNearestPinnedThreadWithinFifty) {
  const struct {
    const char* name;
    Point insect;
    int sticksTo;  // 1-based index of the thread below, 0: none
  } cases[] = {
      // Threads: 1 from (100, 100) to (300, 100); 2 from (100, 300) to (300, 300); 3 a stub at (200, 200)
      // with no end; 4 from (600, 100) to (600, 300).
      {"on a thread", {200, 100.5}, 1},
      {"49.9 away", {200, 149.9}, 1},
      {"50 away", {200, 150}, 0},
      {"as near to two: the earlier", {200, 200}, 0},
      {"beside a thread's end, no foot on it", {330, 100}, 0},
      {"a vertical thread", {640, 250}, 4},
      {"the earlier of two at 40", {200, 140}, 1},
      {"nearer the second", {200, 260}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const flash::Runtime::Activation active(runtime());
    // Threads of earlier cases remain children of the web but leave the search here, so each case
    // sees just its own four.
    web->allLines.clear();
    const std::vector<Ref<LineMc>> threads = {thread({100, 100}, Point(300, 100)), thread({100, 300}, Point(300, 300)),
                                              thread({200, 200}, std::nullopt), thread({600, 100}, Point(600, 300))};
    const Ref<Fly> insect = heldAt(c.insect);
    // isOnLine only shows where the insect would stick, by putting that thread on frame 2.
    // findLine then does the catching and puts the threads back on frame 1, whether or not it
    // found one.
    EXPECT_EQ(web->isOnLine(), c.sticksTo != 0);
    for (size_t i = 0; i < threads.size(); ++i)
      EXPECT_EQ(threads[i]->currentFrame(), int(i) + 1 == c.sticksTo ? 2 : 1) << "thread " << i + 1;
    EXPECT_EQ(web->findLine(), c.sticksTo != 0);
    for (const auto& t : threads) EXPECT_EQ(t->currentFrame(), 1);
    if (c.sticksTo) {
      EXPECT_EQ(insect->currentFrame(), 2);
      EXPECT_TRUE(insect->isPlaying()) << "caught, it plays";
      EXPECT_GE(insect->rotation(), 0);
      EXPECT_LT(insect->rotation(), 90);
      const auto& t = threads[size_t(c.sticksTo - 1)];
      // The foot is worked out from where the insect was let go, since findLine has already moved
      // the insect itself. The same function with the same points gives the same doubles, so the
      // position can be compared exactly.
      const auto foot = SpiderWeb::getDistanceFromLine({t->x(), t->y()}, {*t->endX, *t->endY}, c.insect, true).poi;
      EXPECT_EQ(insect->x(), foot->x);
      EXPECT_EQ(insect->y(), foot->y);
    } else {
      EXPECT_EQ(insect->currentFrame(), 1);
      EXPECT_EQ(insect->x(), c.insect.x) << "it flies on from where it was let go";
    }
  }
}

// heldAt adds no press listener, so the test adds one for the catch to remove. Removal has to name
// the same object and method, or the caught insect could be picked up off its thread.
TEST_F(WebTest, ACaughtInsectSoundsAndCannotBeTakenAgain) {
  const flash::Runtime::Activation active(runtime());
  thread({100, 100}, Point(300, 100));
  const Ref<Fly> insect = heldAt({200, 120});
  insect->addEventListener(MouseEvent::MOUSE_DOWN, web.get(), &SpiderWeb::onFlyDown, false, 0, true);
  // The time is taken before the catch, so that the two sounds are looked for from this moment on.
  const double now = runtime().now();
  ASSERT_TRUE(web->findLine());
  EXPECT_FALSE(insect->hasEventListener(MouseEvent::MOUSE_DOWN));
  const auto* caught = run.started("muse_tinklasSND", now);
  const auto* droppin = run.started("Droppin", now);
  ASSERT_TRUE(caught && droppin);
  EXPECT_EQ(droppin->volume, 0.6);
}

// The seven numbers are drawn first and the same seed is set again, so createFly meets the same
// sequence. The first launch uses r[0] to r[3] for kind, side, speed and height; the relaunch uses
// r[4] to r[6], as the kind is already settled. One more or one fewer draw in createFly shifts
// every value after it.
TEST_F(WebTest, InsectsDrawTheirKindSideSpeedAndHeightInThatOrder) {
  const char* kinds[] = {"Sparva", "Muse", "Masalas", "Uodas"};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const flash::Runtime::Activation active(runtime());
    flash::Math::seed(seed);
    double r[7];
    for (double& x : r) x = flash::Math::random();
    flash::Math::seed(seed);
    const size_t before = web->flys.size();
    web->createFly();
    ASSERT_EQ(web->flys.size(), before + 1);
    const Ref<Fly> insect = web->flys.back();
    // The factor 3.95 keeps the index between 0 and 3: a draw of 0.99 gives 3.91 and so 3, the
    // last kind.
    EXPECT_EQ(insect->shortClassName(), kinds[int(std::floor(r[0] * 3.95))]);
    // Speeds are whole numbers from 5 to 11, and the sign of destX carries the direction. From the
    // right side the insect starts at 1500, heads for 100 and is mirrored by a negative scaleX,
    // because the drawings face right.
    const double speed = std::floor(r[2] * 7 + 5);
    EXPECT_EQ(insect->y(), r[3] * 500 + 480);
    EXPECT_EQ(insect->scaleY(), 0.6);
    if (r[1] < 0.5) {
      EXPECT_EQ(insect->x(), 100);
      EXPECT_EQ(insect->destX, speed);
      EXPECT_EQ(insect->endX, 1500);
      EXPECT_EQ(insect->scaleX(), 0.6);
    } else {
      EXPECT_EQ(insect->x(), 1500);
      EXPECT_EQ(insect->destX, -speed);
      EXPECT_EQ(insect->endX, 100);
      EXPECT_EQ(insect->scaleX(), -0.6);
    }
    EXPECT_EQ(web->getChildAt(web->numChildren() - 1).get(), insect.get()) << "on top";
    // Launched again, it draws its side, speed and height anew, and no kind.
    web->createFly(insect);
    // The relaunched insect is still in the list from its first launch and must not be added a
    // second time.
    EXPECT_EQ(web->flys.size(), before + 1);
    EXPECT_EQ(insect->y(), r[6] * 500 + 480);
    EXPECT_EQ(std::abs(insect->destX), std::floor(r[5] * 7 + 5));
  }
  // Twelve seeds make twenty-four calls, but only the twelve that made a new insect are counted.
  EXPECT_EQ(web->createdFlys, 12);
}

// The web point is twice the screen point, and the insect is held 30 web units above it: a finger
// at (300, 300) gives (600, 570). The result is then kept to x 370 to 1350 and to y 445 or more.
// The limit applies after the lift: a finger at y 237 gives 474, less 30 is 444, and so 445.
TEST_F(WebTest, AHeldInsectStaysOverTheWebAboveTheFinger) {
  const struct {
    Point finger;  // on the screen; the web is at half size there
    Point insect;  // in the web
  } cases[] = {
      {{300, 300}, {600, 570}},   {{100, 300}, {370, 570}},   {{700, 300}, {1350, 570}},
      {{300, 100}, {600, 445}},   {{300, 237}, {600, 445}},   {{300, 700}, {600, 1370}},
      {{20, 20}, {370, 445}},     {{760, 760}, {1350, 1490}},
  };
  {
    const flash::Runtime::Activation active(runtime());
    heldAt({0, 0});
  }
  for (const auto& c : cases) {
    // The finger is moved and a tick is run before the handler is called, outside any activation
    // of the test's own; the web is touched only once the runtime is active again.
    run.move(c.finger);
    run.tick();
    const flash::Runtime::Activation active(runtime());
    web->onFlysMove();
    EXPECT_EQ(web->dragFly->x(), c.insect.x) << c.finger.x << "," << c.finger.y;
    EXPECT_EQ(web->dragFly->y(), c.insect.y) << c.finger.x << "," << c.finger.y;
  }
}

// The first insect caught before the second has come: the second still comes, and eighteen come in all.
TEST_F(WebTest, EighteenInsectsComeWhateverTheCatchesTiming) {
  {
    const flash::Runtime::Activation active(runtime());
    thread({100, 700}, Point(1300, 700));
    // One insect comes at once and the second after a delay. The catch below falls inside that
    // delay, so its replacement is number 2 and the delayed insect becomes number 3.
    web->initFlys();
    ASSERT_EQ(web->flys.size(), 1u);
    heldAt({0, 0});
    web->dragFly = web->flys.front();
    web->dragFly->setX(600);
    web->dragFly->setY(690);
    letGo();
    EXPECT_EQ(web->flys.size(), 1u) << "its replacement at once";
    EXPECT_EQ(web->createdFlys, 2);
  }
  run.tick(7);
  std::vector<size_t> left;
  {
    const flash::Runtime::Activation active(runtime());
    EXPECT_EQ(web->flys.size(), 2u) << "the delayed second came too";
    EXPECT_EQ(web->createdFlys, 3);
    // Every release is 10 from the thread at y 700, so every one is a catch. Three insects have
    // been made so far, so the next fifteen catches each bring a replacement and take the count to
    // 18; the last two catches bring none.
    while (!web->flys.empty()) {
      web->dragFly = web->flys.back();
      web->dragFly->setX(600);
      web->dragFly->setY(710);
      letGo();
      left.push_back(web->flys.size());
      // Ends the loop if catches keep bringing insects, so that a wrong count fails the test
      // instead of hanging it.
      if (left.size() > 20) break;
    }
    EXPECT_EQ(web->createdFlys, 18);
  }
  // 17 more catches: two stay in flight up to the 16th catch in all, then one, then none.
  std::vector<size_t> expected(15, 2);
  expected.push_back(1);
  expected.push_back(0);
  EXPECT_EQ(left, expected);
  // The closing sound must play once in all, and the photo must lie above the insects and threads,
  // which were added to the web as it ran.
  EXPECT_EQ(run.count("Final"), 1);
  EXPECT_TRUE(web->finalShot->visible());
  EXPECT_TRUE(web->finalShot->isPlaying());
  EXPECT_EQ(web->getChildAt(web->numChildren() - 1).get(), web->finalShot.get().get());
}

// ---- the clips -----------------------------------------------------------------------------------

class SpiderClipsTest : public WebTest {
 protected:
  // The clip is put on the stage directly, without the web around it, so that the run's ticks
  // advance it and its own frame actions can be watched.
  Ref<MovieClip> clip(const char* name) {
    const flash::Runtime::Activation active(runtime());
    const auto c = flash::as<MovieClip>(flash::utils::getDefinitionByName(name).create());
    run.player().stage().addChild(c);
    return c;
  }
};

TEST_F(SpiderClipsTest, TheHeadRestsLicksAndLoops) {
  const auto head = clip("spider_minigame_fla:head_8");
  run.tick(5);
  EXPECT_EQ(head->currentFrame(), 1) << "frame 1 holds it";
  {
    const flash::Runtime::Activation active(runtime());
    // Starting at 95, one tick is enough for the lick's sound, and 51 more reach 147, the frame
    // that sends the head back.
    head->gotoAndPlay(95);
  }
  const double now = run.now();
  run.tick();
  EXPECT_NE(run.started("Voras_laizosi", now), nullptr);
  run.tick(51);
  EXPECT_EQ(head->currentLabel(), "laizosi") << "147 goes back to the idle";
  {
    const flash::Runtime::Activation active(runtime());
    // Five ticks from 168 would run past the clip's end; the head has to stop on its last frame,
    // 170, and not wrap round to frame 1.
    head->gotoAndPlay(168);
  }
  run.tick(5);
  EXPECT_EQ(head->currentFrame(), 170);
}

TEST_F(SpiderClipsTest, TheSpiderHoldsAtPart2AndWalksInALoop) {
  const auto spider = clip("spider_minigame_fla:spyder_4");
  {
    const flash::Runtime::Activation active(runtime());
    // The clip has 195 frames, so three ticks from 194 are enough to pass the end: it has to be
    // stopped within part2 by then, not back at frame 1.
    spider->gotoAndPlay(194);
  }
  run.tick(3);
  EXPECT_EQ(spider->currentLabel(), "part2");
  EXPECT_FALSE(spider->isPlaying());
  {
    const flash::Runtime::Activation active(runtime());
    spider->gotoAndPlay("going2");
  }
  const int from = spider->currentFrame();
  // going2 starts at frame 112, so sixty ticks without a loop would end at 172. Staying at 141 or
  // below shows that the walk has jumped back.
  run.tick(60);
  EXPECT_GE(spider->currentFrame(), from);
  EXPECT_LE(spider->currentFrame(), 141);
}

TEST_F(SpiderClipsTest, ThePhotoClicksThenCompletesOncePerPlaythrough) {
  const auto photo = clip("spider_minigame_fla:photoFinal_90");
  int completes = 0;
  {
    const flash::Runtime::Activation active(runtime());
    photo->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
    // The listener is added before the clip starts. From frame 2, with one advance skipped, 16
    // ticks lead to 17 and another 115 to 132, the last frame, where COMPLETE is sent.
    photo->gotoAndPlay(2);
  }
  const double now = run.now();
  // Made by code, it skips one advance: frame 17 comes 16 ticks on.
  run.tick(16);
  const auto* camera = run.started("Camera", now);
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->time - now, 16 * vantor_test::kFrameMs, 1);
  EXPECT_EQ(completes, 0);
  run.tick(115);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(photo->currentFrame(), 132);
  // The extra ticks show that resting on the last frame does not send COMPLETE again.
  run.tick(30);
  EXPECT_EQ(completes, 1);
}

}  // namespace spider_web
