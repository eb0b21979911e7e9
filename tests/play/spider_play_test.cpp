// The spider game played through the tree hub on the shipped movie, by presses through the player's
// input on a 1024 x 768 screen, every move worked out from the web's anchors: the big spider's lick
// and the start tap, the climb, the main lines and the entry, the weaving round the lines to the 21st
// knot (with a move back over the current line, and a release and a new grab), the insects dragged
// onto the threads (one dropped away from them first), the photo, the finish and a second play. Also a
// reset in every phase, and a tap while the hub settles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/Pop.h"
#include "com/brimwick/vantor/view/minigame/spider/SpiderGame.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderBig.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"
#include "flash/Runtime.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "support/Support.h"

namespace spider_play {

namespace spider = com::brimwick::vantor::view::minigame::spider;
using com::brimwick::vantor::utils::Time;
using flash::events::MouseEvent;
using flash::geom::Point;
using spider::SpiderGame;
using spider::player::Fly;
using spider::player::SpiderWeb;
using Entry = flash::media::Audio::Entry;
using Leave = vantor_test::LiveRun::Leave;

constexpr int kSpiderPage = 3;
constexpr double kFrame = vantor_test::kFrameMs;

// Where the weaving goes round: the middle of the three crossings of the main lines, and the distance
// from there to p8, where the spider starts.
struct Round {
  Point centre;
  double radius, start;  // start: the angle of p8 (radians)
};

Round roundOf(const SpiderWeb& web) {
  const auto cross = [](const spider::player::MainLine& m, const spider::player::MainLine& n) {
    return *SpiderWeb::lineIntersectLine(m.A, m.B, n.A, n.B, false);
  };
  const Point a = cross(web.line1, web.line2), b = cross(web.line2, web.line3), c = cross(web.line3, web.line1);
  const Point centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
  const Point p8(web.p8->x(), web.p8->y());
  return {centre, Point::distance(centre, p8), std::atan2(p8.y - centre.y, p8.x - centre.x)};
}

class SpiderPlayTest : public vantor_test::LiveTest {
 protected:
  flash::Runtime& runtime() { return run.player().runtime(); }

  std::shared_ptr<SpiderGame> openGame() {
    auto game = run.openGame<SpiderGame>(kSpiderPage);
    EXPECT_TRUE(game) << "the spider's page never came to rest";
    return game;
  }
  // The music playing now, by name.
  std::vector<std::string> playing() {
    const flash::Runtime::Activation active(runtime());
    std::vector<std::string> names;
    for (const auto* channel : flash::media::Audio::current().playing()) names.push_back(channel->sound().className);
    return names;
  }
  bool sounding(const std::string& name) {
    const auto now = playing();
    return std::find(now.begin(), now.end(), name) != now.end();
  }
  // The big spider at rest on its thread, its tap armed once.
  void expectAtRest(const SpiderGame& game) {
    const auto& big = *game.spiderBig.get();
    EXPECT_TRUE(big.spider->visible());
    EXPECT_TRUE(big.siulas->visible());
    EXPECT_EQ(big.spider->y(), 400);
    EXPECT_NEAR(big.siulas->height(), 550, 0.05);
    EXPECT_EQ(big.siulas->y(), -35);
    EXPECT_EQ(big.siulas->alpha(), 1);
    const flash::Runtime::Activation active(runtime());
    const auto taps = big.spider->listeners(MouseEvent::MOUSE_DOWN, false);
    EXPECT_TRUE(taps && taps->size() == 1);
    const auto told = big.listeners(spider::player::SpiderEvent::BIG_SPIDER_TAPPED, false);
    EXPECT_TRUE(told && told->size() == 1);
  }
  Point onStage(const SpiderWeb& web, Point p) { return run.onStage(web, p); }
  Point ball(const SpiderWeb& web) { return {web.ball->x(), web.ball->y()}; }
  Point at(const Round& r, double angle) {
    return {r.centre.x + r.radius * std::cos(angle), r.centre.y + r.radius * std::sin(angle)};
  }

