// The owl's night on its own, on the stage of a run of the shipped movie: the parade's order, the coin
// toss of a walk, the spot that lights the forest, the seven catches, the drops, the pulse, and the
// teardown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"
#include "owl_minigame_fla/Clips.h"
#include "player/Renderer.h"
#include "support/Support.h"

namespace {

namespace owl = com::brimwick::vantor::view::minigame::owl;
using flash::display::MovieClip;
using flash::events::TouchEvent;
using owl::player::NightVision;

const std::vector<std::string> kParade = {"driezas",  "drugelis", "meskenas", "siksnosparnis",
                                          "paukstis", "peliukas", "ziogas"};

class NightTest : public vantor_test::LiveTest {
 protected:
  // The game is up (its sounds known), and a night is on the stage with its puzzle set.
  NightTest() {
    EXPECT_TRUE(run.waitForHome());
    night = flash::create<NightVision>();
    run.player().stage().addChild(night);
    night->init();
  }

  // The names of the animals sent out by that many calls of nextAnimal.
  std::vector<std::string> parade(int calls) {
    std::vector<std::string> out;
    for (int i = 0; i < calls; ++i) {
      const size_t from = run.trace.size();
      night->nextAnimal();
      for (size_t j = from; j < run.trace.size(); ++j)
        if (run.trace[j].starts_with("--Create: ")) out.push_back(run.trace[j].substr(10));
    }
    return out;
  }

  // The walking clip of an animal.
  flash::Ref<MovieClip> walking(const std::string& type) {
    const flash::Ref<MovieClip> clips[] = {night->driezas,  night->drugelis, night->meskenas, night->siksnosparnis,
                                           night->paukstis, night->peliukas, night->ziogas};
    return clips[std::find(kParade.begin(), kParade.end(), type) - kParade.begin()];
  }

  // A touch of the primary finger on the object, as the player delivers it.
  static void touch(const flash::Ref<flash::display::DisplayObject>& target, const char* type, int32_t finger = 0) {
    target->dispatchEvent(flash::create<TouchEvent>(type, true, false, finger, finger == 0));
  }

  // The lizard caught, resting in the middle a second later, and taken by the primary finger.
  flash::Ref<MovieClip> grabLizard() {
    night->initVision();
    night->createAnimal("driezas");
    run.tick(5);
    touch(night->driezas, TouchEvent::TOUCH_BEGIN);
    run.tick(30);
    const auto caught = flash::as<MovieClip>(night->getChildAt(night->numChildren() - 1));
    touch(caught, TouchEvent::TOUCH_BEGIN);
    return caught;
  }

  flash::Runtime::Activation active{run.player().runtime()};
  std::shared_ptr<NightVision> night;
};

// The parade: which animals come out, in turn, with some caught already.
struct ParadeCase {
  std::vector<std::string> caught;
  std::vector<std::string> comes;
};

class ParadeTest : public NightTest, public ::testing::WithParamInterface<ParadeCase> {};

TEST_P(ParadeTest, TheAnimalsComeOutInTurnSkippingTheCaughtOnes) {
  for (auto& animal : night->animals)
    animal.onStage =
        std::find(GetParam().caught.begin(), GetParam().caught.end(), animal.type) == GetParam().caught.end();
  EXPECT_EQ(parade(static_cast<int>(GetParam().comes.size())), GetParam().comes);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ParadeTest,
    ::testing::Values(ParadeCase{{},
                                 {"driezas", "drugelis", "meskenas", "siksnosparnis", "paukstis", "peliukas", "ziogas",
                                  "driezas"}},
                      ParadeCase{{"meskenas"}, {"driezas", "drugelis", "siksnosparnis"}},
                      ParadeCase{{"driezas", "ziogas"},
                                 {"drugelis", "meskenas", "siksnosparnis", "paukstis", "peliukas", "drugelis"}},
                      ParadeCase{{"driezas", "drugelis", "meskenas", "siksnosparnis", "paukstis", "ziogas"},
                                 {"peliukas", "peliukas"}}));

// While the night falls over the day the spot stays dark; it lights up with the owl's eyes.
TEST_F(NightTest, TheSpotLightsUpWithTheEyesNotWhileTheNightFalls) {
  for (int frame = 0; frame < 14; ++frame) {
    EXPECT_FALSE(night->maske->visible()) << "frame " << frame;
    run.tick();
  }
  EXPECT_TRUE(run.tickUntil([&] { return night->eyes->visible(); }, 10));
  EXPECT_TRUE(night->maske->visible());
}

TEST_F(NightTest, WithEveryAnimalCaughtTheNightEndsTwoSecondsLater) {
  for (auto& animal : night->animals) animal.onStage = false;
  bool finished = false;
  night->addEventListener("gameFinish", [&](flash::events::Event& e) {
    finished = true;
    EXPECT_FALSE(e.bubbles());
  });
  EXPECT_TRUE(parade(1).empty());
  EXPECT_FALSE(night->isAnuAnimalOnStage());
  EXPECT_EQ(night->next, 0);
  run.tick(59);
  EXPECT_FALSE(finished);
  run.tick(2);
  EXPECT_TRUE(finished);
}

TEST_F(NightTest, AfterACatchTheSearchLeavesNextOnTheFirstAnimalLeft) {
  night->next = 3;
  night->animals[3].onStage = false;
  night->animals[4].onStage = false;
  EXPECT_TRUE(night->isAnuAnimalOnStage());
  EXPECT_EQ(night->next, 5);
}

// A coin toss above 0.5 starts the first walk; 0.5 itself, the second.
TEST_F(NightTest, ACoinOfExactlyAHalfStartsTheSecondWalk) {
  for (const double coin : {0.5, 0.5000001}) {
    night->coin = [coin] { return coin; };
    night->createAnimal("ziogas");
    const int socond = night->ziogas->currentFrame();
    night->ziogas->gotoAndStop(1);
    EXPECT_EQ(socond == 2, coin > 0.5) << coin << ": frame " << socond;
  }
}

// ---- the owl's sight ------------------------------------------------------------------------------

// Luminance of an unpremultiplied pixel.
double pixelLuminance(uint32_t argb) {
  return 0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255);
}

