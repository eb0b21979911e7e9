// The mole's home on its own, on the stage of a run of the shipped movie, played through the
// player's input: the deal of keys and keyholes, the drops (on no keyhole, a wrong one, the right
// one, two keyholes at once), presses while a key flies, the doors and the photo; and the move of a
// display object between parents without a visible jump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"
#include "flash/Runtime.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "support/Support.h"

namespace mole_home_cases {

namespace ui = com::brimwick::vantor::view::minigame::maze::ui;
using flash::display::DisplayObjectContainer;
using flash::display::MovieClip;
using flash::display::Sprite;
using flash::geom::Matrix;
using flash::geom::Point;
using ui::MoleHome;
using ui::Raktas;

std::shared_ptr<MovieClip> clip(const DisplayObjectContainer& holder, const std::string& name) {
  return flash::as<MovieClip>(holder.getChildByName(name)).shared();
}

class MoleHomeTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  // The game is up (its sounds known), and a home is on the stage with its keys dealt.
  MoleHomeTest() : run(assets.path(), data.path()) {
    EXPECT_TRUE(run.tickUntil([&] { return run.find("Main.Navigator.Home") != nullptr; }, 400));
    const flash::Runtime::Activation active(run.player().runtime());
    home = flash::create<MoleHome>();
    run.player().stage().addChild(home);
    home->init();
  }

  std::shared_ptr<MovieClip> hole(int n) { return clip(*home->doors.get(), "hole" + std::to_string(n)); }
  std::shared_ptr<Raktas> smallKey(int n) {
    const auto bundle = clip(*clip(*home->mole.get(), "hand"), "raktai");
    return flash::as<Raktas>(clip(*bundle, "raktas" + std::to_string(n))->getChildByName("raktas")).shared();
  }
  int holeFor(int32_t shape) {
    for (int n = 1; n <= 4; ++n)
      if (hole(n)->getProperty("typeID").toNumber() == shape) return n;
    return 0;
  }
  std::string headLabel() { return clip(*home->mole.get(), "moleHeadDO")->currentLabel(); }

  // Presses small key n, drags so that the held key's point is at `keyAt` (stage), and lets go.
  void drop(int n, Point keyAt) {
    const Point from = run.centreOf(*smallKey(n));
    const Point finger(keyAt.x, keyAt.y + 50);
    run.press(from);
    run.tick();
    for (int i = 1; i <= 8; ++i) {
      run.move({from.x + (finger.x - from.x) * i / 8, from.y + (finger.y - from.y) * i / 8});
      run.tick();
    }
    run.release(finger);
    run.tick();
  }
  Point centreOfHole(int n) { return run.onStage(*hole(n)); }

  vantor_test::LiveRun run;
  std::shared_ptr<MoleHome> home;
};

TEST_F(MoleHomeTest, EachPlayDealsOneCombinationToTheKeysAndTheKeyholes) {
  std::set<std::vector<int32_t>> rows;
  for (const auto& row : MoleHome::kCombinations) rows.insert({row[0], row[1], row[2], row[3]});
  std::vector<int32_t> keys, holes;
  for (int n = 1; n <= 4; ++n) {
    const auto big = home->raktai[size_t(n - 1)];
    keys.push_back(big->typeID);
    EXPECT_EQ(big->currentFrame(), big->typeID);
    EXPECT_FALSE(big->visible());
    EXPECT_EQ(smallKey(n)->id, n - 1);
    EXPECT_EQ(smallKey(n)->currentFrame(), big->typeID);
    const int32_t shape = static_cast<int32_t>(hole(n)->getProperty("typeID").toNumber());
    holes.push_back(shape);
    EXPECT_EQ(clip(*hole(n), "hole")->currentFrame(), shape);
  }
  EXPECT_TRUE(rows.contains(keys));
  std::sort(keys.begin(), keys.end());
  std::sort(holes.begin(), holes.end());
  EXPECT_EQ(keys, holes);
}

// Where a key is dropped, and what follows.
enum class Spot { None, Wrong, Right };
struct Drop {
  const char* name;
  Spot spot;
  const char* head;  // the head's label after the drop
};

