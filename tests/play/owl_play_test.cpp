// The owl game played through the tree hub on the shipped movie, by touches through the player's
// input, on a 1024 x 768 screen (the game's design space is fitted to it, not drawn one to one): the
// start tap and the owl's jump, the night with the spot above the finger and its beam, each of the
// seven animals caught and fitted into the puzzle, a missed drop, the photo, and the next play; a
// reset in every phase; two fingers at once on a caught animal; and a dragging finger lifted over the
// hub's exit button, or unheard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"
#include "support/Support.h"

namespace {

namespace owl = com::brimwick::vantor::view::minigame::owl;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::geom::Point;
using owl::OwlGame;
using owl::player::NightVision;
using ::testing::IsEmpty;
using Leave = vantor_test::LiveRun::Leave;

using vantor_test::kFrameMs;

bool near(Point a, Point b, double within = 0.01) {
  return std::abs(a.x - b.x) < within && std::abs(a.y - b.y) < within;
}

class OwlPlayTest : public vantor_test::LiveTest {
 protected:
  flash::Runtime& runtime() { return run.player().runtime(); }

  // From the start screen to the hub, which opens on the owl's part, where the game has come to rest.
  std::shared_ptr<OwlGame> openGame() {
    const auto game = run.openGame<OwlGame>(2);
    EXPECT_TRUE(game) << "the owl's part never came to rest";
    return game;
  }
  bool seen(const std::string& line, size_t from) const { return run.at(line, from) < run.trace.size(); }

  // The start tap, the jump, and the night until its first animal is out.
  std::shared_ptr<NightVision> startNight(const std::shared_ptr<OwlGame>& game) {
    run.tap(*game->bigOwl.get());
    EXPECT_TRUE(run.tickUntil([&] { return game->night != nullptr; }, 200)) << "the jump never ended";
    return game->night.shared();
  }

  // The walking clip of the animal out now (the last "--Create:" since `from`).
  std::shared_ptr<MovieClip> walking(const NightVision& night, const std::string& type) {
    for (const auto& clip : {night.driezas, night.drugelis, night.meskenas, night.siksnosparnis, night.paukstis,
                             night.peliukas, night.ziogas})
      if (clip->getProperty("type").toString() == type) return clip.shared();
    return nullptr;
  }

  // A point of the animal's drawing on the stage: of a 9 x 9 grid over its bounds, the point nearest
  // their middle that the drawing covers.
  std::optional<Point> touchPointOf(const DisplayObject& clip) {
    const flash::Runtime::Activation active(runtime());
    const auto bounds = clip.getBounds(&run.player().stage());
    const Point middle(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    std::optional<Point> best;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        const Point p(bounds.x + bounds.width * i / 8, bounds.y + bounds.height * j / 8);
        if (clip.hitTestPoint(p.x, p.y, true) && (!best || Point::distance(p, middle) < Point::distance(*best, middle)))
          best = p;
      }
    return best;
  }

  // Waits for the animal to be out and visible on the screen, then touches it; the caught clip.
  std::shared_ptr<MovieClip> catchAnimal(const std::shared_ptr<NightVision>& night, const std::string& type,
                                         size_t from) {
    EXPECT_TRUE(run.tickUntil([&] { return seen("--Create: " + type, from); }, 900)) << type << " never came out";
    const auto clip = walking(*night, type);
    std::optional<Point> at;
    EXPECT_TRUE(run.tickUntil(
        [&] {
          at = touchPointOf(*clip);
          return at && at->x > 20 && at->x < 1000 && at->y > 20 && at->y < 740;
        },
        400))
        << type << " never showed on the screen";
    if (!at) return nullptr;
    const size_t before = static_cast<size_t>(night->numChildren());
    run.press(*at);
    run.tick();
    run.release(*at);
    run.tick();
    EXPECT_EQ(clip->parent(), nullptr) << "the walking " << type << " is gone";
    if (static_cast<size_t>(night->numChildren()) < before) return nullptr;
    return std::dynamic_pointer_cast<MovieClip>(night->getChildAt(night->numChildren() - 1).shared());
  }

