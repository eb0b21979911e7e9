// The hedgehog game played through the tree hub on the shipped movie, by presses through the player's
// input on a 1024 x 768 screen: the start tap, the cloud's arrival and greeting, pointing at the
// hedgehog, rain on him on his stump, every plant watered, the jump, the cloud's leaving, the produce
// fed to him by the feeding rules (a berry dropped first), the puffball's burst, the photo and the
// reset, then a second play; every layout played to its end; and a reset in every phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/HedgehogGame.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/rabbit/RabbitScene.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "support/Support.h"
#include "support/TestPeer.h"

namespace hedgehog_play {

namespace hedgehog = com::brimwick::vantor::view::minigame::hedgehog;
using flash::display::DisplayObject;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using com::brimwick::project::view::minigame::hedgehog::player::rabbit::RabbitScene;
using com::brimwick::vantor::view::minigame::MiniGameEvent;
using hedgehog::HedgehogGame;
using hedgehog::player::Augalas;
using hedgehog::player::DragItem;
using hedgehog::player::Hedgehog;
using hedgehog::player::HedgehogWorld;
using Leave = vantor_test::LiveRun::Leave;

constexpr int kHedgehogPage = 5;

// A child's play of the garden through the run's input.
class Gardener {
 public:
  Gardener(vantor_test::LiveRun& run, std::shared_ptr<HedgehogGame> game)
      : run_(run), game_(std::move(game)), world_(game_->hedgehog.get().shared()) {}

  HedgehogWorld& world() { return *world_; }
  Hedgehog& hgh() { return *world_->hgh.get(); }
  flash::Runtime& runtime() { return run_.player().runtime(); }