class SightTest : public NightTest {
 protected:
  // The eyes open and the spot grown.
  void openEyes() {
    ASSERT_TRUE(run.tickUntil([&] { return night->eyes->visible(); }, 20));
    run.tick(12);
  }
  // The median luminance of eight points of the drawn frame around (x, y) at that distance: stars are
  // only points, and a few may lie there.
  double around(double x, double y, double radius) {
    std::vector<double> seen;
    for (int i = 0; i < 8; ++i) {
      const double a = i * std::numbers::pi / 4 + 0.3;
      seen.push_back(pixelLuminance(renderer.pixel(int32_t(x + radius * std::cos(a)), int32_t(y + radius * std::sin(a)))));
    }
    std::ranges::sort(seen);
    return (seen[3] + seen[4]) / 2;
  }
  // A point of the drawing of the object on the stage: of a 9 x 9 grid over its bounds, the one nearest
  // their middle that its shapes hold, within the stage's 1024 x 768.
  std::optional<flash::geom::Point> pointOf(const flash::display::DisplayObject& object) {
    const auto bounds = object.getBounds(&run.player().stage());
    const flash::geom::Point middle(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
    std::optional<flash::geom::Point> best;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        const flash::geom::Point p(bounds.x + bounds.width * i / 8, bounds.y + bounds.height * j / 8);
        if (p.x < 20 || p.x > 1004 || p.y < 20 || p.y > 748 || !object.hitTestPoint(p.x, p.y, true)) continue;
        if (!best || flash::geom::Point::distance(p, middle) < flash::geom::Point::distance(*best, middle)) best = p;
      }
    return best;
  }

  player::Renderer renderer{run.player().runtime(), 1024, 768};
};

// The spot masks the forest lit under it, both cached as bitmaps once the eyes open, so the light is
// whole in the spot's middle and fades out towards its rim; parked after a catch, it leaves the dark.
TEST_F(SightTest, TheSpotShowsTheLitForestFadingAtItsRimAndParkedLeavesTheDark) {
  openEyes();
  const auto lit = night->getChildByName("sviesa");
  ASSERT_TRUE(lit);
  EXPECT_EQ(lit->maskObject(), night->maske.get());
  EXPECT_TRUE(lit->cacheAsBitmap());
  EXPECT_TRUE(night->maske->cacheAsBitmap());
  EXPECT_EQ(night->maske->scaleX(), 1.35);

  // Left of the trunk, under the moon, above the ground; the beam out of the way.
  constexpr double x = 330, y = 420;
  night->maske->setX(x);
  night->maske->setY(y);
  night->light->setVisible(false);
  renderer.render(run.player().stage());
  const double middle = around(x, y, 30), rim = around(x, y, 122), dark = around(x, y, 200);
  EXPECT_GT(middle, dark + 40) << "the spot lights nothing";
  EXPECT_GT(rim, dark + 10) << "the light ends before the rim";
  EXPECT_LT(rim, middle - 10) << "the light ends at the rim at once";

  night->maskeOff();
  renderer.render(run.player().stage());
  EXPECT_NEAR(around(x, y, 30), dark, 3) << "the parked spot still lights where it was";
}