  // Drags the caught clip by its registration point to the stage point, with one finger.
  void drag(const MovieClip& clip, Point to) { run.drag(run.onStage(clip), to); }

  // The stage point where the animal's slot wants it.
  Point slotTarget(NightVision& night, const std::string& type) {
    const flash::Runtime::Activation active(runtime());
    for (const auto& slot : night.panelItems)
      if (slot->getProperty("type").toString() == type)
        return night.localToGlobal({slot->getProperty("destx").toNumber() + night.panel->x(),
                                    slot->getProperty("desty").toNumber() + night.panel->y()});
    return {};
  }

  // The whole night: every animal caught in its turn (the first out since the trace line `from`) and
  // dropped into its slot.
  void catchAll(const std::shared_ptr<NightVision>& night, size_t from) {
    static const std::vector<std::string> order = {"driezas",  "drugelis", "meskenas", "siksnosparnis",
                                                   "paukstis", "peliukas", "ziogas"};
    for (const std::string& type : order) {
      SCOPED_TRACE(type);
      const auto caught = catchAnimal(night, type, from);
      ASSERT_TRUE(caught);
      ASSERT_TRUE(run.tickUntil([&] { return night->panel->y() == 591; }, 40)) << "the panel came up";
      from = run.trace.size();
      drag(*caught, slotTarget(*night, type));
      EXPECT_TRUE(seen("---fnd true", from));
      Point before;
      EXPECT_TRUE(run.tickUntil(
          [&] {
            if (caught->parent() == night) before = run.onStage(*caught);
            return seen("---endSnapping", from);
          },
          20));
      // Into the panel without a visible jump, with a burst above it.
      EXPECT_EQ(caught->parent(), night->panel);
      EXPECT_TRUE(near(run.onStage(*caught), before, 1e-6));
      const auto burst = night->getChildAt(night->numChildren() - 1);
      EXPECT_EQ(burst->className(), "pop");
      EXPECT_TRUE(run.tickUntil([&] { return night->owl->currentLabel() == "happy"; }, 15)) << "the owl is happy";
      if (type == order.back()) break;
      EXPECT_TRUE(run.tickUntil([&] { return night->panel->y() == 817; }, 45)) << "the panel goes down";
      EXPECT_TRUE(run.tickUntil([&] { return seen("initEyes", from); }, 30)) << "the eyes open again";
    }
  }
};

TEST_F(OwlPlayTest, ANightFromTheTapToThePhotoAndTheNextPlay) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const size_t nightFrom = run.trace.size();
  const auto night = startNight(game);
  ASSERT_TRUE(night);
  EXPECT_EQ(run.count("[object OwlGame] START"), 1);
  EXPECT_NE(run.started("PeledaMZK"), nullptr);
  EXPECT_EQ(playsReported(), std::vector<std::string>{"[object OwlGame]"});

  // The spot sits 130 units above the primary finger, the beam reaching it.
  ASSERT_TRUE(run.tickUntil([&] { return run.count("initVision-end") > 0; }, 90));
  const Point finger(300, 600);
  run.press(finger);
  run.tick();
  {
    const flash::Runtime::Activation active(runtime());
    const Point local = night->globalToLocal(finger);
    EXPECT_NEAR(night->maske->x(), local.x, 1e-6);
    EXPECT_NEAR(night->maske->y(), local.y - 130, 1e-6);
    const double dx = night->light->x() - night->maske->x(), dy = night->light->y() - night->maske->y();
    EXPECT_NEAR(night->light->rotation(), std::atan2(dy, dx) * 180 / std::numbers::pi, 0.1);
  }
  run.release(finger);
  run.tick();