  // The start tap; the web of the play.
  std::shared_ptr<SpiderWeb> tapSpider(const SpiderGame& game) {
    run.tap(*game.spiderBig->spider.get());
    return game.spiderWeb.shared();
  }
  // The spider at p8, the drag armed.
  bool waitForWeaving(const SpiderWeb& web) {
    return run.tickUntil([&] { return web.ball->hasEventListener(MouseEvent::MOUSE_DOWN); }, 120);
  }

  // Takes the spider round the main lines from where the finger is (the angle), a step of 4 degrees a
  // tick (backwards when `by` is negative), until `done` holds or the angle has gone `by`; the angle
  // reached. The finger stays down.
  double goRound(const SpiderWeb& web, const Round& r, double angle, double by, const std::function<bool()>& done) {
    const double step = (by < 0 ? -4 : 4) * std::numbers::pi / 180;
    for (double gone = 0; std::abs(gone) < std::abs(by); gone += step) {
      angle += step;
      run.move(onStage(web, at(r, angle)));
      run.tick();
      if (done()) break;
    }
    return angle;
  }
  size_t threads(const SpiderWeb& web) { return web.allLines.size(); }
  // Weaves the whole web by the round, from the spider at p8; checks the tones.
  void weave(const SpiderWeb& web) {
    const Round r = roundOf(web);
    const double before = run.now();
    run.press(onStage(web, ball(web)));
    run.tick();
    double angle = r.start;
    angle = goRound(web, r, angle, 2 * std::numbers::pi, [&] { return threads(web) == 4; });
    ASSERT_EQ(threads(web), 4u);
    // Back over the line of the last knot: nothing.
    angle = goRound(web, r, angle, -12 * std::numbers::pi / 180, [] { return false; });
    EXPECT_EQ(threads(web), 4u) << "a move back over the current line pinned";
    angle = goRound(web, r, angle, 4 * std::numbers::pi, [&] { return threads(web) == 11; });
    ASSERT_EQ(threads(web), 11u);
    // Let go and take the spider again: the thread goes on from the same knot.
    const Point knot = web.spartPoint;
    run.release(onStage(web, ball(web)));
    run.tick(3);
    EXPECT_FALSE(web.ballSpider()->isPlaying());
    run.press(onStage(web, ball(web)));
    run.tick();
    angle = goRound(web, r, angle, 6 * std::numbers::pi, [&] { return threads(web) == 22; });
    ASSERT_EQ(threads(web), 22u) << "the web was never completed";
    completedAt = run.now();
    EXPECT_EQ(web.allLines[10]->x(), knot.x);
    EXPECT_EQ(web.allLines[10]->y(), knot.y);
    // Each knot's tone, rising, each played outside the mixer.
    std::vector<std::string> tones;
    for (const Entry& e : run.sounds.entries())
      if (e.kind == Entry::Start && e.time >= before && e.sound.size() <= 3 && e.sound[0] == 't') {
        tones.push_back(e.sound);
        EXPECT_TRUE(e.direct) << e.sound;
      }
    std::vector<std::string> rising;
    for (int k = 1; k <= 21; ++k) rising.push_back("t" + std::to_string(k));
    EXPECT_EQ(tones, rising);
    // The finger is still down; later moves do nothing.
    const Point spiderAt = ball(web);
    goRound(web, r, angle, std::numbers::pi / 4, [] { return false; });
    EXPECT_EQ(threads(web), 22u);
    run.release(onStage(web, at(r, angle)));
    run.tick();
    EXPECT_EQ(ball(web).x, spiderAt.x);
  }

  double completedAt = 0;  // the clock of the move that completed the web

