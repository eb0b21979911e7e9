// The squirrel scene and its squirrels on the stage of a run of the shipped movie: the columns the
// falling items count for, the cycle of kinds the little squirrel brings, the mouth or the face for
// what falls in a column, what each kind of item does to a squirrel that eats it, each head's eating
// cycle with its voice, and a reset of a squirrel whose voice loops or whom a finger holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/Runtime.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "flash/system/System.h"
#include "flash/utils/Utils.h"
#include "squirrel_minigame_fla/Clips.h"
#include "support/Support.h"

namespace squirrel_cases {

namespace player = com::brimwick::vantor::view::minigame::squirrel::player;
using flash::events::Event;
using player::DropItem;
using player::Squirrel;
using player::Voveres;

TEST(SquirrelColumnsTest, AnItemCountsForTheSquirrelBelowItsX) {
  const struct {
    double x;
    int32_t column;
  } cases[] = {{-600, 0}, {-356, 0},   {-272.01, 0}, {-272, 3}, {-271.99, 1}, {-135, 1}, {-16.01, 1}, {-16, 3},
               {-15.99, 2}, {119, 2}, {230.99, 2}, {231, 3},   {351, 3},     {900, 3}};
  for (const auto& c : cases) EXPECT_EQ(Voveres::columnOf(c.x), c.column) << c.x;
}

class SquirrelSceneTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  // The game is up (its sounds known), and a scene is on the stage, reset, its squirrels settled.
  SquirrelSceneTest() : run(assets.path(), data.path()) {
    EXPECT_TRUE(run.tickUntil([&] { return run.find("Main.Navigator.Home") != nullptr; }, 400));
    {
      const flash::Runtime::Activation active(run.player().runtime());
      scene = flash::create<Voveres>();
      run.player().stage().addChild(scene);
      scene->init();
    }
    run.tick(40);
  }
  ~SquirrelSceneTest() override {
    const flash::Runtime::Activation active(run.player().runtime());
    scene->init();
  }

  std::shared_ptr<Squirrel> squirrel(int n) {
    return flash::as<Squirrel>(scene->getChildByName("vovere" + std::to_string(n))).shared();
  }
  template <class Item>
  std::shared_ptr<DropItem> item() {
    const flash::Runtime::Activation active(run.player().runtime());
    return flash::create<Item>();
  }
  std::vector<std::string> voices() {
    const flash::Runtime::Activation active(run.player().runtime());
    std::vector<std::string> names;
    for (const auto* channel : flash::media::Audio::current().playing())
      if (channel->sound().className.starts_with("Aaaaaa")) names.push_back(channel->sound().className);
    return names;
  }
  // Eats the item and waits for the squirrel's "stopEating"; whether it came. On the way it notes the
  // mouth's frame 4 frames in, and the frames of chewing until the head said it had chewed.
  bool eatAndWait(Squirrel& s, const DropItem& food) {
    const auto told = std::make_shared<int>(0);
    flash::events::ListenerId id = 0;
    {
      const flash::Runtime::Activation active(run.player().runtime());
      id = s.addEventListener("stopEating", [told](Event&) { ++*told; });
      s.eat(food);
    }
    const int64_t ate = run.ticks();
    mouthShown = 0;
    chewed = -1;
    const bool came = run.tickUntil(
        [&] {
          if (run.ticks() - ate == 4) mouthShown = flash::as<flash::display::MovieClip>(s.headDO->getChildByName("burna"))->currentFrame();
          if (chewed < 0 && !s.bussy) chewed = run.ticks() - ate;
          return *told > 0;
        },
        400);
    const flash::Runtime::Activation active(run.player().runtime());
    s.removeEventListener("stopEating", id);
    return came;
  }

  vantor_test::LiveRun run;
  std::shared_ptr<Voveres> scene;
  int32_t mouthShown = 0;
  int64_t chewed = -1;
};