  catchAll(night, nightFrom);
  // After the seventh the panel stays up, and the night ends; only the game's own finish reaches the
  // hub, after the photo.
  EXPECT_TRUE(run.tickUntil([&] { return game->finalShot->visible(); }, 90));
  EXPECT_EQ(night->panel->y(), 591);
  const double photo = run.now();
  EXPECT_TRUE(run.tickUntil([&] { return run.count("onGameFinish") > 0; }, 200));
  EXPECT_NE(run.started("Camera", photo), nullptr);
  EXPECT_NE(run.stopped("PeledaMZK", photo), nullptr) << "the camera stops the music";
  run.tick(30);
  EXPECT_EQ(run.count("onGameFinish"), 1);
  EXPECT_EQ(game->night, nullptr);

  // The next play.
  ASSERT_TRUE(run.waitForRest(*game));
  const auto second = startNight(game);
  ASSERT_TRUE(second);
  EXPECT_NE(second, night);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

TEST_F(OwlPlayTest, ACaughtAnimalStartsWhereItWasAndAMissedDropSendsItBack) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto night = startNight(game);
  ASSERT_TRUE(night);
  const size_t from = run.trace.size();
  ASSERT_TRUE(run.tickUntil([&] { return seen("--Create: driezas", from); }, 200));
  const auto lizard = walking(*night, "driezas");
  std::optional<Point> at;
  ASSERT_TRUE(run.tickUntil([&] { return (at = touchPointOf(*lizard)) && at->x > 20 && at->x < 1000; }, 400));
  // Where the lizard's body is on the screen as it is touched.
  const auto body = lizard->getChildByName("animal");
  const Point was = run.onStage(*body);
  run.press(*at);
  run.tick();  // the catch; the caught clip has hardly moved yet
  const auto caught = std::dynamic_pointer_cast<MovieClip>(night->getChildAt(night->numChildren() - 1).shared());
  ASSERT_TRUE(caught);
  EXPECT_EQ(caught->getProperty("type").toString(), "driezas");
  EXPECT_TRUE(seen("Click driezas", from));
  EXPECT_NE(run.started("Droppin"), nullptr);
  EXPECT_NE(run.started("Zvereliu_Pagavimas"), nullptr);
  EXPECT_LT(Point::distance(run.onStage(*caught), was), 40) << "it starts about where the lizard was";
  run.release(*at);