// A touch on an animal catches it wherever the spot is: the lit forest lies under the animals, so
// nothing of the night takes a press meant for one, in the light or out of it.
class SightCatchTest : public SightTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SightCatchTest, ATouchOnTheAnimalCatchesItWhereverTheSpotIs) {
  const std::string where = GetParam();
  openEyes();  // and the first animal out half a second later
  std::optional<flash::geom::Point> at;
  ASSERT_TRUE(run.tickUntil([&] { return night->driezas->visible() && (at = pointOf(*night->driezas)); }, 200))
      << "the lizard never came on";
  if (where == "over it") {
    night->maske->setX(at->x);
    night->maske->setY(at->y);
  } else if (where == "away") {
    night->maske->setX(at->x < 512 ? at->x + 450 : at->x - 450);
    night->maske->setY(at->y < 384 ? at->y + 300 : at->y - 300);
  } else {
    night->maskeOff();
  }
  run.press(*at);
  run.tick();
  run.release(*at);
  run.tick();
  EXPECT_EQ(run.count("Click driezas"), 1);
  EXPECT_EQ(night->driezas->parent(), nullptr) << "the walking lizard is still out";
  EXPECT_EQ(night->maske->x(), -250.1) << "the catch parks the spot";
  EXPECT_EQ(night->maske->y(), 542.15) << "the catch parks the spot";
}