  // A point of the web's field at least `away` from every pinned thread.
  static std::optional<Point> awayFromThreads(const SpiderWeb& web, double away) {
    for (double y = 460; y <= 1000; y += 20)
      for (double x = 400; x <= 1320; x += 20) {
        bool clear = true;
        for (const auto& t : web.allLines) {
          if (!t->endX) continue;
          const auto near = SpiderWeb::getDistanceFromLine({t->x(), t->y()}, {*t->endX, *t->endY}, {x, y}, false);
          const double ax = t->x(), ay = t->y(), bx = *t->endX, by = *t->endY;
          const double toEnds = std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by));
          const bool footOn = SpiderWeb::getDistanceFromLine({ax, ay}, {bx, by}, {x, y}, true).dist >= 0;
          if ((footOn && near.dist < away) || toEnds < away) clear = false;
        }
        if (clear) return Point(x, y);
      }
    return std::nullopt;
  }
  // An insect in flight, well in view.
  std::shared_ptr<Fly> flyInView(const SpiderWeb& web) {
    std::shared_ptr<Fly> found;
    run.tickUntil(
        [&] {
          for (const auto& f : web.flys)
            if (!f->draging && f->x() > 450 && f->x() < 1250) return bool(found = f.shared());
          return false;
        },
        400);
    return found;
  }
  // Takes the insect by the finger and lets it go with the insect over the point of the web (the
  // finger 30 below it); whether it was taken.
  bool dropAt(const SpiderWeb& web, std::shared_ptr<Fly>& insect, Point where, bool checkBuzz = true) {
    const double now = run.now();
    const Point pressed = run.onStage(*insect);
    run.press(pressed);
    run.tick();
    // Another insect flying over it may be the one taken: that one is dropped there.
    if (!web.dragFly || !web.dragFly->draging) {
      run.release(pressed);
      run.tick();
      return false;
    }
    insect = web.dragFly.shared();
    if (checkBuzz) {
      const Entry* buzz = run.started(insect->sound, now);
      EXPECT_TRUE(buzz && buzz->loops == INT32_MAX) << insect->sound;
      EXPECT_EQ(insect->currentFrame(), 2);
    }
    const Point finger(where.x, where.y + 30);
    const Point from = {insect->x(), insect->y() + 30};
    for (int i = 1; i <= 5; ++i) {
      run.move(onStage(web, {from.x + (finger.x - from.x) * i / 5, from.y + (finger.y - from.y) * i / 5}));
      run.tick();
    }
    run.release(onStage(web, finger));
    run.tick();
    EXPECT_FALSE(sounding(insect->sound)) << "the buzz goes on";
    return true;
  }
  // Catches every insect, one after the other, on the middle of the threads in turn; `caught` of the
  // eighteen were caught before.
  void catchAll(const SpiderWeb& web, int caught = 0) {
    for (int tries = 0; tries < 60 && !web.flys.empty(); ++tries) {
      auto insect = flyInView(web);
      ASSERT_TRUE(insect) << "no insect came into view";
      const auto& t = web.allLines[size_t(caught % 21)];
      const Point middle((t->x() + *t->endX) / 2, (t->y() + *t->endY) / 2);
      const double now = run.now();
      if (!dropAt(web, insect, middle)) continue;
      ++caught;
      EXPECT_FALSE(insect->draging);
      EXPECT_NEAR(insect->x(), SpiderWeb::getDistanceFromLine({t->x(), t->y()}, {*t->endX, *t->endY}, middle, true).poi->x,
                  0.05);
      EXPECT_NE(run.started(insect->cathsound, now), nullptr) << insect->cathsound;
      const Entry* drop = run.started("Droppin", now);
      EXPECT_TRUE(drop && drop->volume == 0.6);
      EXPECT_TRUE(std::none_of(web.flys.begin(), web.flys.end(), [&](const auto& f) { return f.get() == insect.get(); }));
      // No hint once one is caught; those in flight go over the caught ones.
      EXPECT_TRUE(std::none_of(web.flys.begin(), web.flys.end(), [](const auto& f) { return f->arrow->visible(); }))
          << "a hint after a catch";
      for (const auto& f : web.flys)
        EXPECT_GT(web.getChildIndex(f), web.getChildIndex(insect)) << "an insect in flight under a caught one";
    }
    EXPECT_EQ(caught, 18);
  }

  // Plays from the start tap to the web complete; the web.
  std::shared_ptr<SpiderWeb> playToTheWeb(const SpiderGame& game) {
    const auto web = tapSpider(game);
    EXPECT_TRUE(web);
    if (!web || !waitForWeaving(*web)) return nullptr;
    weave(*web);
    return web;
  }
};

