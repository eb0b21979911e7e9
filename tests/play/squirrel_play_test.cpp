// The squirrel game played through the tree hub on the shipped movie, by presses through the player's
// input on a 1024 x 768 screen: the waiting squirrel, the start tap and the jumps, then taps on the
// little squirrel until all four sleep (with a finger or two held on the squirrels on the way), the
// photo, the finish and a second play; and a reset in every phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/squirrel/SquirrelGame.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/Runtime.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "support/Support.h"

namespace squirrel_play {

namespace squirrel = com::brimwick::vantor::view::minigame::squirrel;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::events::TouchEvent;
using flash::geom::Point;
using squirrel::SquirrelGame;
using squirrel::player::Squirrel;
using squirrel::player::Voveres;
using Leave = vantor_test::LiveRun::Leave;

constexpr int kSquirrelPage = 4;

class SquirrelPlayTest : public vantor_test::LiveTest {
 protected:
  flash::Runtime& runtime() { return run.player().runtime(); }

  std::shared_ptr<SquirrelGame> openGame() {
    auto game = run.openGame<SquirrelGame>(kSquirrelPage);
    EXPECT_TRUE(game) << "the squirrels' page never came to rest";
    return game;
  }
  std::vector<std::shared_ptr<Squirrel>> squirrels(const Voveres& scene) {
    return {scene.vovere1.get().shared(), scene.vovere2.get().shared(), scene.vovere3.get().shared(),
            scene.vovere4.get().shared()};
  }
  // The voices sounding now.
  std::vector<std::string> voices() {
    const flash::Runtime::Activation active(runtime());
    std::vector<std::string> names;
    for (const auto* channel : flash::media::Audio::current().playing())
      if (channel->sound().className.starts_with("Aaaaaa")) names.push_back(channel->sound().className);
    return names;
  }
  bool musicPlays() {
    const flash::Runtime::Activation active(runtime());
    const auto playing = flash::media::Audio::current().playing();
    return std::any_of(playing.begin(), playing.end(),
                       [](const auto* channel) { return channel->sound().className == "VoveresMuz"; });
  }
  // Only the second squirrel shown, idling; the start tap and the finish relay armed once each.
  void expectWaiting(const SquirrelGame& game) {
    const Voveres& scene = *game.voveres.get();
    const auto all = squirrels(scene);
    EXPECT_TRUE(all[1]->visible());
    EXPECT_TRUE(all[1]->isPlaying()) << "the second squirrel idles";
    for (int i : {0, 2, 3}) EXPECT_FALSE(all[size_t(i)]->visible()) << i;
    EXPECT_FALSE(scene.voveriukas->visible());
    EXPECT_FALSE(scene.finalShot->visible());
    EXPECT_FALSE(scene.hasEventListener(Event::ENTER_FRAME));
    EXPECT_TRUE(scene.hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_TRUE(scene.hasEventListener("gameFinish"));
    EXPECT_TRUE(voices().empty());
  }
  // The start tap on the second squirrel, then the jumps until the step runs.
  void start(const SquirrelGame& game) {
    const Voveres& scene = *game.voveres.get();
    run.tap(*scene.vovere2.get());
    EXPECT_TRUE(musicPlays());
    ASSERT_TRUE(run.tickUntil([&] { return scene.hasEventListener(Event::ENTER_FRAME); }, 300)) << "the jumps never ended";
  }
  // The little squirrel hangs in view.
  static bool out(const Voveres& scene) { return scene.voveriukas->visible() && scene.voveriukas->y() == -597; }
  bool allAsleep(const Voveres& scene) {
    const auto all = squirrels(scene);
    return std::all_of(all.begin(), all.end(), [](const auto& s) { return s->sleeping; });
  }
  // Taps the little squirrel at each appearance, once the item shows in its paws, until `done` holds
  // (checked each frame) or `limit` frames have gone.
  bool feedUntil(const Voveres& scene, const std::function<bool()>& done, int limit = 9000) {
    for (int frame = 0; frame < limit; ++frame) {
      bool tapNow = false;
      {
        const flash::Runtime::Activation active(runtime());
        if (done()) return true;
        tapNow = out(scene) && scene.dropItems.empty() && scene.voveriukas->getChildByName("nut")->visible();
      }
      if (tapNow)
        run.tap(*scene.voveriukas->getChildByName("over"));
      else
        run.tick();
    }
    return false;
  }
  // A finger of its own held on a squirrel, and lifted.
  void hold(const Squirrel& squirrel, int32_t finger) {
    const Point at = run.onStage(*squirrel.headDO.get());
    run.player().pointerDown(at.x, at.y, finger);
    run.tick();
  }
  void lift(const Squirrel& squirrel, int32_t finger) {
    const Point at = run.onStage(*squirrel.headDO.get());
    run.player().pointerUp(at.x, at.y, finger);
    run.tick();
  }
};

TEST_F(SquirrelPlayTest, APlayFromTheWaitingSquirrelToThePhotoThenASecondPlay) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto scene = game->voveres.get().shared();
  expectWaiting(*game);
  ASSERT_NO_FATAL_FAILURE(start(*game));
  EXPECT_TRUE(scene->dropItems.empty());
  const auto all = squirrels(*scene);
  for (const auto& s : all) EXPECT_TRUE(s->visible());
  EXPECT_FALSE(scene->hasEventListener(MouseEvent::MOUSE_DOWN)) << "the start tap is spent";

  // Two fingers on two squirrels: each voice loops until its own finger lifts.
  hold(*all[0], 1);
  hold(*all[3], 2);
  EXPECT_TRUE(all[0]->touched && all[3]->touched);
  auto sounding = voices();
  std::sort(sounding.begin(), sounding.end());
  EXPECT_EQ(sounding, (std::vector<std::string>{"Aaaaaa1", "Aaaaaa3"}));
  lift(*all[0], 1);
  EXPECT_EQ(voices(), std::vector<std::string>{"Aaaaaa3"});
  lift(*all[3], 2);
  EXPECT_TRUE(voices().empty());