// The kinds the little squirrel brings from the start of the application: one of a wormy nut, a
// toadstool or a puffball, then a cone, then a good nut, and again.
TEST_F(SquirrelSceneTest, TheLittleSquirrelBringsTheKindsInTheirCycle) {
  const std::vector<int32_t> odd = {2, 4, 5}, cone = {3}, goodNut = {1};
  const std::vector<int32_t>* cycle[] = {&odd, &cone, &goodNut};
  std::set<int32_t> oddSeen;
  const flash::Runtime::Activation active(run.player().runtime());
  scene->poss = {{0, -496}, {1, -275}, {2, -21}, {3, 211}};
  for (size_t i = 0; i < 90; ++i) {
    scene->showing = false;
    scene->creteDropSQR();
    ASSERT_TRUE(scene->showing);
    const int32_t kind = scene->voveriukas->getProperty("id").toInt32();
    const auto& expected = *cycle[i % 3];
    EXPECT_NE(std::find(expected.begin(), expected.end(), kind), expected.end()) << "appearance " << i << ": " << kind;
    EXPECT_EQ(flash::as<flash::display::MovieClip>(scene->voveriukas->getChildByName("nut"))->currentFrame(), kind);
    if (i % 3 == 0) oddSeen.insert(kind);
  }
  EXPECT_EQ(oddSeen, std::set<int32_t>(odd.begin(), odd.end())) << "each of the three comes";
}

// What falls in a squirrel's column this frame: an eatable item opens its mouth with its voice, a
// toadstool pulls a face; a squirrel whose voice already plays is left as it is, a toadstool or not.
TEST_F(SquirrelSceneTest, WhatFallsInItsColumnOpensItsMouthOrPullsAFaceUnlessItsVoicePlays) {
  const struct {
    const char* name;
    bool voice;  // its voice plays already (its mouth opened for an earlier item)
    bool hitting, musmire;
    const char* head;
  } cases[] = {
      {"nothing", false, false, false, "stop"},
      {"an item", false, true, false, "open"},
      {"a toadstool", false, true, true, "unhappy"},
      {"an item, the voice on", true, true, false, "open"},
      {"a toadstool, the voice on", true, true, true, "open"},
  };
  const auto s = squirrel(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const flash::Runtime::Activation active(run.player().runtime());
      s->reset();
      s->headDO->gotoAndStop("stop");
      if (c.voice) s->open();
      s->setHitting(c.hitting);
      s->musmire = c.musmire;
      s->update();
    }
    EXPECT_EQ(s->headDO->currentLabel(), c.head);
    EXPECT_EQ(s->playing, c.head == std::string("open"));
    EXPECT_EQ(voices(), c.head == std::string("open") ? std::vector<std::string>{"Aaaaaa4"} : std::vector<std::string>{});
  }
}

// Kind by kind: whether it counts, the face after chewing, and the third good item's sleep.
TEST_F(SquirrelSceneTest, EachKindOfItemCountsAndShowsItsReaction) {
  const auto s = squirrel(3);
  const struct {
    std::shared_ptr<DropItem> food;
    int32_t counted;
    const char* face;  // the head's label when the squirrel reports
  } meals[] = {{item<player::BadNut>(), 0, "stop"},
               {item<player::GoodNut>(), 1, "still"},
               {item<player::Konk>(), 2, "still"}};
  for (const auto& meal : meals) {
    SCOPED_TRACE(meal.food->id);
    ASSERT_TRUE(eatAndWait(*s, *meal.food));
    EXPECT_EQ(s->nutsEated, meal.counted);
    EXPECT_EQ(s->nutId, meal.food->id);
    EXPECT_FALSE(s->bussy);
    EXPECT_FALSE(s->sleeping);
    run.tick();
    EXPECT_EQ(s->headDO->currentLabel(), meal.face);
  }
  // The third good one: asleep at once, before the chewing ends; the report comes after the sleep.
  const auto third = item<player::GoodNut>();
  {
    const flash::Runtime::Activation active(run.player().runtime());
    s->eat(*third);
  }
  EXPECT_TRUE(s->sleeping);
  EXPECT_TRUE(s->bussy);
  ASSERT_TRUE(eatAndWait(*s, *third)) << "the sleep never ended";
  EXPECT_EQ(s->headDO->currentLabel(), "sleeping");
  EXPECT_EQ(s->nutsEated, 3) << "asleep, it eats nothing more";
}