TEST_F(SpiderPlayTest, APlayFromTheLickThroughTheWebAndTheInsectsToThePhotoThenASecondPlay) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  expectAtRest(*game);
  const double rest = run.now();
  // The lick, on the head's frame 96.
  ASSERT_TRUE(run.tickUntil([&] { return run.started("Voras_laizosi", rest) != nullptr; }, 150));
  EXPECT_EQ(game->spiderBig->spider->head->currentFrame(), 96);
  int finishes = 0;
  {
    const flash::Runtime::Activation active(runtime());
    game->addEventListener("gameFinish", [&](flash::events::Event&) { ++finishes; });
  }

  // The tap: the game starts, the spider climbs away.
  const size_t from = run.trace.size();
  const double tapped = run.now();
  const auto web = tapSpider(*game);
  ASSERT_TRUE(web);
  EXPECT_EQ(web->parent().get(), game.get());
  EXPECT_EQ(web->x(), -253);
  EXPECT_EQ(web->y(), -361);
  EXPECT_LT(run.at("[object SpiderGame] START", from), run.trace.size());
  EXPECT_LT(run.at("---disableNavigation", from), run.trace.size()) << "the hub heard \"gameInit\"";
  const Entry* music = run.started("VorasMuz", tapped);
  EXPECT_TRUE(music && music->loops == INT32_MAX);
  EXPECT_NE(run.started("Spiderdown", tapped), nullptr);
  EXPECT_EQ(playsReported(), std::vector<std::string>{"[object SpiderGame]"});
  const auto& big = *game->spiderBig.get();
  run.tick(23);
  EXPECT_TRUE(big.spider->visible()) << "hidden before the thread's tween ended";
  run.tick(5);
  EXPECT_FALSE(big.spider->visible());
  EXPECT_FALSE(big.siulas->visible());

  // The main lines draw themselves at 0.9 s; the spider walks in and reaches p8 at 2.8 s.
  EXPECT_GT(web->spiderLine1->currentFrame(), 1);
  EXPECT_GT(web->spiderLine3->currentFrame(), 1);
  EXPECT_EQ(web->ball->x(), 1233) << "it waits out of sight";
  run.drag(run.onStage(*web, {1233, 142}), run.onStage(*web, {900, 700}), 5);
  EXPECT_TRUE(web->allLines.empty()) << "a drag before the spider has arrived";
  ASSERT_TRUE(waitForWeaving(*web));
  EXPECT_NEAR(run.now() - tapped, 2800, 2 * kFrame);
  EXPECT_EQ(web->ball->x(), web->p8->x());
  EXPECT_EQ(web->ball->y(), web->p8->y());
  EXPECT_EQ(web->allLines.size(), 1u);
  EXPECT_TRUE(web->arrow->isPlaying());

  // The weaving to the 21st knot, and the completion in the same move.
  ASSERT_NO_FATAL_FAILURE(weave(*web));
  const double completed = completedAt;
  EXPECT_FALSE(web->arrow->visible());
  EXPECT_EQ(web->ballSpider()->currentLabel(), "part2");
  EXPECT_FALSE(web->ball->hasEventListener(MouseEvent::MOUSE_DOWN));
  EXPECT_EQ(web->allLines.back()->parent(), nullptr) << "the stub";
  EXPECT_FALSE(web->allLines.back()->endX);
  int bursts = 0;
  for (int32_t i = 0; i < web->numChildren(); ++i)
    if (flash::is<com::brimwick::vantor::view::minigame::pop>(web->getChildAt(i))) ++bursts;
  EXPECT_EQ(bursts, 1);

  // A second after completion the insects come with their music, two of them.
  ASSERT_TRUE(run.tickUntil([&] { return !web->flys.empty(); }, 60));
  EXPECT_NEAR(run.now() - completed, 1000, 3 * kFrame);
  EXPECT_NE(run.started("VorasMuzGalas", completed), nullptr);
  EXPECT_NE(run.stopped("VorasMuz", completed), nullptr);
  EXPECT_EQ(web->flys.size(), 1u);
  run.tick(6);
  EXPECT_EQ(web->flys.size(), 2u);
  const auto shown = std::count_if(web->flys.begin(), web->flys.end(), [](const auto& f) { return f->arrow->visible(); });
  EXPECT_EQ(shown, 1) << "one hint";

  // One dropped away from every thread flies on.
  auto stray = flyInView(*web);
  ASSERT_TRUE(stray);
  const auto away = awayFromThreads(*web, 60);
  ASSERT_TRUE(away) << "no point of the field lies 60 off every thread";
  ASSERT_TRUE(dropAt(*web, stray, *away));
  EXPECT_EQ(stray->currentFrame(), 1);
  EXPECT_TRUE(stray->arrow->visible() || web->flys.front().get() != stray.get());
  const double strayX = stray->x();
  run.tick();
  EXPECT_EQ(stray->x(), strayX + stray->destX);

  // The first catch: from then on no hint shows, not even on one dropped away again.
  for (int tries = 0; tries < 10 && !web->cached; ++tries) {
    auto first = flyInView(*web);
    ASSERT_TRUE(first);
    const auto& t = web->allLines.front();
    dropAt(*web, first, {(t->x() + *t->endX) / 2, (t->y() + *t->endY) / 2});
  }
  ASSERT_TRUE(web->cached) << "no insect was caught";
  ASSERT_EQ(web->createdFlys, 3);
  for (int tries = 0; tries < 10; ++tries) {
    auto again = flyInView(*web);
    ASSERT_TRUE(again);
    if (!dropAt(*web, again, *away)) continue;
    EXPECT_EQ(again->currentFrame(), 1);
    break;
  }
  EXPECT_TRUE(std::none_of(web->flys.begin(), web->flys.end(), [](const auto& f) { return f->arrow->visible(); }))
      << "a hint after the first catch";

  // The catches, to the photo.
  ASSERT_NO_FATAL_FAILURE(catchAll(*web, 1));
  EXPECT_EQ(run.count("Final"), 1);
  EXPECT_EQ(web->createdFlys, 18);
  const double photo = run.now();
  EXPECT_TRUE(web->finalShot->visible());
  EXPECT_TRUE(run.tickUntil([&] { return run.started("Camera", photo) != nullptr; }, 30));
  EXPECT_EQ(web->finalShot->currentFrame(), 17);
  EXPECT_FALSE(sounding("VorasMuzGalas")) << "the camera stops the music";
  const std::weak_ptr<SpiderWeb> dropped = web;
  const auto* seen = web.get();
  ASSERT_TRUE(run.tickUntil([&] { return finishes > 0; }, 130));
  EXPECT_EQ(finishes, 1);
  EXPECT_NEAR(run.now() - photo, (132 - 2) * kFrame, 2 * kFrame);

  // The hub's reset: the web torn down and gone, the spider back on its thread.
  EXPECT_EQ(game->spiderWeb, nullptr);
  EXPECT_EQ(web->parent(), nullptr);
  EXPECT_TRUE(Time::functions.empty());
  EXPECT_TRUE(run.hooksLeftBy(*web).empty()) << ::testing::PrintToString(run.hooksLeftBy(*web));
  run.tick(5);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  ASSERT_TRUE(run.waitForRest(*game));
  expectAtRest(*game);

  // A second play starts afresh.
  const auto second = tapSpider(*game);
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), seen);
  EXPECT_TRUE(second->allLines.empty());
  EXPECT_EQ(second->createdFlys, 0);
  ASSERT_TRUE(waitForWeaving(*second));
  EXPECT_EQ(second->allLines.size(), 1u);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

