// Where a child's finger lands, through the player's own press path: every creature of the night
// takes a finger-wide press (about 40 px at 1024 x 768) anywhere around the middle of where it is
// drawn, as it walks; the lights, the flash and the photos only show, and a press on them goes on to
// what lies beneath. A finger on a game whose page the tree is scrolling away from stops the tree, as
// a press anywhere on a moving tree does, and starts no play there.
// On a tall phone as on large screens, the mole's keys on their ring each take a finger 60 px
// across, so does every fruit, flower and mushroom grown in each of the hedgehog's gardens, and a
// finger where the flying butterfly was a quarter second ago still catches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Finale.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/HedgehogGame.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"
#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "support/Support.h"

namespace {

namespace minigame = com::brimwick::vantor::view::minigame;
using flash::display::DisplayObject;
using flash::geom::Point;

// Whether `object` is `ancestor` or lies inside it.
bool within(const DisplayObject* object, const DisplayObject& ancestor) {
  for (; object; object = object->parentRaw())
    if (object == &ancestor) return true;
  return false;
}

// From the butterfly's game at rest to its flier: the tap on the worm starts the play, and the flier
// is made two seconds into it.
void startButterflyFlier(vantor_test::LiveRun& run, minigame::butterfly::ButterflyGame& butterfly,
                         std::shared_ptr<minigame::butterfly::player::Drugelis>& flier) {
  run.tap(*butterfly.worm->over.get());
  ASSERT_TRUE(run.tickUntil([&] { return butterfly.kirmele != nullptr; }, 120));
  const auto play = butterfly.kirmele.shared();
  run.tick(60);
  {
    const flash::Runtime::Activation active(run.player().runtime());
    play->createDrugelis();
  }
  flier = std::dynamic_pointer_cast<minigame::butterfly::player::Drugelis>(
      run.find("Main.Navigator.Tree.TreePart1.ButterflyGame.Kirmele.Drugelis"));
  ASSERT_TRUE(flier);
}

class TapsTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  TapsTest() : run(assets.path(), data.path()) {}

  // The centre of what the object shows, on the stage.
  Point middle(const DisplayObject& object) {
    const flash::Runtime::Activation active(run.player().runtime());
    const auto box = object.getBounds(&run.player().stage());
    return {box.x + box.width / 2, box.y + box.height / 2};
  }
  // Whether a press at the point goes to the object or something inside it.
  bool takes(const DisplayObject& object, Point at) {
    const flash::Runtime::Activation active(run.player().runtime());
    return within(run.player().targetAt(at.x, at.y).get(), object);
  }

  void openHubAtRest() {
    ASSERT_TRUE(run.openHub());
    ASSERT_TRUE(run.tickUntil([&] { return run.find("Main.Navigator.Tree.Controlls")->visible(); }, 200));
    run.tick(10);
  }

  // From the start screen to the owl's night: the hub at rest, the start tap and the jump.
  void startOwlNight(std::shared_ptr<minigame::owl::OwlGame>& owl) {
    openHubAtRest();
    owl = std::dynamic_pointer_cast<minigame::owl::OwlGame>(run.find("Main.Navigator.Tree.TreePart2.OwlGame"));
    ASSERT_TRUE(owl);
    ASSERT_TRUE(run.tickUntil([&] { return owl->activated; }, 200));
    run.tap(*owl->bigOwl.get());
    ASSERT_TRUE(run.tickUntil([&] { return owl->night != nullptr; }, 400));
  }

  vantor_test::LiveRun run;
};

// A fingertip: its middle and eight points on a circle of 20 px about it.
const std::vector<Point> kFinger = {{0, 0},     {20, 0},  {-20, 0},  {0, 20},  {0, -20},
                                    {14, 14},   {14, -14}, {-14, 14}, {-14, -14}};