// Each squirrel's head, Squirrel5's included: its class, the eaten kind in its mouth, the end of chewing
// 52 frames after "eat" whatever its layout, then its voice and its reports.
TEST_F(SquirrelSceneTest, EachHeadChewsWithItsOwnVoice) {
  const struct {
    int squirrel;
    const char* head;
    const char* voice;
  } heads[] = {{1, "SquirrelHeadcopy4_38", "Vovere1"},
               {2, "SquirrelHeadcopy_107", "Vovere2"},
               {3, "SquirrelHeadcopy2_242", "Vovere3"},
               {4, "SquirrelHeadcopy3_170", "Vovere4"}};
  for (const auto& h : heads) {
    SCOPED_TRACE(h.head);
    const auto s = squirrel(h.squirrel);
    EXPECT_EQ(flash::utils::getQualifiedClassName(*s->headDO.get()), std::string("squirrel_minigame_fla::") + h.head);
    const std::string voice = h.voice;
    const double before = run.now();
    ASSERT_TRUE(eatAndWait(*s, *item<player::Konk>()));
    EXPECT_EQ(mouthShown, 3) << "the cone in the mouth";
    EXPECT_EQ(chewed, 116 - 64);
    EXPECT_TRUE(run.started(voice + "kramto", before));
    EXPECT_TRUE(run.started(voice + "_ouu", before));
    const double spat = run.now();
    ASSERT_TRUE(eatAndWait(*s, *item<player::BadNut>()));
    EXPECT_EQ(mouthShown, 2) << "the wormy nut in the mouth";
    EXPECT_EQ(chewed, 116 - 64);
    EXPECT_TRUE(run.started(voice + "spj", spat));
    EXPECT_EQ(s->headDO->currentLabel(), "stop");
  }
}

// The quiet head stands in the photo, where it rests on its first frame. Played on a squirrel from
// past its stops, it puts a wormy item in the mouth (a good one stays as it is), tells the squirrel
// it has chewed but never that it has reacted, rests on "stop", and yawns only where a jump lands.
TEST_F(SquirrelSceneTest, TheQuietHeadChewsOnASquirrelAndYawnsOnlyWhereAJumpLands) {
  const struct {
    int squirrel;
    bool good;
    int32_t mouth;  // the mouth's frame after frame 92, from 3
  } cases[] = {{1, true, 3}, {3, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.good);
    const auto s = squirrel(c.squirrel);
    std::shared_ptr<squirrel_minigame_fla::SquirrelHeadcopy5_314> head;
    const auto told = std::make_shared<int>(0);
    flash::events::ListenerId id = 0;
    {
      const flash::Runtime::Activation active(run.player().runtime());
      head = flash::create<squirrel_minigame_fla::SquirrelHeadcopy5_314>();
      s->addChild(head);
      id = s->addEventListener("stopEating", [told](Event&) { ++*told; });
    }
    run.tick(2);
    EXPECT_EQ(head->currentFrame(), 1);
    const double before = run.now();
    {
      const flash::Runtime::Activation active(run.player().runtime());
      s->goodNut = c.good;
      s->bussy = true;
      head->burna->gotoAndStop(3);
      head->gotoAndPlay(89);
    }
    run.tick(92 - 89);
    EXPECT_EQ(head->currentFrame(), 92);
    EXPECT_EQ(head->burna->currentFrame(), c.mouth);
    run.tick(140 - 92);
    EXPECT_TRUE(s->bussy);
    run.tick();
    EXPECT_FALSE(s->bussy) << "it has chewed";
    run.tick(173 - 141);
    EXPECT_EQ(head->currentLabel(), "stop");
    EXPECT_EQ(*told, 0) << "the quiet head reports no reaction";
    run.tick(5);
    EXPECT_EQ(head->currentLabel(), "stop");
    EXPECT_FALSE(run.started("Ziovavimas", before));
    {
      const flash::Runtime::Activation active(run.player().runtime());
      head->gotoAndStop(175);
      s->removeEventListener("stopEating", id);
      s->removeChild(head);
    }
    EXPECT_TRUE(run.started("Ziovavimas", before));
  }
}