TEST_F(SpiderPlayTest, ASecondTapWhileTheSpiderClimbsRestartsTheClimbOnly) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const double tapped = run.now();
  const auto web = tapSpider(*game);
  ASSERT_TRUE(web);
  run.tick(5);
  const auto& big = *game->spiderBig.get();
  const auto firstClimb = big.sptw;
  const double high = big.spider->y();
  // The web lies over the page now: the second tap reaches the spider as a press of its own.
  {
    const flash::Runtime::Activation active(runtime());
    big.spider->dispatchEvent(flash::create<MouseEvent>(MouseEvent::MOUSE_DOWN));
  }
  run.tick();
  EXPECT_NE(big.sptw, firstClimb) << "a fresh climb";
  EXPECT_EQ(game->spiderWeb.get(), web.get()) << "no second play";
  EXPECT_EQ(run.count("[object SpiderGame] START"), 1);
  int downs = 0;
  for (const Entry& e : run.sounds.entries())
    if (e.kind == Entry::Start && e.sound == "Spiderdown" && e.time >= tapped) ++downs;
  EXPECT_EQ(downs, 2);
  EXPECT_NE(big.spider->y(), high) << "it climbs on from where it was";
  // The climb takes its full second again from the second tap.
  const double again = run.now() - 2 * kFrame;
  ASSERT_TRUE(run.tickUntil([&] { return !big.spider->visible(); }, 60));
  EXPECT_NEAR(run.now() - again, 900, 2 * kFrame);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// The spider tapped while the hub still brings its page into view: nothing starts, the spider stays