  // It reaches the middle, and a drop outside every slot sends it back there.
  ASSERT_TRUE(run.tickUntil([&] { return night->panel->y() == 591; }, 40));
  run.tick(15);
  const Point middle = run.onStage(*caught);
  EXPECT_TRUE(near(middle, night->localToGlobal(night->centerPoint)));
  // Held over another animal's slot, that slot is tinted lighter than the others; dropped there, the
  // lizard goes back to the middle.
  const Point other = slotTarget(*night, "peliukas");
  run.player().pointerDown(middle.x, middle.y, 0);
  run.tick();
  run.player().pointerMove(other.x, other.y, 0);
  run.tick(2);
  for (const auto& slot : night->panelItems) {
    const double tint = slot->getProperty("type").toString() == "peliukas" ? 0.3 : 0.8;
    EXPECT_NEAR(slot->transform().colorTransform().redMultiplier, 1 - tint, 1e-9) << slot->name();
  }
  const size_t dropped = run.trace.size();
  run.player().pointerUp(other.x, other.y, 0);
  run.tick();
  EXPECT_TRUE(seen("---!fnd", dropped));
  run.tick(16);
  EXPECT_TRUE(near(run.onStage(*caught), middle, 0.5)) << "back in the middle";
  // While dragged over the panel the slots were tinted: the one under the clip lighter.
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// An animal not caught walks off, and the next one in the parade comes out.
TEST_F(OwlPlayTest, AnAnimalNotCaughtWalksOffAndTheNextComesOut) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const size_t from = run.trace.size();
  ASSERT_TRUE(startNight(game));
  ASSERT_TRUE(run.tickUntil([&] { return seen("----Hide: driezas", from); }, 400));
  EXPECT_EQ(run.at("--Create: drugelis", from), run.at("----Hide: driezas", from) + 2);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// Two fingers on a caught animal: only the finger that took it moves and drops it.
TEST_F(OwlPlayTest, ASecondFingerNeitherTakesNorDropsTheAnimal) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto night = startNight(game);
  ASSERT_TRUE(night);
  const auto caught = catchAnimal(night, "driezas", run.trace.size());
  ASSERT_TRUE(caught);
  run.tick(30);
  const Point start = run.onStage(*caught);
  run.player().pointerDown(start.x, start.y, 0);
  run.tick();
  EXPECT_EQ(night->dragItem.get(), caught.get());
  // A second finger touches the clip too, then lifts elsewhere: the drag goes on.
  run.player().pointerDown(start.x + 5, start.y + 5, 1);
  run.tick();
  run.player().pointerUp(start.x + 300, start.y, 1);
  run.tick();
  EXPECT_EQ(night->dragItem.get(), caught.get());
  run.player().pointerMove(start.x + 50, start.y, 0);
  run.tick();
  EXPECT_NEAR(run.onStage(*caught).x, start.x + 50, 0.5);
  run.player().pointerUp(start.x + 50, start.y, 0);
  run.tick();
  EXPECT_EQ(night->dragItem, nullptr);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// The finger that drags a caught animal may come up over the hub's exit button, which sits above the
// night: the night itself does not hear that lift. It drops the animal all the same, which flies back
// to the middle (not left under the button), and the next grab, by that finger or another, takes it.
struct LiftCase {
  const char* name;
  int32_t finger;     // the touch point that drags
  bool secondFinger;  // another finger (the primary one) held down on the night meanwhile
  int32_t next;       // the touch point of the next grab
};

class OwlLiftTest : public OwlPlayTest, public ::testing::WithParamInterface<LiftCase> {
 protected:
  // The night with the lizard caught and waiting in the middle, the panel up.
  void catchLizard(std::shared_ptr<OwlGame>& game, std::shared_ptr<NightVision>& night,
                   std::shared_ptr<MovieClip>& lizard) {
    game = openGame();
    ASSERT_TRUE(game);
    night = startNight(game);
    ASSERT_TRUE(night);
    lizard = catchAnimal(night, "driezas", run.trace.size());
    ASSERT_TRUE(lizard);
    ASSERT_TRUE(run.tickUntil([&] { return night->panel->y() == 591; }, 40)) << "the panel came up";
    run.tick(15);
  }