  const double before = run.now();
  ASSERT_TRUE(feedUntil(*scene, [&] { return scene->finalShot->visible(); })) << "the squirrels never all slept";
  EXPECT_TRUE(allAsleep(*scene));
  EXPECT_TRUE(scene->poss.empty());
  ASSERT_TRUE(run.tickUntil([&] { return run.count("**SquirrelGame") == 1; }, 300)) << "no photo's end";
  EXPECT_TRUE(run.started("Camera", before));
  EXPECT_FALSE(musicPlays());
  run.tick(30);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  expectWaiting(*game);

  // The kinds' cycle runs on: the second play's first appearance is the kind after the last.
  const int32_t cycle = scene->nutId;
  ASSERT_NO_FATAL_FAILURE(start(*game));
  ASSERT_TRUE(run.tickUntil([&] { return scene->showing; }, 300));
  EXPECT_EQ(scene->nutId, (cycle + 1) % 3);
}

TEST_F(SquirrelPlayTest, AHeldSquirrelStillEatsAndAResetForgetsTheFinger) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto scene = game->voveres.get().shared();
  ASSERT_NO_FATAL_FAILURE(start(*game));
  const auto all = squirrels(*scene);
  // Every squirrel held: whatever falls reaches a held mouth.
  for (int i = 0; i < 4; ++i) hold(*all[size_t(i)], i + 1);
  const auto eaten = [&] {
    return std::any_of(all.begin(), all.end(), [](const auto& s) { return s->bussy; });
  };
  ASSERT_TRUE(feedUntil(*scene, eaten)) << "no item was eaten";
  run.leave(Leave::Deactivation);
  for (const auto& s : all) EXPECT_FALSE(s->touched) << s->id;
  EXPECT_TRUE(voices().empty());
  for (int i = 0; i < 4; ++i) lift(*all[size_t(i)], i + 1);
  run.tick(60);
  EXPECT_TRUE(voices().empty());
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

struct SquirrelReset {
  const char* phase;
  Leave how;
};

class SquirrelResetTest : public SquirrelPlayTest, public ::testing::WithParamInterface<SquirrelReset> {};

TEST_P(SquirrelResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const std::string phase = GetParam().phase;
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto scene = game->voveres.get().shared();
  const auto all = squirrels(*scene);
  if (phase != "waiting") {
    run.tap(*scene->vovere2.get());
    if (phase == "jumps") {
      run.tick(10);
    } else {
      ASSERT_TRUE(run.tickUntil([&] { return scene->hasEventListener(Event::ENTER_FRAME); }, 300));
      if (phase == "fall") {
        ASSERT_TRUE(feedUntil(*scene, [&] {
          return !scene->dropItems.empty() && scene->dropItems.front()->eatable && scene->dropItems.front()->y() > 0;
        }));
      } else if (phase == "held") {
        hold(*all[2], 3);
      } else if (phase == "chewing") {
        ASSERT_TRUE(feedUntil(*scene, [&] { return scene->eating; }));
      } else if (phase == "sleeping") {
        ASSERT_TRUE(feedUntil(*scene, [&] {
          return std::any_of(all.begin(), all.end(), [](const auto& s) { return s->sleeping; });
        }));
      } else if (phase == "photo") {
        ASSERT_TRUE(feedUntil(*scene, [&] { return scene->finalShot->visible(); }));
        run.tick(40);
      }
    }
  }
  run.leave(GetParam().how);
  run.tick(2);
  EXPECT_TRUE(voices().empty()) << "a voice loops on";
  EXPECT_FALSE(musicPlays());
  EXPECT_TRUE(scene->dropItems.empty());
  for (const auto& s : all) EXPECT_FALSE(s->touched || s->playing || s->sleeping) << s->id;
  run.tick(60);  // the plain timers of the squirrels run on live squirrels
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  if (GetParam().how == Leave::ExitButton) {
    ASSERT_TRUE(run.waitForRest(*game));
    expectWaiting(*game);
  } else {
    // Back from the background the game stays reset: the second squirrel alone, no step, no photo.
    EXPECT_TRUE(all[1]->visible());
    for (int i : {0, 2, 3}) EXPECT_FALSE(all[size_t(i)]->visible()) << i;
    EXPECT_FALSE(scene->hasEventListener(Event::ENTER_FRAME));
    EXPECT_FALSE(scene->finalShot->visible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, SquirrelResetTest,
    ::testing::Values(SquirrelReset{"waiting", Leave::ExitButton}, SquirrelReset{"waiting", Leave::Deactivation},
                      SquirrelReset{"jumps", Leave::ExitButton}, SquirrelReset{"jumps", Leave::Deactivation},
                      SquirrelReset{"fall", Leave::ExitButton}, SquirrelReset{"fall", Leave::Deactivation},
                      SquirrelReset{"held", Leave::ExitButton}, SquirrelReset{"held", Leave::Deactivation},
                      SquirrelReset{"chewing", Leave::ExitButton}, SquirrelReset{"chewing", Leave::Deactivation},
                      SquirrelReset{"sleeping", Leave::ExitButton}, SquirrelReset{"sleeping", Leave::Deactivation},
                      SquirrelReset{"photo", Leave::ExitButton}, SquirrelReset{"photo", Leave::Deactivation}),
    [](const auto& param) {
      return std::string(param.param.phase) + (param.param.how == Leave::ExitButton ? "_by_exit" : "_by_deactivation");
    });

}  // namespace squirrel_play