// armed; once the page has come to rest the tap works.
TEST_F(SpiderPlayTest, ATapWhileTheHubMovesStartsNothing) {
  ASSERT_TRUE(run.openGame(kSpiderPage - 1));
  const auto game = std::dynamic_pointer_cast<SpiderGame>(run.find(vantor_test::gamePath(kSpiderPage)));
  ASSERT_TRUE(game);
  run.tap(*run.find("Main.Navigator.Tree.Controlls.downArrow"));
  const double startY = run.onStage(*game).y;
  // Most of the way: the hub, let go there, settles on the spider's page.
  ASSERT_TRUE(run.tickUntil([&] { return std::abs(run.onStage(*game).y - startY) > 500; }, 30)) << run.onStage(*game).y << " from " << startY;
  ASSERT_FALSE(game->activated) << "the hub settled too soon for this test";
  const double tapped = run.now();
  // A press that reaches the spider itself is turned away by the game; the hub keeps the tap from
  // the page.
  {
    const flash::Runtime::Activation active(runtime());
    game->spiderBig->spider->dispatchEvent(flash::create<MouseEvent>(MouseEvent::MOUSE_DOWN));
  }
  run.tap(*game->spiderBig->spider.get());
  EXPECT_EQ(game->spiderWeb, nullptr);
  EXPECT_EQ(run.started("Spiderdown", tapped), nullptr);
  EXPECT_EQ(run.count("[object SpiderGame] START"), 0);
  EXPECT_EQ(game->spiderBig->spider->y(), 400);
  ASSERT_TRUE(run.waitForRest(*game));
  expectAtRest(*game);
  run.tick(10);
  ASSERT_TRUE(tapSpider(*game));
  EXPECT_EQ(run.count("[object SpiderGame] START"), 1);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// A play left in each phase, by the exit button or by the application going to the background: the
// web is torn down at once; nothing of it runs, sounds or listens afterwards, and the hub's music
// plays on.
struct SpiderReset {
  const char* phase;
  Leave how;
};

class SpiderResetTest : public SpiderPlayTest, public ::testing::WithParamInterface<SpiderReset> {
 protected:
  // Plays up to the phase; the finger may be left down (lifted after the reset).
  void reach(const std::string& phase, const SpiderGame& game) {
    web = tapSpider(game);
    ASSERT_TRUE(web);
    if (phase == "climb") return run.tick(10);
    if (phase == "entry") return run.tick(70);
    ASSERT_TRUE(waitForWeaving(*web));
    if (phase == "weave drag") {
      const Round r = roundOf(*web);
      run.press(onStage(*web, ball(*web)));
      run.tick();
      const double angle = goRound(*web, r, r.start, 2 * std::numbers::pi, [&] { return threads(*web) == 6; });
      finger = onStage(*web, at(r, angle));
      return;
    }
    ASSERT_NO_FATAL_FAILURE(weave(*web));
    if (phase == "before the insects") return run.tick(20);
    ASSERT_TRUE(run.tickUntil([&] { return web->flys.size() == 2; }, 60));
    if (phase == "insect held") {
      const auto insect = flyInView(*web);
      ASSERT_TRUE(insect);
      finger = run.onStage(*insect);
      run.press(*finger);
      run.tick();
      ASSERT_TRUE(insect->draging);
      *finger = Point(finger->x, finger->y + 40);
      run.move(*finger);
      return run.tick(3);
    }
    ASSERT_NO_FATAL_FAILURE(catchAll(*web));
    run.tick(40);  // the photo
  }

  std::shared_ptr<SpiderWeb> web;
  std::optional<Point> finger;
};

TEST_P(SpiderResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const SpiderReset reset = GetParam();
  const auto game = openGame();
  ASSERT_TRUE(game);
  ASSERT_NO_FATAL_FAILURE(reach(reset.phase, *game));
  if (reset.how == Leave::ExitButton) finger.reset();
  run.leave(reset.how);
  EXPECT_EQ(game->spiderWeb, nullptr);
  EXPECT_EQ(web->parent(), nullptr);
  EXPECT_TRUE(run.hooksLeftBy(*web).empty()) << ::testing::PrintToString(run.hooksLeftBy(*web));
  EXPECT_EQ(web->finalShot->currentFrame(), 1);
  for (const char* buzz : {"shirseSND", "museSND", "uodasSND", "bimbalasSND"}) EXPECT_FALSE(sounding(buzz)) << buzz;
  const std::weak_ptr<SpiderWeb> dropped = web;
  web.reset();
  if (finger) {
    run.move({finger->x + 30, finger->y + 30});
    run.tick();
    run.release(*finger);
  }
  run.tick(2);
  EXPECT_TRUE(dropped.expired()) << "the web is held";
  const double after = run.now();
  run.tick(200);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  // Only the hub's music and the big spider's lick may start now.
  for (const Entry& entry : run.sounds.entries()) {
    if (entry.time < after || entry.kind != Entry::Start) continue;
    EXPECT_TRUE(entry.sound == "Paukstukai" || entry.sound == "Voras_laizosi") << entry.sound << " at " << entry.time;
  }
  EXPECT_FALSE(sounding("VorasMuz"));
  EXPECT_FALSE(sounding("VorasMuzGalas"));
  if (reset.how == Leave::ExitButton) {
    EXPECT_TRUE(sounding("Paukstukai")) << "the hub's music";
    ASSERT_TRUE(run.waitForRest(*game));
    expectAtRest(*game);
  } else {
    // Back from the background the game stays reset.
    EXPECT_EQ(game->spiderWeb, nullptr);
    EXPECT_EQ(game->spiderBig->spider->y(), 400);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SpiderResetTest,
    ::testing::Values(SpiderReset{"climb", Leave::ExitButton}, SpiderReset{"climb", Leave::Deactivation},
                      SpiderReset{"entry", Leave::ExitButton}, SpiderReset{"entry", Leave::Deactivation},
                      SpiderReset{"weave drag", Leave::ExitButton}, SpiderReset{"weave drag", Leave::Deactivation},
                      SpiderReset{"before the insects", Leave::ExitButton},
                      SpiderReset{"before the insects", Leave::Deactivation},
                      SpiderReset{"insect held", Leave::ExitButton}, SpiderReset{"insect held", Leave::Deactivation},
                      SpiderReset{"photo", Leave::ExitButton}, SpiderReset{"photo", Leave::Deactivation}),
    [](const auto& param) {
      std::string name =
          std::string(param.param.phase) + (param.param.how == Leave::ExitButton ? " by exit" : " by deactivation");
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace spider_play