class DropTest : public MoleHomeTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(DropTest, TheKeyGoesIntoItsHoleOrBackToTheBundle) {
  const Drop& c = GetParam();
  const auto big = home->raktai[0];
  const int right = holeFor(big->typeID);
  const Point at = c.spot == Spot::None    ? Point(150, 700)
                   : c.spot == Spot::Wrong ? centreOfHole(right % 4 + 1)
                                           : centreOfHole(right);
  const std::string before = headLabel();
  drop(1, at);
  EXPECT_EQ(headLabel(), c.spot == Spot::None ? before : std::string(c.head));
  EXPECT_FALSE(home->moving);
  if (c.spot == Spot::Right) {
    EXPECT_TRUE(home->keysEnabled) << "the next key may be taken while this one flies";
    EXPECT_EQ(big->rotation(), 0);
    // It lands 70 to the right of the keyhole's holder (the keyhole still shrinking back a little),
    // goes into the holder there, and slides in.
    ASSERT_TRUE(run.tickUntil([&] { return big->parent()->name() == "holder"; }, 10));
    EXPECT_NEAR(big->y(), 0, 0.5);
    EXPECT_GT(big->x(), 50);
    EXPECT_LE(big->x(), 70 + 1e-9);
    EXPECT_NEAR(big->rotation(), 0, 1e-9);
    run.tick(16);
    EXPECT_NEAR(big->x(), 0, 1e-9);
    EXPECT_EQ(home->unlocked, 1);
    EXPECT_GT(big->key->currentFrame(), 1) << "it turns";
    EXPECT_FALSE(smallKey(1)->visible()) << "a placed key is gone from the bundle";
  } else {
    EXPECT_FALSE(home->keysEnabled);
    const double dropped = run.now();
    ASSERT_TRUE(run.tickUntil([&] { return home->keysEnabled; }, 12));
    EXPECT_NEAR(run.now() - dropped, 300, vantor_test::kFrameMs + 1e-6);
    EXPECT_NEAR(big->x(), big->destPoint.x, 1e-9);
    EXPECT_NEAR(big->y(), big->destPoint.y + 10, 1e-9);
    EXPECT_EQ(big->rotation(), -90);
    EXPECT_FALSE(big->visible());
    EXPECT_TRUE(smallKey(1)->visible());
    EXPECT_EQ(home->unlocked, 0);
  }
  // Every keyhole shrinks back; the one the key was over stays marked as hovered.
  run.tick(10);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(clip(*hole(n), "hole")->scaleX(), 1);
  if (c.spot != Spot::None) {
    EXPECT_TRUE(home->currentHole->getProperty("on").toBoolean());
  }
  EXPECT_TRUE(run.uncaught.empty());
}