TEST_F(TapsTest, EveryAnimalOfTheNightTakesAFingerAnywhereAboutItsMiddleAsItWalks) {
  std::shared_ptr<minigame::owl::OwlGame> owl;
  ASSERT_NO_FATAL_FAILURE(startOwlNight(owl));
  const auto night = owl->night.shared();
  const std::vector<std::pair<std::string, std::shared_ptr<flash::display::MovieClip>>> parade = {
      {"lizard", night->driezas.shared()},   {"butterfly", night->drugelis.shared()},
      {"raccoon", night->meskenas.shared()}, {"bat", night->siksnosparnis.shared()},
      {"bird", night->paukstis.shared()},    {"mouse", night->peliukas.shared()},
      {"grasshopper", night->ziogas.shared()}};
  const auto& stage = run.player().stage();
  std::set<std::string> seen;
  std::vector<std::string> missed;
  // Every walk of the parade, uncaught, looked at every tenth frame.
  for (int frame = 0; frame < 2600; frame += 10) {
    run.tick(10);
    for (const auto& [name, animal] : parade) {
      if (!animal->visible()) continue;
      const Point centre = middle(*animal);
      if (centre.x < 30 || centre.y < 30 || centre.x > stage.stageWidth() - 30 || centre.y > stage.stageHeight() - 30)
        continue;
      seen.insert(name);
      for (const Point& offset : kFinger) {
        if (!takes(*animal, {centre.x + offset.x, centre.y + offset.y}))
          missed.push_back(name + " at frame " + std::to_string(frame) + " (" + std::to_string(int(offset.x)) + ", " +
                           std::to_string(int(offset.y)) + ")");
      }
    }
  }
  EXPECT_EQ(seen.size(), parade.size()) << "every animal walks in view";
  EXPECT_EQ(missed, std::vector<std::string>{});
}

TEST_F(TapsTest, TheButterflysLightBurstAndPhotoLetPressesThrough) {
  openHubAtRest();
  run.tap(*run.find("Main.Navigator.Tree.Controlls.upArrow"));
  const auto butterfly = std::dynamic_pointer_cast<minigame::butterfly::ButterflyGame>(
      run.find("Main.Navigator.Tree.TreePart1.ButterflyGame"));
  ASSERT_TRUE(butterfly);
  ASSERT_TRUE(run.tickUntil([&] { return butterfly->activated; }, 200));
  std::shared_ptr<minigame::butterfly::player::Drugelis> flier;
  ASSERT_NO_FATAL_FAILURE(startButterflyFlier(run, *butterfly, flier));
  const auto play = butterfly->kirmele.shared();
  const auto lights = run.find("Main.Navigator.Tree.TreePart1.ButterflyGame.Kirmele.EndLights");
  ASSERT_TRUE(lights);
  // The burst shines about the butterfly, and for all of its 0.7 s a finger on the butterfly reaches it.
  {
    const flash::Runtime::Activation active(run.player().runtime());
    EXPECT_EQ(lights->x(), flier->x() + flier->drg->x());
    EXPECT_EQ(lights->y(), flier->y() + flier->drg->y());
  }
  for (int frame = 0; frame < 21; ++frame) {
    run.tick();
    if (frame < 8) continue;  // it grows out of the cocoon first
    const Point at = run.onStage(*flier, {90, -123});
    for (const Point& offset : kFinger)
      EXPECT_TRUE(takes(*flier, {at.x + offset.x, at.y + offset.y})) << "frame " << frame;
  }
  run.tap(*flier);
  run.tick(5);
  run.tap(*flier);
  run.tick(30);
  for (const Point& offset : kFinger) {
    const Point at = middle(*play->finalShot.get());
    EXPECT_FALSE(takes(*play->finalShot.get(), {at.x + offset.x * 5, at.y + offset.y * 5})) << "the butterfly's photo";
  }
}