INSTANTIATE_TEST_SUITE_P(Spots, SightCatchTest, ::testing::Values("over it", "away", "parked"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

// The seven catches: the walking clip goes, its animal leaves the parade, and a caught clip of the
// animal's own class takes its place in the pose of the puzzle.
struct Catch {
  const char* type;
  const char* caughtClass;
  int frame;  // the caught clip's frame after the catch (0: not checked)
  int depth;  // where the animal's body is in its walking clip: that many "animal"s down
};

class CatchTest : public NightTest, public ::testing::WithParamInterface<Catch> {
 protected:
  // The night lit, and the animal out and walking for 40 frames; its walking clip.
  flash::Ref<MovieClip> walkOut(const std::string& type) {
    night->coin = [] { return 1.0; };
    night->initVision();
    const auto clip = walking(type);
    night->createAnimal(type);
    run.tick(40);
    return clip;
  }
};

TEST_P(CatchTest, TouchingAWalkingAnimalCatchesIt) {
  const Catch c = GetParam();
  const auto clip = walkOut(c.type);
  const int32_t before = night->numChildren();
  touch(clip, TouchEvent::TOUCH_BEGIN);
  EXPECT_EQ(clip->parent(), nullptr);
  EXPECT_EQ(night->numChildren(), before);
  const auto caught = flash::as<MovieClip>(night->getChildAt(night->numChildren() - 1));
  EXPECT_EQ(caught->className(), c.caughtClass);
  EXPECT_EQ(caught->getProperty("type").toString(), c.type);
  EXPECT_EQ(caught->getProperty("destscale").toNumber(), clip->getProperty("destscale").toNumber());
  if (c.frame) { EXPECT_EQ(caught->currentFrame(), c.frame); }
  const auto record =
      std::find_if(night->animals.begin(), night->animals.end(), [&](const auto& a) { return a.type == c.type; });
  EXPECT_FALSE(record->onStage);
  EXPECT_FALSE(night->maskeVisible);
  EXPECT_NE(run.count(std::string("Click ") + c.type), 0);
  // It flies to the middle in half a second, in its puzzle pose.
  run.tick(16);
  EXPECT_NEAR(caught->x(), night->centerPoint.x, 1e-6);
  EXPECT_NEAR(caught->y(), night->centerPoint.y, 1e-6);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// The frames of the clips of `clip` that show (itself included), by path.
void framesShown(const flash::display::DisplayObject& object, const std::string& path,
                 std::vector<std::pair<std::string, int32_t>>& out) {
  if (!object.visible()) return;
  if (const auto* clip = dynamic_cast<const MovieClip*>(&object)) out.emplace_back(path, clip->currentFrame());
  if (const auto* container = dynamic_cast<const flash::display::DisplayObjectContainer*>(&object))
    for (int32_t i = 0; i < container->numChildren(); ++i)
      framesShown(*container->getChildAt(i), path + "/" + std::string(container->getChildAt(i)->name()), out);
}
std::vector<std::pair<std::string, int32_t>> framesShown(const MovieClip& clip) {
  std::vector<std::pair<std::string, int32_t>> out;
  framesShown(clip, "", out);
  return out;
}

// The caught clip starts where the animal's body was on the screen (at its `destp`, in the bodies that
// mark one), turned and sized as the body was; then it holds still while it flies to the middle and
// waits, and the walk it left does not go on to its end (where it would send out the next animal).
TEST_P(CatchTest, TheCaughtClipStartsInTheBodysPoseAndHoldsStill) {
  const Catch c = GetParam();
  const auto clip = walkOut(c.type);
  flash::Ref<MovieClip> body = clip;
  for (int level = 0; level < c.depth; ++level) body = flash::as<MovieClip>(body->getChildByName("animal"));
  const auto destp = body->getChildByName("destp");
  const flash::geom::Point where = body->localToGlobal(destp ? flash::geom::Point(destp->x(), destp->y())
                                                             : flash::geom::Point());
  const flash::geom::Matrix pose = body->transform().concatenatedMatrix();
  const size_t from = run.trace.size();

  touch(clip, TouchEvent::TOUCH_BEGIN);
  const auto caught = flash::as<MovieClip>(night->getChildAt(night->numChildren() - 1));
  const flash::geom::Matrix start = caught->transform().concatenatedMatrix();
  EXPECT_NEAR(start.tx, where.x, 1e-6);
  EXPECT_NEAR(start.ty, where.y, 1e-6);
  EXPECT_NEAR(start.a, pose.a, 1e-9);
  EXPECT_NEAR(start.b, pose.b, 1e-9);
  EXPECT_NEAR(start.c, pose.c, 1e-9);
  EXPECT_NEAR(start.d, pose.d, 1e-9);

  const auto still = framesShown(*caught);
  run.tick(300);
  EXPECT_EQ(framesShown(*caught), still);
  EXPECT_EQ(run.at(std::string("----Hide: ") + c.type, from), run.trace.size()) << "its walk ended after all";
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(Animals, CatchTest,
                         ::testing::Values(Catch{"driezas", "driezasInside", 0, 1},
                                           Catch{"drugelis", "drugelisInside", 1, 1},
                                           Catch{"meskenas", "meskenasInside", 0, 1},
                                           Catch{"siksnosparnis", "sisknosparnisInside", 0, 0},
                                           Catch{"paukstis", "paukstisInside", 1, 2},
                                           Catch{"peliukas", "peliukasInside", 0, 1},
                                           Catch{"ziogas", "ziogasInside", 0, 1}),
                         [](const auto& param) { return std::string(param.param.type); });

// Drops: on its own slot the animal snaps in; on another's slot or outside, it goes back to the
// middle and pulses again 0.6 s later.
struct Drop {
  const char* what;
  const char* slotType;  // the slot it is dropped on; null: outside every slot
  bool snaps;
};

class DropTest : public NightTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(DropTest, ADropSnapsOnlyOnTheAnimalsOwnSlot) {
  const auto caught = grabLizard();
  EXPECT_EQ(night->dragItem, caught);
  flash::geom::Point at(night->centerPoint.x, 50);
  for (const auto& slot : night->panelItems)
    if (GetParam().slotType && slot->getProperty("type").toString() == GetParam().slotType)
      at = flash::geom::Point(slot->getProperty("destx").toNumber() + night->panel->x(),
                              slot->getProperty("desty").toNumber() + night->panel->y());
  caught->setX(at.x);
  caught->setY(at.y);
  const size_t from = run.trace.size();
  touch(night, TouchEvent::TOUCH_END);
  EXPECT_EQ(night->dragItem, nullptr);
  EXPECT_EQ(run.at("---fnd true", from) < run.trace.size(), GetParam().snaps);
  EXPECT_EQ(run.at("---!fnd", from) < run.trace.size(), !GetParam().snaps);
  run.tick(16);
  if (GetParam().snaps) {
    EXPECT_EQ(caught->parent(), night->panel);
  } else {
    EXPECT_NEAR(caught->x(), night->centerPoint.x, 1e-6);
    const double rest = caught->scaleX();
    run.tick(10);  // the pulse has begun: 0.6 s after the drop
    EXPECT_GT(caught->scaleX(), rest);
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest,
                         ::testing::Values(Drop{"own", "driezas", true}, Drop{"another", "peliukas", false},
                                           Drop{"outside", nullptr, false}),
                         [](const auto& param) { return std::string(param.param.what); });

// After the teardown nothing of the night runs: no tween, delay, drag or listener of its own.
TEST_F(NightTest, AfterTheTeardownNothingOfTheNightRuns) {
  const auto caught = grabLizard();
  night->destroy();
  run.player().stage().removeChild(night);
  const size_t from = run.trace.size();
  const double scale = caught->scaleX();
  run.tick(120);
  EXPECT_EQ(run.trace.size(), from) << run.trace.back();
  EXPECT_EQ(caught->scaleX(), scale) << "the pulse was stopped";
  EXPECT_FALSE(night->hasEventListener("enterFrame"));
  EXPECT_FALSE(night->hasEventListener(TouchEvent::TOUCH_END));
  EXPECT_THAT(run.hooksLeftBy(*night), ::testing::IsEmpty());
  EXPECT_EQ(night->dragItem, nullptr);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

}  // namespace