INSTANTIATE_TEST_SUITE_P(Spots, DropTest,
                         ::testing::Values(Drop{"on_no_keyhole", Spot::None, ""}, Drop{"on_a_wrong_keyhole", Spot::Wrong, "no"},
                                           Drop{"on_its_keyhole", Spot::Right, "right_key"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Over two keyholes at once, the later of hole1 ... hole4 counts.
TEST_F(MoleHomeTest, OverTwoKeyholesTheLaterOneCounts) {
  const auto big = home->raktai[0];
  const int right = holeFor(big->typeID);
  const int other = right == 1 ? 2 : right - 1;  // one before it, or after when it is the first
  const auto moved = hole(other);
  moved->setX(hole(right)->x() + 10);
  moved->setY(hole(right)->y());
  drop(1, centreOfHole(right));
  EXPECT_EQ(home->currentHole.get(), hole(std::max(right, other)).get());
  EXPECT_EQ(headLabel(), other > right ? "no" : "right_key");
}

TEST_F(MoleHomeTest, APressWhileAKeyFliesBackIsIgnoredAndWhileOneFliesInTaken) {
  const auto first = home->raktai[0];
  drop(1, centreOfHole(holeFor(first->typeID) % 4 + 1));  // wrong: it flies back
  run.press(run.centreOf(*smallKey(2)));
  run.tick();
  EXPECT_FALSE(home->moving);
  EXPECT_TRUE(smallKey(2)->visible());
  run.release({0, 0});
  run.tick(12);
  drop(1, centreOfHole(holeFor(first->typeID)));  // right: it flies in
  run.press(run.centreOf(*smallKey(2)));
  run.tick();
  EXPECT_TRUE(home->moving);
  EXPECT_EQ(home->currentRkt.get(), home->raktai[1].get());
  EXPECT_FALSE(smallKey(2)->visible());
  run.release({0, 0});
  run.tick(30);
  EXPECT_EQ(home->unlocked, 1);
  EXPECT_TRUE(run.uncaught.empty());
}

TEST_F(MoleHomeTest, TheFourthKeyOpensTheDoorsOnceAndThePhotoEndsTheGame) {
  int finishes = 0;
  home->addEventListener("gameFinish", [&](flash::events::Event& e) {
    ++finishes;
    EXPECT_TRUE(e.bubbles());
  });
  for (int n = 1; n <= 4; ++n) drop(n, centreOfHole(holeFor(home->raktai[size_t(n - 1)]->typeID)));
  ASSERT_TRUE(run.tickUntil([&] { return home->unlocked == 4; }, 30));
  run.tick(29);
  EXPECT_FALSE(home->doorsOpen);
  run.tick(2);
  EXPECT_TRUE(home->doorsOpen);
  const int32_t opening = home->doors->currentFrame();
  EXPECT_GT(opening, 1);
  home->openDoors();  // once only
  EXPECT_EQ(home->doors->currentFrame(), opening);
  run.tick(28);
  EXPECT_EQ(hole(1), nullptr) << "the opening doors let go of the keyholes";
  run.tick(60);
  EXPECT_EQ(home->finalShot->currentFrame(), 1);
  ASSERT_TRUE(run.tickUntil([&] { return home->finalShot->currentFrame() > 1; }, 5));
  ASSERT_TRUE(run.tickUntil([&] { return finishes > 0; }, 130));
  EXPECT_EQ(home->finalShot->currentFrame(), 119);
  run.tick(60);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(run.uncaught.empty());
}

// A display object moved into another parent keeps where and how it shows, whatever the parents'
// turns and scales.
struct Parents {
  const char* name;
  double fromRotation, fromScaleX, fromScaleY;
  double toRotation, toScaleX, toScaleY;
};

class ChangeParentTest : public MoleHomeTest, public ::testing::WithParamInterface<Parents> {};

TEST_P(ChangeParentTest, TheChildKeepsItsPlaceOnTheScreen) {
  const Parents& c = GetParam();
  const flash::Runtime::Activation active(run.player().runtime());
  const auto from = flash::create<Sprite>(), to = flash::create<Sprite>(), child = flash::create<Sprite>();
  const auto nested = flash::create<Sprite>();
  run.player().stage().addChild(from);
  run.player().stage().addChild(nested);
  nested->addChild(to);
  from->setX(120), from->setY(80), from->setRotation(c.fromRotation), from->setScaleX(c.fromScaleX),
      from->setScaleY(c.fromScaleY);
  nested->setX(-40), nested->setRotation(15), nested->setScaleX(1.25);
  to->setX(300), to->setY(-20), to->setRotation(c.toRotation), to->setScaleX(c.toScaleX), to->setScaleY(c.toScaleY);
  child->setX(33), child->setY(-12), child->setRotation(40), child->setScaleX(0.8);
  from->addChild(child);
  to->addChild(flash::create<Sprite>());
  const Matrix before = child->transform().concatenatedMatrix();
  MoleHome::changeParent(child, to);
  EXPECT_EQ(child->parent().get(), to.get());
  EXPECT_EQ(to->getChildAt(to->numChildren() - 1).get(), child.get()) << "on top";
  const Matrix after = child->transform().concatenatedMatrix();
  EXPECT_NEAR(after.a, before.a, 1e-9);
  EXPECT_NEAR(after.b, before.b, 1e-9);
  EXPECT_NEAR(after.c, before.c, 1e-9);
  EXPECT_NEAR(after.d, before.d, 1e-9);
  EXPECT_NEAR(after.tx, before.tx, 1e-9);
  EXPECT_NEAR(after.ty, before.ty, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Parents, ChangeParentTest,
                         ::testing::Values(Parents{"plain", 0, 1, 1, 0, 1, 1}, Parents{"turned", 30, 1, 1, -75, 1, 1},
                                           Parents{"scaled", 0, 2, 0.5, 0, 0.4, 1.5},
                                           Parents{"turned_and_scaled", 120, 1.5, 1.5, -20, 0.6, 2},
                                           Parents{"mirrored", 10, -1, 1, 0, 1, -0.7}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace mole_home_cases