TEST_F(TapsTest, TheOwlsPhotoLetsPressesThrough) {
  std::shared_ptr<minigame::owl::OwlGame> owl;
  ASSERT_NO_FATAL_FAILURE(startOwlNight(owl));
  run.tick(10);
  {
    const flash::Runtime::Activation active(run.player().runtime());
    owl->night->dispatchEvent(
        flash::create<minigame::MiniGameEvent>(minigame::MiniGameEvent::GAME_FINISH, false, false));
  }
  run.tick(40);
  for (const Point& offset : kFinger) {
    const Point at = middle(*owl->finalShot.get());
    EXPECT_FALSE(takes(*owl->finalShot.get(), {at.x + offset.x * 5, at.y + offset.y * 5}));
  }
}

// A drag on the tree beside a game's page, and the child's finger then comes down on the game's start
// element while the tree snaps on. Snapping away to the next page (the one above from the bottom page)
// after a flick, in the very tick the dragging finger lifts, soon after, or once the next page is
// nearer: the press stops the tree where it is and it snaps to the nearest page; no play starts, so
// nothing is reset under the tree and it is never left locked; back at rest, the next tap starts the
// play. Snapping back to the game's own page after a short drag: the play starts, and the tree comes to
// rest on its page.
struct LateTap {
  const char* name;
  std::vector<double> moves;  // of the dragging finger, towards the next page
  int ticksAfterLift;
  bool starts;
  int pagesOn;  // where the tree settles: on the game's page (0) or on the next (1)
};
void PrintTo(const LateTap& late, std::ostream* out) { *out << late.name; }

class TapOnAScrollingPageTest : public ::testing::TestWithParam<std::tuple<vantor_test::GameRow, LateTap>>,
                                public vantor_test::GameFolders {};

TEST_P(TapOnAScrollingPageTest, StartsAPlayOnlyOnThePageTheTreeComesToRestOn) {
  const auto& [row, late] = GetParam();
  vantor_test::LiveRun run(assets.path(), data.path());
  const auto game = run.openGame(row.page);
  ASSERT_TRUE(game);
  const auto tree = std::dynamic_pointer_cast<com::brimwick::vantor::view::tree::Tree>(run.find("Main.Navigator.Tree"));
  ASSERT_TRUE(tree);
  const auto start = run.find(vantor_test::startPath(row.page));
  ASSERT_TRUE(start);
  const std::string started = "[object " + std::string(vantor_test::shortName(row.gameClass)) + "] START";

  const int toward = row.page < static_cast<int>(vantor_test::kTreePages.size()) ? 1 : -1;
  Point at = {700, toward > 0 ? 600.0 : 300.0};
  {
    const flash::Runtime::Activation active(run.player().runtime());
    ASSERT_FALSE(within(run.player().targetAt(at.x, at.y).get(), *start)) << "the drag would start the play";
  }
  auto& player = run.player();
  player.pointerDown(at.x, at.y);
  run.tick();
  for (const double move : late.moves) {
    at.y -= toward * move;
    player.pointerMove(at.x, at.y);
    run.tick();
  }
  player.pointerUp(at.x, at.y);
  run.tick(late.ticksAfterLift);
  run.tap(*start);
  run.tick(45);

  const size_t page = static_cast<size_t>(row.page - 1 + toward * late.pagesOn);  // from 0 at the top
  EXPECT_EQ(run.count(started), late.starts ? 1 : 0);
  EXPECT_EQ(tree->locked, late.starts);
  EXPECT_EQ(tree->minigameOn, late.starts);
  EXPECT_EQ(tree->exitButt->visible(), late.starts);
  EXPECT_EQ(tree->controlls->visible(), !late.starts);
  EXPECT_EQ(tree->currentPartId, static_cast<int>(page));
  EXPECT_EQ(tree->parts[page]->y(), 0);
  for (size_t i = 0; i < tree->parts.size(); ++i)
    EXPECT_EQ(tree->parts[i]->miniGame->activated, i == page) << "the game of page " << i + 1;
  EXPECT_EQ(run.uncaught.size(), 0u);
  if (late.starts || late.pagesOn != 0) return;

  run.tap(*start);
  run.tick(45);
  EXPECT_EQ(run.count(started), 1);
  EXPECT_TRUE(tree->minigameOn);
  EXPECT_TRUE(tree->exitButt->visible());
  EXPECT_EQ(tree->parts[page]->y(), 0);
  EXPECT_TRUE(game->activated);
}