// A squirrel reset while its voice loops, or while a finger holds it, keeps nothing of it.
TEST_F(SquirrelSceneTest, AResetStopsTheVoiceAndForgetsTheFinger) {
  for (const bool byInit : {true, false}) {
    SCOPED_TRACE(byInit ? "init" : "reset");
    const auto s = squirrel(2);
    {
      const flash::Runtime::Activation active(run.player().runtime());
      s->touched = true;
      s->open();
    }
    EXPECT_EQ(voices(), std::vector<std::string>{"Aaaaaa2"});
    {
      const flash::Runtime::Activation active(run.player().runtime());
      byInit ? s->init() : s->reset();
    }
    EXPECT_TRUE(voices().empty());
    EXPECT_FALSE(s->touched || s->playing);
    // The next open starts the voice afresh, and close stops it.
    {
      const flash::Runtime::Activation active(run.player().runtime());
      s->open();
    }
    EXPECT_EQ(voices(), std::vector<std::string>{"Aaaaaa2"});
    {
      const flash::Runtime::Activation active(run.player().runtime());
      s->close();
    }
    EXPECT_TRUE(voices().empty());
  }
}

// Two good nuts thrown over a squirrel about to eat its third: the first puts it to sleep and drops
// its place; the second, caught asleep, changes nothing, and with the other three asleep the photo
// still comes and the scene finishes once.
TEST_F(SquirrelSceneTest, ADoubleThrowOverAThirdGoodItemStillEndsTheGame) {
  int finished = 0;
  {
    const flash::Runtime::Activation active(run.player().runtime());
    scene->setX(606);
    scene->setY(420);
    scene->addEventListener("gameFinish", [&finished](Event&) { ++finished; });
    scene->flyIn();
    for (int n = 1; n <= 4; ++n) squirrel(n)->setVisible(true);
    for (int n : {1, 2, 4}) squirrel(n)->sleeping = true;
    squirrel(3)->nutsEated = 2;
    scene->poss = {{2, -21}};
    scene->eating = true;  // the little squirrel stays up: the test throws
    scene->voveriukas->setX(-21);
    scene->voveriukas->setY(-597);
    scene->voveriukas->setProperty("id", 1);
    flash::events::TouchEvent tap(flash::events::TouchEvent::TOUCH_BEGIN);
    scene->voveriukasTouchBegin(tap);
    scene->voveriukasTouchBegin(tap);
    scene->startDrops();
  }
  ASSERT_EQ(scene->dropItems.size(), 2u);
  ASSERT_TRUE(run.tickUntil([&] { return scene->dropItems.empty(); }, 200)) << "the items never came down";
  EXPECT_TRUE(squirrel(3)->sleeping);
  EXPECT_EQ(squirrel(3)->nutsEated, 3);
  EXPECT_TRUE(scene->poss.empty());
  ASSERT_TRUE(run.tickUntil([&] { return scene->finalShot->visible(); }, 400)) << "no photo";
  ASSERT_TRUE(run.tickUntil([&] { return finished > 0; }, 300)) << "no finish";
  run.tick(30);
  EXPECT_EQ(finished, 1);
}

