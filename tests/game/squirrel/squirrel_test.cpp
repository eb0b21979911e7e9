// The squirrel scene and its squirrels on the stage of a run of the shipped movie: the columns the
// falling items count for, what each kind of item does to a squirrel that eats it, each head's
// eating cycle with its voice, and a reset of a squirrel whose voice loops or whom a finger holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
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
  // Eats the item and waits for the squirrel's "stopEating"; whether it came.
  bool eatAndWait(Squirrel& s, const DropItem& food) {
    const auto told = std::make_shared<int>(0);
    flash::events::ListenerId id = 0;
    {
      const flash::Runtime::Activation active(run.player().runtime());
      id = s.addEventListener("stopEating", [told](Event&) { ++*told; });
      s.eat(food);
    }
    const bool came = run.tickUntil([&] { return *told > 0; }, 400);
    const flash::Runtime::Activation active(run.player().runtime());
    s.removeEventListener("stopEating", id);
    return came;
  }

  vantor_test::LiveRun run;
  std::shared_ptr<Voveres> scene;
};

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

// Each head chews with its own voice and reports at the end of its reaction.
TEST_F(SquirrelSceneTest, EachHeadChewsWithItsOwnVoice) {
  const char* kNames[] = {"Vovere1", "Vovere2", "Vovere3", "Vovere4"};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const auto s = squirrel(n);
    const double before = run.now();
    ASSERT_TRUE(eatAndWait(*s, *item<player::GoodNut>()));
    EXPECT_TRUE(run.started(std::string(kNames[n - 1]) + "kramto", before));
    EXPECT_TRUE(run.started(std::string(kNames[n - 1]) + "_ouu", before));
    const double spat = run.now();
    ASSERT_TRUE(eatAndWait(*s, *item<player::BadNut>()));
    EXPECT_TRUE(run.started(std::string(kNames[n - 1]) + "spj", spat));
    EXPECT_EQ(s->headDO->currentLabel(), "stop");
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

}  // namespace squirrel_cases