  // The next grab: the finger goes down on the lizard and moves it 60 px to the left.
  void expectTaken(const NightVision& night, const MovieClip& lizard, int32_t finger) {
    const Point at = run.onStage(lizard);
    run.player().pointerDown(at.x, at.y, finger);
    run.tick();
    EXPECT_EQ(night.dragItem.get(), &lizard) << "the grab was swallowed";
    run.player().pointerMove(at.x - 60, at.y, finger);
    run.tick();
    EXPECT_NEAR(run.onStage(lizard).x, at.x - 60, 0.5) << "the lizard follows the finger";
  }
};

TEST_P(OwlLiftTest, ALiftOverTheExitButtonDropsTheAnimalAndTheNextGrabTakesIt) {
  const LiftCase lift = GetParam();
  std::shared_ptr<OwlGame> game;
  std::shared_ptr<NightVision> night;
  std::shared_ptr<MovieClip> lizard;
  ASSERT_NO_FATAL_FAILURE(catchLizard(game, night, lizard));
  const Point middle = run.onStage(*lizard);
  const auto exitButton = run.find("Main.Navigator.Tree.ExitButton");
  ASSERT_TRUE(exitButton && exitButton->visible());
  const Point to = run.centreOf(*exitButton);
  {
    const flash::Runtime::Activation active(runtime());
    ASSERT_EQ(run.player().targetAt(to.x, to.y).get(), exitButton.get()) << "the button is above the night";
  }

  const Point held(200, 150);
  if (lift.secondFinger) {
    run.player().pointerDown(held.x, held.y, 3);
    run.tick();
  }
  const size_t from = run.trace.size();
  run.drag(middle, to, 10, lift.finger);
  EXPECT_TRUE(seen("---!fnd", from)) << "the lift dropped it";
  EXPECT_EQ(night->dragItem, nullptr);
  if (lift.secondFinger) run.player().pointerUp(held.x, held.y, 3);
  run.tick(20);
  EXPECT_EQ(game->night.get(), night.get()) << "the play goes on";
  EXPECT_TRUE(near(run.onStage(*lizard), middle, 0.5)) << "back in the middle, not left under the button";

  expectTaken(*night, *lizard, lift.next);
  // The game reset with that finger still down (the application sent away): nothing of the night is
  // left hooked into the run, and the finger's lift afterwards reaches nothing of it.
  run.leave(Leave::Deactivation);
  run.tick(2);
  EXPECT_EQ(game->night, nullptr);
  EXPECT_THAT(run.hooksLeftBy(*night), IsEmpty());
  const size_t reset = run.trace.size();
  run.player().pointerUp(100, 100, lift.next);
  run.tick(2);
  for (size_t i = reset; i < run.trace.size(); ++i)
    EXPECT_FALSE(run.trace[i].starts_with("--dragItem") || run.trace[i].ends_with("fnd")) << run.trace[i];
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(Lifts, OwlLiftTest,
                         ::testing::Values(LiftCase{"the same finger grabs next", 0, false, 0},
                                           LiftCase{"another finger grabs next", 0, false, 1},
                                           LiftCase{"a second finger drags", 1, true, 2}),
                         [](const auto& param) {
                           std::string name = param.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A lift that never reached the game (here something on the stage swallows it before anything else
// hears it) leaves no finger holding the animal: the next grab takes it, by a new press of the same
// finger or by another.
TEST_F(OwlLiftTest, AFingerThatCameUpUnheardHoldsNothing) {
  std::shared_ptr<OwlGame> game;
  std::shared_ptr<NightVision> night;
  std::shared_ptr<MovieClip> lizard;
  ASSERT_NO_FATAL_FAILURE(catchLizard(game, night, lizard));
  const auto swallow = std::make_shared<bool>(false);
  {
    const flash::Runtime::Activation active(runtime());
    run.player().stage().addEventListener(
        flash::events::TouchEvent::TOUCH_END,
        [swallow](flash::events::Event& event) {
          if (*swallow) event.stopImmediatePropagation();
        },
        true, 1000);
  }
  for (const int32_t next : {1, 0}) {
    SCOPED_TRACE(next);
    const Point at = run.onStage(*lizard);
    *swallow = true;
    run.drag(at, {at.x + 40, at.y}, 4, 0);
    *swallow = false;
    ASSERT_EQ(night->dragItem.get(), lizard.get()) << "the lift went unheard";
    expectTaken(*night, *lizard, next);
    run.player().pointerUp(run.onStage(*lizard).x, run.onStage(*lizard).y, next);
    run.tick();
    EXPECT_EQ(night->dragItem, nullptr) << "the new finger's lift drops it";
  }
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// A play left in each phase, by the exit button or by the application going to the background: the
// game resets, the dropped night runs nothing more, nothing fails, nothing of it is left hooked into
// the run.
struct OwlReset {
  const char* phase;
  Leave how;
};

class OwlResetTest : public OwlPlayTest, public ::testing::WithParamInterface<OwlReset> {
 protected:
  // Plays on to the phase; fails when the play does not get there. The night, once there is one.
  void reach(const std::string& phase, const std::shared_ptr<OwlGame>& game, std::shared_ptr<NightVision>& night) {
    if (phase == "jump") {
      run.tap(*game->bigOwl.get());
      run.tick(10);
      ASSERT_EQ(run.count("[object OwlGame] START"), 1) << "the owl never jumped";
      ASSERT_EQ(game->night, nullptr) << "the jump is over";
      return;
    }
    night = startNight(game);
    ASSERT_TRUE(night);
    if (phase == "fade") return;
    const size_t from = run.trace.size();
    if (phase == "parade") {
      ASSERT_TRUE(run.tickUntil([&] { return seen("--Create: driezas", from); }, 200));
      return;
    }
    const auto caught = catchAnimal(night, "driezas", from);
    ASSERT_TRUE(caught);
    if (phase == "waiting animal") return run.tick(30);
    ASSERT_TRUE(run.tickUntil([&] { return night->panel->y() == 591; }, 40)) << "the panel came up";
    const Point start = run.onStage(*caught);
    if (phase == "drag") {
      run.player().pointerDown(start.x, start.y, 0);
      run.tick();
      run.player().pointerMove(start.x, start.y - 40, 0);
      run.tick();
      ASSERT_EQ(night->dragItem.get(), caught.get()) << "the finger did not take the animal";
      return;
    }
    const size_t dropped = run.trace.size();
    drag(*caught, slotTarget(*night, "driezas"));
    ASSERT_TRUE(seen("---fnd true", dropped)) << "the animal did not fit";
    if (phase == "snap") return;
    ASSERT_EQ(phase, "photo");
    ASSERT_NO_FATAL_FAILURE(catchAllButFirst(night));
    ASSERT_TRUE(run.tickUntil([&] { return game->finalShot->visible(); }, 120)) << "no photo";
    run.tick(10);
  }
  void catchAllButFirst(const std::shared_ptr<NightVision>& night) {
    static const std::vector<std::string> rest = {"drugelis", "meskenas", "siksnosparnis",
                                                  "paukstis", "peliukas", "ziogas"};
    for (const std::string& type : rest) {
      SCOPED_TRACE(type);
      const auto caught = catchAnimal(night, type, run.trace.size());
      ASSERT_TRUE(caught);
      ASSERT_TRUE(run.tickUntil([&] { return night->panel->y() == 591; }, 40)) << "the panel came up";
      drag(*caught, slotTarget(*night, type));
    }
  }
};

TEST_P(OwlResetTest, LeavingANightInAnyPhaseEndsItCleanly) {
  const OwlReset reset = GetParam();
  const auto game = openGame();
  ASSERT_TRUE(game);
  std::shared_ptr<NightVision> night;
  ASSERT_NO_FATAL_FAILURE(reach(reset.phase, game, night));
  run.leave(reset.how);
  run.tick(2);
  const size_t after = run.trace.size();
  run.tick(400);
  EXPECT_EQ(game->night, nullptr);
  EXPECT_FALSE(game->finalShot->visible());
  EXPECT_EQ(game->finalShot->currentFrame(), 1);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  // Nothing of the old night speaks any more, and the hub hears no stray finish.
  for (const char* line : {"initEyes", "initVision", "nextAnimal", "---endSnapping", "onGameFinish"})
    EXPECT_FALSE(seen(line, after)) << line;
  if (night) {
    EXPECT_THAT(run.hooksLeftBy(*night), IsEmpty());
    EXPECT_FALSE(night->hasEventListener(flash::events::TouchEvent::TOUCH_END));
    EXPECT_FALSE(night->hasEventListener(flash::events::TouchEvent::TOUCH_MOVE));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, OwlResetTest,
    ::testing::Values(OwlReset{"jump", Leave::ExitButton}, OwlReset{"jump", Leave::Deactivation},
                      OwlReset{"fade", Leave::ExitButton}, OwlReset{"fade", Leave::Deactivation},
                      OwlReset{"parade", Leave::ExitButton}, OwlReset{"parade", Leave::Deactivation},
                      OwlReset{"waiting animal", Leave::ExitButton}, OwlReset{"waiting animal", Leave::Deactivation},
                      OwlReset{"drag", Leave::ExitButton}, OwlReset{"drag", Leave::Deactivation},
                      OwlReset{"snap", Leave::ExitButton}, OwlReset{"snap", Leave::Deactivation},
                      OwlReset{"photo", Leave::ExitButton}, OwlReset{"photo", Leave::Deactivation}),
    [](const auto& param) {
      std::string name =
          std::string(param.param.phase) + (param.param.how == Leave::ExitButton ? " by exit" : " by deactivation");
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