// The photo may start while a squirrel still chews: a finger lifted from any squirrel clears the
// chewing block, so the little squirrel brings the last awake squirrel its third good item while
// another, just asleep, still chews; the first sleep to end starts the photo. The late squirrel's own
// end of sleep finds the scene done with its squirrels: one photo, done 140 frames after it began.
TEST_F(SquirrelSceneTest, AnEarlyPhotoPlaysOnceThroughALateEndOfSleep) {
  // Touches come as the game's shell asks for them, for this test only.
  struct TouchPoints {
    std::string was = flash::ui::Multitouch::inputMode;
    TouchPoints() { flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT; }
    ~TouchPoints() { flash::ui::Multitouch::inputMode = was; }
  } touchPoints;
  const auto first = squirrel(1), last = squirrel(3);
  int finished = 0;
  std::vector<int64_t> lastSlept;  // the ticks of the last squirrel's "stopEating"
  flash::events::ListenerId slept = 0, finish = 0;
  {
    const flash::Runtime::Activation active(run.player().runtime());
    slept = last->addEventListener("stopEating", [&](Event&) { lastSlept.push_back(run.ticks()); });
    scene->setX(606);
    scene->setY(420);
    finish = scene->addEventListener("gameFinish", [&finished](Event&) { ++finished; });
    for (int n = 1; n <= 4; ++n) squirrel(n)->setVisible(true);
    for (int n : {2, 4}) squirrel(n)->sleeping = true;
    first->nutsEated = 2;
    last->nutsEated = 2;
    scene->poss = {{0, -496}, {2, -21}};
    scene->nutId = 2;  // the next to come is a good nut
    flash::events::Event landed("endJump");
    scene->vovere4Jump(landed);  // the squirrels take fingers and the play runs
    // The first squirrel's third good nut, thrown by hand.
    scene->showing = true;
    scene->voveriukas->setX(-496);
    scene->voveriukas->setY(-597);
    scene->voveriukas->setProperty("id", 1);
    flash::events::TouchEvent tap(flash::events::TouchEvent::TOUCH_BEGIN);
    scene->voveriukasTouchBegin(tap);
  }

  ASSERT_TRUE(run.tickUntil([&] { return first->sleeping; }, 200)) << "the nut never reached the first squirrel";
  EXPECT_TRUE(scene->eating);
  // A finger on a sleeping squirrel and off again: the little squirrel may come, to the last one awake.
  const auto at = run.onStage(*squirrel(2)->headDO.get());
  run.player().pointerDown(at.x, at.y, 1);
  run.tick();
  run.player().pointerUp(at.x, at.y, 1);
  run.tick();
  EXPECT_FALSE(scene->eating);
  ASSERT_TRUE(run.tickUntil([&] { return scene->voveriukas->y() == -597 && scene->dropItems.empty(); }, 30));
  EXPECT_EQ(scene->voveriukas->x(), -21);
  EXPECT_EQ(scene->voveriukas->getProperty("id").toInt32(), 1);
  {
    const flash::Runtime::Activation active(run.player().runtime());
    flash::events::TouchEvent tap(flash::events::TouchEvent::TOUCH_BEGIN);
    scene->voveriukasTouchBegin(tap);
  }
  ASSERT_TRUE(run.tickUntil([&] { return last->sleeping; }, 200)) << "the nut never reached the last squirrel";
  EXPECT_TRUE(first->bussy) << "the first still chews";

  ASSERT_TRUE(run.tickUntil([&] { return scene->finalShot->visible(); }, 300)) << "no photo";
  EXPECT_TRUE(lastSlept.empty()) << "the photo came as the last squirrel had done";
  const int64_t photo = run.ticks();
  const double shot = run.now();
  ASSERT_TRUE(run.tickUntil([&] { return finished > 0; }, 300)) << "no finish";
  EXPECT_EQ(run.ticks() - photo, 142 - 2);
  ASSERT_EQ(lastSlept.size(), 1u);
  EXPECT_GT(lastSlept.front(), photo) << "the late squirrel's sleep ended during the photo";
  run.tick(30);
  EXPECT_EQ(finished, 1);
  const auto shots = run.soundsStarted();
  EXPECT_EQ(std::count(shots.begin(), shots.end(), "Camera"), 1);
  EXPECT_NE(run.started("Camera", shot), nullptr);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  const flash::Runtime::Activation active(run.player().runtime());
  last->removeEventListener("stopEating", slept);
  scene->removeEventListener("gameFinish", finish);
}

}  // namespace squirrel_cases