const std::vector<double> kFlick = {30, 30, 30, 30, 30}, kShortDrag = {20, 20, 20, 4};

INSTANTIATE_TEST_SUITE_P(
    Games, TapOnAScrollingPageTest,
    ::testing::Combine(::testing::ValuesIn(vantor_test::games()),
                       ::testing::Values(LateTap{"LeavingAsTheFingerLifts", kFlick, 0, false, 0},
                                         LateTap{"LeavingSoonAfter", kFlick, 2, false, 0},
                                         LateTap{"LeavingPastHalfway", kFlick, 10, false, 1},
                                         LateTap{"ComingBack", kShortDrag, 3, true, 0})),
    [](const ::testing::TestParamInfo<std::tuple<vantor_test::GameRow, LateTap>>& p) {
      return std::string(vantor_test::shortName(std::get<0>(p.param).gameClass)) + "_" + std::get<1>(p.param).name;
    });

namespace small_fingers {

namespace maze = com::brimwick::vantor::view::minigame::maze;

struct Screen {
  int32_t width, height;
};

// What a child presses or drags, on a small screen and on large ones: each target takes a finger along
// at least 60 px through its middle, across and down, through the player's own press path.
class FingerSizeTest : public ::testing::TestWithParam<Screen>, public vantor_test::GameFolders {
 protected:
  static constexpr double kAcross = 60;

  FingerSizeTest() : run(assets.path(), data.path(), 1, GetParam().width, GetParam().height) {}

  static bool takes(vantor_test::LiveRun& on, const DisplayObject& object, Point at) {
    const flash::Runtime::Activation active(on.player().runtime());
    return within(on.player().targetAt(at.x, at.y).get(), object);
  }
  bool takes(const DisplayObject& object, Point at) { return takes(run, object, at); }
  // How far, in px, presses through the point along x and along y keep reaching one of the objects (in
  // the run given, the test's own by default): the shorter of the two.
  static double across(vantor_test::LiveRun& on, const std::vector<const DisplayObject*>& objects, Point at) {
    const auto reaches = [&](Point p) {
      return std::any_of(objects.begin(), objects.end(), [&](const DisplayObject* o) { return takes(on, *o, p); });
    };
    const auto reach = [&](double dx, double dy) {
      double n = 0;
      while (n < kAcross && reaches({at.x + dx * (n + 1), at.y + dy * (n + 1)})) ++n;
      return n;
    };
    if (!reaches(at)) return 0;
    return std::min(reach(1, 0) + reach(-1, 0), reach(0, 1) + reach(0, -1)) + 1;
  }
  double across(const DisplayObject& object, Point at) { return across(run, std::vector{&object}, at); }