  // The start tap, and the wait until the cloud can be taken.
  bool start() {
    run_.tap(*game_->hghOver.get());
    return run_.tickUntil([&] { return world_->hasEventListener(Event::ENTER_FRAME); }, 200);
  }
  // The stage point of a garden point.
  Point onStage(Point inWorld) { return run_.onStage(*world_, inWorld); }
  // Takes the cloud by its middle: it then stands wherever the finger is.
  void takeCloud() {
    const Point at = run_.onStage(*world_->cloud);
    run_.player().pointerDown(at.x, at.y, 0);
    run_.tick();
  }
  // Moves the held cloud so that it stands at the garden point, in a few steps.
  void moveCloud(Point to, int steps = 6) {
    const Point from(world_->cloud->x(), world_->cloud->y());
    for (int i = 1; i <= steps; ++i) {
      const Point at = onStage({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
      run_.player().pointerMove(at.x, at.y, 0);
      run_.tick();
    }
  }
  void releaseCloud() {
    const Point at = run_.onStage(*world_->cloud);
    run_.player().pointerUp(at.x, at.y, 0);
    run_.tick();
  }
  // Where the cloud waters a plant.
  static Point aboveOf(const Augalas& plant) { return {plant.x(), plant.y() - 152}; }
  // Holds the cloud over each plant in turn until its water is spent; then lets it go.
  bool waterAll() {
    takeCloud();
    for (const auto& plant : std::vector(world_->augalai)) {
      moveCloud(aboveOf(*plant));
      if (!run_.tickUntil([&] { return plant->completed; }, 200)) return false;
    }
    releaseCloud();
    return true;
  }
  // The items a plant has armed and still holds, or the fallen ones that are not in place.
  std::vector<std::shared_ptr<DragItem>> waiting() {
    std::vector<std::shared_ptr<DragItem>> items;
    for (const auto& plant : world_->augalai)
      for (const auto& item : plant->dragItems)
        if (item->parent().get() == plant.get() && !(plant->type == Augalas::TYPE_PUMPOTAUKSLIS && plant->puttetInPlace))
          items.push_back(item.shared());
    for (const auto& value : world_->dropItems->elements()) {
      const auto item = value.as<DragItem>();
      if (!item->puttetInPlace && !item->dropping) items.push_back(item);
    }
    return items;
  }
  // What keeps the play from its end, for a failure's message.
  std::string describe() {
    std::string text;
    for (const auto& plant : world_->augalai)
      text += std::string(plant->className()) + (plant->puttetInPlace ? " given" : " not given") + " at " +
              std::to_string(plant->currentFrame()) + " with " + std::to_string(plant->dragItems.size()) + " armed; ";
    for (const auto& value : world_->dropItems->elements()) {
      const auto item = value.as<DragItem>();
      text += item->type + (item->puttetInPlace ? " in place" : " not in place") + " at " + std::to_string(item->x()) +
              "," + std::to_string(item->y()) + (item->dropping ? " falling" : "") + "; ";
    }
    return text;
  }
  // Where an item of the type is given to him: a berry to his mouth, the flower to his body, a
  // mushroom onto his back; the toadstool anywhere (here where it lies).
  Point targetFor(const DragItem& item) {
    if (item.type == Augalas::TYPE_UOGA) return run_.centreOf(*hgh().mouseHit.get());
    if (item.type == Augalas::TYPE_GELE) return run_.centreOf(*hgh().hit.get());
    if (item.type == Augalas::TYPE_GRYBAS) return run_.centreOf(*hgh().hedgeHit.get());
    return run_.centreOf(item);
  }
  // Gives every item to him as it comes, the puffball tapped, until all is given (the garden's frame
  // loop stops); the first berry is dropped beside him first. Toadstools may be left on their plants.
  bool feedAll(bool dropFirstBerry = true, bool leaveToadstools = false) {
    bool dropped = !dropFirstBerry;
    for (int round = 0; round < 3000; ++round) {
      if (!world_->hasEventListener(Event::ENTER_FRAME)) return true;
      auto items = waiting();
      if (leaveToadstools)
        std::erase_if(items, [](const auto& item) { return item->type == Augalas::TYPE_MUSMIRE; });
      // He is fed once he has jumped down: a reaction cuts a jump short.
      if (items.empty() || !hgh().jumped || hgh().jumping) {
        run_.tick();
        continue;
      }
      const auto& item = items.front();
      const Point from = run_.centreOf(*item);
      if (item->type == Augalas::TYPE_PUMPOTAUKSLIS) {
        run_.tap(*item);
      } else if (!dropped && item->type == Augalas::TYPE_UOGA) {
        dropped = true;
        run_.drag(from, {from.x + 40, from.y - 60}, 6);
      } else {
        run_.drag(from, targetFor(*item), 8);
      }
    }
    return false;
  }

 private:
  vantor_test::LiveRun& run_;
  std::shared_ptr<HedgehogGame> game_;
  std::shared_ptr<HedgehogWorld> world_;
};

// Whether the sound is playing now.
bool sounding(vantor_test::LiveRun& run, std::string_view name) {
  const flash::Runtime::Activation active(run.player().runtime());
  const auto playing = flash::media::Audio::current().playing();
  return std::any_of(playing.begin(), playing.end(),
                     [&](const auto* channel) { return channel->sound().className == name; });
}

// A run of the game from the hub, on a seed of its own.
class HedgehogRun : public vantor_test::GameFolders {
 protected:
  explicit HedgehogRun(uint64_t seed) : run(assets.path(), data.path(), seed) {}
  flash::Runtime& runtime() { return run.player().runtime(); }
  std::shared_ptr<HedgehogGame> openGame() {
    auto game = run.openGame<HedgehogGame>(kHedgehogPage);
    EXPECT_TRUE(game) << "the hedgehog's page never came to rest";
    return game;
  }
  bool sounding(std::string_view name) { return hedgehog_play::sounding(run, name); }
  // The rest between plays: the garden at the page's origin without a layout, cloud or produce,
  // nothing sounding, the hedgehog on his stump with an empty hand, the tap on him armed once.
  void expectReset(const HedgehogGame& game) {
    const HedgehogWorld& world = *game.hedgehog.get();
    EXPECT_EQ(world.x(), 0);
    EXPECT_FALSE(world.augalaiMc);
    EXPECT_TRUE(world.augalai.empty());
    EXPECT_EQ(world.dropItems->length(), 0u);
    if (world.cloud) {
      EXPECT_FALSE(world.cloud->visible());
    }
    EXPECT_FALSE(world.shadowMc->visible());
    EXPECT_FALSE(world.backPlius->visible());
    EXPECT_FALSE(world.finalShot->visible());
    EXPECT_FALSE(world.hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(world.hasEventListener(MouseEvent::MOUSE_UP)) << "a drag outlived the play";
    EXPECT_FALSE(world.cloudMoving);
    EXPECT_FALSE(world.dragItem);
    const Hedgehog& hgh = *world.hgh.get();
    EXPECT_EQ(hgh.currentFrame(), 1);
    EXPECT_EQ(hgh.kunas->currentFrame(), 1) << "he sits on his stump";
    EXPECT_EQ(hgh.arm2->currentFrame(), 1) << "his hand is empty";
    EXPECT_FALSE(hgh.jumped || hgh.floverTaked || hgh.jumping);
    EXPECT_EQ(hgh.spygliai->currentFrame(), 1) << "his spines are up";
    EXPECT_FALSE(hgh.spygliaiOver);
    EXPECT_EQ(hgh.state, 0);
    for (const char* effect : {"MildRain", "Eziukas_Kalena_Dantimis", "Eziukas_A", "EzysMuz"})
      EXPECT_FALSE(sounding(effect)) << effect;
    EXPECT_TRUE(game.hghOver->visible());
    EXPECT_TRUE(game.hghOver->hasEventListener(MouseEvent::MOUSE_DOWN));
  }

  vantor_test::LiveRun run;
};

class HedgehogPlayTest : public ::testing::Test, public HedgehogRun {
 protected:
  HedgehogPlayTest() : HedgehogRun(1) {}
};

TEST_F(HedgehogPlayTest, APlayFromTheStumpToThePhotoThenASecondPlay) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  Gardener play(run, game);
  HedgehogWorld& world = play.world();
  Hedgehog& hgh = play.hgh();
  expectReset(*game);
  int finishes = 0;
  game->addEventListener(MiniGameEvent::GAME_FINISH, [&](Event&) { ++finishes; });

  // The start tap: the music, the garden sliding in, the cloud a second later.
  const double tapped = run.now();
  run.tap(*game->hghOver.get());
  EXPECT_TRUE(run.find("Main.Navigator.Tree.ExitButton")->visible()) << "the hub took the play's start";
  const auto* music = run.started("EzysMuz", tapped);
  ASSERT_TRUE(music);
  EXPECT_DOUBLE_EQ(music->volume, 0.7);
  EXPECT_EQ(music->loops, INT32_MAX);
  EXPECT_FALSE(game->hghOver->visible());
  ASSERT_TRUE(run.tickUntil([&] { return world.x() == 408; }, 40));
  EXPECT_NEAR(run.now() - tapped, 1000, 3 * vantor_test::kFrameMs);
  ASSERT_TRUE(run.tickUntil([&] { return world.hasEventListener(Event::ENTER_FRAME); }, 90));
  EXPECT_TRUE(run.started("Debeselis_Pasisveikina", tapped)) << "the cloud greets";
  EXPECT_EQ(world.cloud->x(), 0);
  EXPECT_EQ(world.hgh->state, 1);

  // A touch on him: he points at the cloud until the finger lifts.
  run.tap(*hgh.kunas.get());
  EXPECT_GE(hgh.currentFrame(), 34);
  run.tick(30);
  EXPECT_EQ(hgh.currentFrame(), 1) << "back at rest after pointing";

  // Rain on him on his stump: he shivers until the rain stops.
  play.takeCloud();
  EXPECT_TRUE(sounding("MildRain"));
  play.moveCloud({hgh.x(), hgh.y() - 112 - 100});
  run.tick(3);
  EXPECT_TRUE(hgh.raining);
  EXPECT_GE(hgh.currentFrame(), 59);
  EXPECT_LE(hgh.currentFrame(), 70);
  EXPECT_TRUE(sounding("Eziukas_Kalena_Dantimis"));
  play.moveCloud({0, 253});
  run.tick();
  EXPECT_FALSE(hgh.raining);
  EXPECT_EQ(hgh.currentFrame(), 1);
  EXPECT_FALSE(sounding("Eziukas_Kalena_Dantimis"));
  play.releaseCloud();
  EXPECT_FALSE(sounding("MildRain"));

  // Watering every plant: the first offer sends him down at the release that sends the cloud away.
  ASSERT_TRUE(play.waterAll());
  EXPECT_TRUE(world.growCompleted);
  const size_t released = run.trace.size();
  EXPECT_EQ(run.at("-----------------jumpIn", released), run.trace.size()) << "the jump waits 2 s";
  // The leaving cloud is no longer the child's, even before it has flown.
  play.takeCloud();
  EXPECT_FALSE(world.cloudMoving) << "the leaving cloud was taken";
  EXPECT_FALSE(sounding("MildRain"));
  play.releaseCloud();
  ASSERT_TRUE(run.tickUntil([&] { return hgh.jumped; }, 70));
  EXPECT_EQ(world.cloud->x(), HedgehogWorld::kCloudAwayX) << "the cloud has flown away";
  ASSERT_TRUE(run.tickUntil([&] { return !hgh.jumping; }, 60));
  EXPECT_EQ(hgh.kunas->currentFrame(), 2) << "on the ground";
  // The garden told the rabbit of its first offer: a knock finds him amazed.
  run.tap(*world.rabbitDoors.get());
  ASSERT_TRUE(run.tickUntil([&] { return world.rabbitDoors->currentFrame() == 24; }, 30)) << "the knock was not heard";
  EXPECT_EQ(flash::as<RabbitScene>(world.rabbitDoors.get())->rabbitDO->currentLabel(), "wow");

  // Feeding, a berry dropped first, until the photo.
  const size_t feeding = run.trace.size();
  ASSERT_TRUE(play.feedAll()) << play.describe();
  const double done = run.now();
  ASSERT_TRUE(run.tickUntil([&] { return world.finalShot->visible(); }, 90));
  EXPECT_NEAR(run.now() - done, 2000, 2 * vantor_test::kFrameMs) << "the photo 2 s after all is given";
  EXPECT_LT(run.at(">>>finishGame", feeding), run.trace.size());
  ASSERT_TRUE(run.tickUntil([&] { return finishes > 0; }, 200));
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(run.started("Camera"));
  EXPECT_FALSE(sounding("EzysMuz")) << "the camera stops the music";
  run.tick(30);
  EXPECT_EQ(finishes, 1) << "one finish a photo";
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  expectReset(*game);
  EXPECT_TRUE(run.hooksLeftBy(world).empty());

  // A second play on the same garden.
  ASSERT_TRUE(play.start());
  EXPECT_TRUE(world.cloud->visible());
  ASSERT_TRUE(play.waterAll());
  ASSERT_TRUE(play.feedAll(false));
  ASSERT_TRUE(run.tickUntil([&] { return finishes == 2; }, 300));
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// A jump still pending when a play is left (the first plant offered while the cloud was held) is
// carried out at the first release of the cloud in the next play; the next play's own first offer then
// sends him down no second time: he is on the ground already.
TEST_F(HedgehogPlayTest, AJumpLeftPendingIsCarriedOutOnceInTheNextPlay) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  Gardener play(run, game);
  HedgehogWorld& world = play.world();
  ASSERT_TRUE(play.start());
  play.takeCloud();
  play.moveCloud(Gardener::aboveOf(*world.augalai.front()));
  ASSERT_TRUE(run.tickUntil([&] { return world.growCompleted; }, 120));
  run.leave(Leave::Deactivation);
  run.tick(2);
  play.releaseCloud();
  // Back from the background the child comes to the tree again.
  ASSERT_EQ(run.openGame<HedgehogGame>(kHedgehogPage), game);
  EXPECT_TRUE(world.needTojump) << "kept through the reset";

  ASSERT_TRUE(play.start());
  play.takeCloud();
  play.releaseCloud();
  ASSERT_TRUE(run.tickUntil([&] { return play.hgh().jumped && !play.hgh().jumping; }, 90));
  EXPECT_EQ(run.count("-----------------jumpIn"), 1);
  ASSERT_TRUE(play.waterAll());
  run.tick(90);
  EXPECT_EQ(run.count("-----------------jumpIn"), 1) << "no second jump from the ground";
  EXPECT_FALSE(play.hgh().jumping);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// Every layout, played to its end: the seed picks it.
struct Layout {
  uint64_t seed;
  const char* layout;
};

class HedgehogLayoutTest : public ::testing::TestWithParam<Layout>, public HedgehogRun {
 protected:
  HedgehogLayoutTest() : HedgehogRun(GetParam().seed) {}
};

TEST_P(HedgehogLayoutTest, EveryLayoutIsPlayedToItsPhoto) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  Gardener play(run, game);
  ASSERT_TRUE(play.start());
  EXPECT_EQ(play.world().augalaiMc->className(), GetParam().layout);
  EXPECT_GE(play.world().augalai.size(), 3u);
  ASSERT_TRUE(play.waterAll());
  ASSERT_TRUE(play.feedAll()) << play.describe();
  ASSERT_TRUE(run.tickUntil([&] { return play.world().finalShot->visible(); }, 90));
  ASSERT_TRUE(run.tickUntil([&] { return !play.world().finalShot->visible(); }, 200)) << "no end to the photo";
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, HedgehogLayoutTest,
                         ::testing::Values(Layout{1, "augalaiMc1"}, Layout{4, "augalaiMc2"},
                                           Layout{2, "augalaiMc3"}, Layout{10, "augalaiMc4"}),
                         [](const auto& param) { return std::string(param.param.layout); });

// A reset in every phase of a play, by the exit button or by the application leaving the screen with
// the finger still down; then the finger lifts and taps the garden before the next play.
struct HedgehogReset {
  const char* phase;
  Leave how;
  uint64_t seed = 1;  // a layout with a toadstool where the phase needs one
};

class HedgehogResetTest : public ::testing::TestWithParam<HedgehogReset>, public HedgehogRun {
 protected:
  HedgehogResetTest() : HedgehogRun(GetParam().seed) {}
};

TEST_P(HedgehogResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const std::string phase = GetParam().phase;
  const auto game = openGame();
  ASSERT_TRUE(game);
  Gardener play(run, game);
  HedgehogWorld& world = play.world();
  std::weak_ptr<DisplayObject> layout;
  std::vector<std::weak_ptr<DisplayObject>> items;
  const auto keepTrack = [&] {
    if (world.augalaiMc) layout = world.augalaiMc.shared();
    for (const auto& plant : world.augalai)
      for (const auto& item : plant->dragItems) items.push_back(item.shared());
  };
  bool reached = phase == "waiting";
  if (phase == "sliding") {
    run.tap(*game->hghOver.get());
    run.tick(10);
    reached = world.x() > 0 && world.x() < 408;
  } else if (phase == "arriving") {
    run.tap(*game->hghOver.get());
    reached = run.tickUntil([&] { return world.cloud && world.cloud->visible(); }, 60) &&
              !world.hasEventListener(Event::ENTER_FRAME);
  } else if (phase != "waiting") {
    ASSERT_TRUE(play.start());
    keepTrack();
    if (phase == "raining") {
      play.takeCloud();
      play.moveCloud(Gardener::aboveOf(*world.augalai.front()));
      reached = run.tickUntil([&] { return world.growCompleted; }, 120) && world.cloudMoving;
    } else {
      ASSERT_TRUE(play.waterAll());
      ASSERT_TRUE(run.tickUntil([&] { return !play.waiting().empty() && play.hgh().jumped && !play.hgh().jumping; }, 400));
      keepTrack();
      auto item = play.waiting().front();
      if (phase == "mushroom held") {
        // His spines are up for it.
        ASSERT_TRUE(run.tickUntil(
            [&] {
              for (const auto& waiting : play.waiting())
                if (waiting->type == Augalas::TYPE_GRYBAS) return bool(item = waiting);
              return false;
            },
            400))
            << "this layout offers no mushroom";
      }
      const Point from = run.centreOf(*item);
      if (phase == "mushroom held") {
        run.player().pointerDown(from.x, from.y, 0);
        run.tick();
        run.player().pointerMove(from.x + 30, from.y - 40, 0);
        run.tick(3);
        reached = world.dragItem == item && play.hgh().spygliaiOver && play.hgh().spygliai->currentFrame() > 1;
      } else if (phase == "dragging") {
        run.player().pointerDown(from.x, from.y, 0);
        run.tick();
        run.player().pointerMove(from.x + 30, from.y - 40, 0);
        run.tick(3);
        reached = world.dragItem != nullptr || item->type == Augalas::TYPE_PUMPOTAUKSLIS;
      } else if (phase == "falling") {
        run.drag(from, {from.x + 30, from.y - 120}, 4);
        reached = item->dropping;
      } else {
        ASSERT_TRUE(play.feedAll(true, phase == "held toadstool")) << play.describe();
        reached = !world.finalShot->visible();
        if (phase == "photo") {
          reached = run.tickUntil([&] { return world.finalShot->visible(); }, 90);
          run.tick(40);
        }
        if (phase == "held toadstool") {
          // A toadstool left on its plant is still pressable while the photo is taken; held through
          // the photo's end, the play is reset under the finger.
          std::shared_ptr<DragItem> toadstool;
          for (const auto& plant : world.augalai)
            if (plant->type == Augalas::TYPE_MUSMIRE && !plant->dragItems.empty())
              toadstool = plant->dragItems.front().shared();
          ASSERT_TRUE(toadstool) << "this layout has no toadstool";
          ASSERT_TRUE(run.tickUntil([&] { return world.finalShot->visible(); }, 90));
          run.tick(20);  // the flash has faded
          const Point at = run.centreOf(*toadstool);
          run.player().pointerDown(at.x, at.y, 0);
          run.tick();
          reached = world.dragItem == toadstool && run.tickUntil([&] { return !world.finalShot->visible(); }, 200);
          EXPECT_FALSE(world.dragItem) << "the reset ends the drag";
          run.player().pointerUp(at.x, at.y, 0);
          run.tick();
        }
      }
    }
  }
  ASSERT_TRUE(reached) << "the phase " << phase << " never came";
  if (phase != "held toadstool") run.leave(GetParam().how);
  run.tick(2);
  // The finger lifts where it was and taps the garden while it waits on the tree.
  for (const auto& [id, point] : flash::TestPeer::touchPoints(runtime())) run.player().pointerUp(point.x, point.y, id);
  run.tick();
  run.tap(*world.rabbitDoors.get());
  run.tick(90);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  EXPECT_TRUE(layout.expired()) << "the layout outlived its play";
  for (const auto& item : items) EXPECT_TRUE(item.expired()) << "an item outlived its play";
  ASSERT_TRUE(run.waitForRest(*game));
  expectReset(*game);
  const bool jumpedDown = phase == "dragging" || phase == "mushroom held" || phase == "falling" || phase == "done" ||
                          phase == "photo" || phase == "held toadstool";
  EXPECT_EQ(run.count("-----------------jumpIn"), jumpedDown ? 1 : 0);
  // The next play starts clean: the cloud comes and waits untouched.
  ASSERT_TRUE(play.start());
  run.tick(30);
  EXPECT_FALSE(world.cloudMoving);
  EXPECT_FALSE(world.dragItem);
  EXPECT_EQ(world.cloud->x(), 0);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(
    Phases, HedgehogResetTest,
    ::testing::Values(HedgehogReset{"waiting", Leave::ExitButton}, HedgehogReset{"sliding", Leave::ExitButton},
                      HedgehogReset{"sliding", Leave::Deactivation}, HedgehogReset{"arriving", Leave::ExitButton},
                      HedgehogReset{"arriving", Leave::Deactivation}, HedgehogReset{"raining", Leave::ExitButton},
                      HedgehogReset{"raining", Leave::Deactivation}, HedgehogReset{"dragging", Leave::ExitButton},
                      HedgehogReset{"dragging", Leave::Deactivation}, HedgehogReset{"mushroom held", Leave::ExitButton},
                      HedgehogReset{"mushroom held", Leave::Deactivation}, HedgehogReset{"falling", Leave::ExitButton},
                      HedgehogReset{"falling", Leave::Deactivation}, HedgehogReset{"done", Leave::ExitButton},
                      HedgehogReset{"done", Leave::Deactivation}, HedgehogReset{"photo", Leave::ExitButton},
                      HedgehogReset{"photo", Leave::Deactivation}, HedgehogReset{"held toadstool", Leave::ExitButton, 4}),
    [](const auto& param) {
      std::string name = param.param.phase;
      std::replace(name.begin(), name.end(), ' ', '_');
      if (name == "held_toadstool") return name;
      return name + (param.param.how == Leave::ExitButton ? "_by_exit" : "_by_deactivation");
    });

}  // namespace hedgehog_play