  vantor_test::LiveRun run;
};

TEST_P(FingerSizeTest, EveryKeyOnTheMolesRingTakesAFingerSixtyPixelsAcross) {
  const auto game = run.openGame<maze::MazeGame>(6);
  ASSERT_TRUE(game);
  ASSERT_TRUE(run.waitForRest(*game));
  run.tap(*game->moleBigMc->over.get());
  ASSERT_TRUE(run.tickUntil([&] { return game->labyrinth && std::abs(game->labyrinth->y()) < 0.01; }, 200));
  const auto lab = game->labyrinth.shared();
  {
    const flash::Runtime::Activation active(run.player().runtime());
    lab->createHome();
  }
  ASSERT_TRUE(run.tickUntil([&] { return lab->home != nullptr; }, 60));
  run.tick(60);
  const auto bundle = flash::as<flash::display::MovieClip>(
      flash::as<flash::display::MovieClip>(lab->home->mole->getChildByName("hand"))->getChildByName("raktai"));
  ASSERT_TRUE(bundle);
  for (int n = 1; n <= 4; ++n) {
    const auto slot = flash::as<flash::display::MovieClip>(bundle->getChildByName("raktas" + std::to_string(n)));
    ASSERT_TRUE(slot);
    const auto key = slot->getChildByName("raktas");
    ASSERT_TRUE(key);
    EXPECT_GE(across(*key, run.centreOf(*key)), kAcross) << "key " << n;
  }
}

// Every garden grown by the cloud, its produce waiting on the plants: each item takes a finger 60 px
// across through its middle, its neighbours' shapes clear of it. The seed picks the garden.
TEST_P(FingerSizeTest, EveryItemGrownInEachGardenTakesAFingerSixtyPixelsAcross) {
  namespace hedgehog = minigame::hedgehog;
  for (const uint64_t seed : {1, 4, 2, 10}) {
    vantor_test::LiveRun garden(assets.path(), data.path(), seed, GetParam().width, GetParam().height);
    const auto game = garden.openGame<hedgehog::HedgehogGame>(5);
    ASSERT_TRUE(game);
    const auto world = game->hedgehog.get().shared();
    garden.tap(*game->hghOver.get());
    ASSERT_TRUE(garden.tickUntil([&] { return world->hasEventListener(flash::events::Event::ENTER_FRAME); }, 200));
    // The cloud held over each plant until its water is spent, then let go.
    Point at = garden.onStage(*world->cloud);
    garden.press(at);
    garden.tick();
    for (const auto& plant : std::vector(world->augalai)) {
      at = garden.onStage(*world, {plant->x(), plant->y() - 152});
      garden.move(at);
      ASSERT_TRUE(garden.tickUntil([&] { return plant->completed; }, 200));
    }
    garden.release(at);
    garden.tick(150);  // every plant grown to its offer
    std::vector<std::string> small;
    size_t items = 0;
    for (const auto& plant : world->augalai)
      for (const auto& item : plant->dragItems) {
        ++items;
        const double reach = across(garden, {&*item}, garden.centreOf(*item));
        if (reach < kAcross)
          small.push_back(std::string(world->augalaiMc->className()) + " " + std::string(plant->className()) + "." +
                          item->name() + ": " + std::to_string(int(reach)) + " px");
      }
    EXPECT_GE(items, 8u) << "seed " << seed << ": the garden's produce was not all offered";
    EXPECT_EQ(small, std::vector<std::string>{}) << "seed " << seed;
  }
}

// The butterfly flies off about 80 px every quarter second; a finger that comes down where the child
// saw it a quarter second ago still catches it.
TEST_P(FingerSizeTest, AFingerWhereTheFlyingButterflyWasAMomentAgoCatchesIt) {
  const auto butterfly = run.openGame<minigame::butterfly::ButterflyGame>(1);
  ASSERT_TRUE(butterfly);
  ASSERT_TRUE(run.waitForRest(*butterfly));
  std::shared_ptr<minigame::butterfly::player::Drugelis> flier;
  ASSERT_NO_FATAL_FAILURE(startButterflyFlier(run, *butterfly, flier));
  run.tick(30);
  run.tap(*flier);  // off it flies
  constexpr int kMoment = 8;  // a quarter second
  std::vector<Point> seen;
  std::vector<std::string> missed;
  for (int frame = 0; frame < 200; ++frame) {
    run.tick();
    seen.push_back(run.onStage(*flier->drg.get(), {0, -26}));
    if (frame < 20 + kMoment) continue;  // it takes off first
    const Point then = seen[seen.size() - 1 - kMoment];
    if (!takes(*flier, then)) missed.push_back("frame " + std::to_string(frame));
  }
  EXPECT_EQ(missed, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, FingerSizeTest,
                         ::testing::Values(Screen{800, 1280}, Screen{1024, 768}, Screen{2560, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& s) {
                           return std::to_string(s.param.width) + "x" + std::to_string(s.param.height);
                         });

}  // namespace small_fingers

}  // namespace
