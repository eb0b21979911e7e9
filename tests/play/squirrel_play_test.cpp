// The squirrel game played through the tree hub on the shipped movie, by presses through the player's
// input on a 1024 x 768 screen: the waiting squirrel, the start tap and the jumps, then taps on the
// little squirrel until all four sleep (with a finger or two held on the squirrels on the way), the
// photo, the finish and a second play; and a reset in every phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "com/brimwick/vantor/view/minigame/squirrel/SquirrelGame.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/Runtime.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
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
  static size_t listenersOf(const flash::events::EventDispatcher& target, std::string_view type) {
    const auto list = target.listeners(type, false);
    return list ? list->size() : 0;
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
    EXPECT_EQ(listenersOf(scene, MouseEvent::MOUSE_DOWN), 1u);
    EXPECT_EQ(listenersOf(scene, "gameFinish"), 1u);
    EXPECT_EQ(listenersOf(*scene.finalShot.get(), "complete"), 1u);
    for (const auto& s : all) EXPECT_EQ(listenersOf(*s, "stopEating"), 1u) << s->id;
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
  // Out with an item in its paws, none falling: the moment a child taps.
  static bool ready(const Voveres& scene) {
    return out(scene) && scene.dropItems.empty() && scene.voveriukas->getChildByName("nut")->visible();
  }
  // The kind of item the little squirrel holds.
  static int32_t holding(const Voveres& scene) { return scene.voveriukas->getProperty("id").toInt32(); }
  // Lets the little squirrel come and go untapped until it hangs out holding one of the kinds.
  bool waitForKind(const Voveres& scene, std::initializer_list<int32_t> kinds, int limit = 6000) {
    return run.tickUntil(
        [&] { return ready(scene) && std::find(kinds.begin(), kinds.end(), holding(scene)) != kinds.end(); }, limit);
  }
  void tapLittle(const Voveres& scene) { run.tap(*scene.voveriukas->getChildByName("over")); }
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
        tapNow = ready(scene);
      }
      if (tapNow)
        tapLittle(scene);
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

  // One finger on a squirrel, slid off it: the voice stops as the finger leaves.
  hold(*all[2], 1);
  EXPECT_EQ(voices(), std::vector<std::string>{"Aaaaaa4"});
  const Point above = run.onStage(*all[2], {0, -300});
  run.player().pointerMove(above.x, above.y, 1);
  run.tick();
  EXPECT_TRUE(voices().empty());
  EXPECT_FALSE(all[2]->touched);
  run.player().pointerUp(above.x, above.y, 1);
  run.tick();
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

  // Each squirrel sleeps from its third good item on, before it has chewed it, and the little squirrel
  // no longer comes to it.
  std::set<int32_t> asleep;
  ASSERT_TRUE(feedUntil(*scene, [&] {
    for (const auto& s : all) {
      if (!s->sleeping || !asleep.insert(s->id).second) continue;
      EXPECT_TRUE(s->bussy) << s->id;
      EXPECT_EQ(s->nutsEated, 3) << s->id;
      EXPECT_TRUE(std::none_of(scene->poss.begin(), scene->poss.end(), [&](const auto& p) { return p.id == s->id; }));
    }
    return scene->finalShot->visible();
  })) << "the squirrels never all slept";
  EXPECT_TRUE(allAsleep(*scene));
  EXPECT_TRUE(scene->poss.empty());
  // The photo from its frame 2: the camera clicks at frame 27 and silences the music; at 142 it is done.
  EXPECT_EQ(scene->finalShot->currentFrame(), 2);
  EXPECT_TRUE(musicPlays());
  const double photo = run.now();
  const int64_t photoTick = run.ticks();
  ASSERT_TRUE(run.tickUntil([&] { return run.count("**SquirrelGame") == 1; }, 300)) << "no photo's end";
  EXPECT_EQ(run.ticks() - photoTick, 142 - 2);
  const auto* camera = run.started("Camera", photo);
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->time - photo, (27 - 2) * vantor_test::kFrameMs, 1);
  const auto* silenced = run.stopped("VoveresMuz", photo);
  ASSERT_NE(silenced, nullptr);
  EXPECT_EQ(silenced->time, camera->time);
  EXPECT_FALSE(musicPlays());
  // The hub hears the end twice, the shell's own first, and is left with the same waiting game.
  const size_t relayed = run.at("**SquirrelGame");
  EXPECT_EQ(run.at("onGameFinish"), relayed + 1);
  EXPECT_EQ(run.count("onGameFinish"), 2);
  run.tick(30);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  expectWaiting(*game);

  // The kinds' cycle runs on: the second play's first appearance is the kind after the last.
  const int32_t cycle = scene->nutId;
  ASSERT_NO_FATAL_FAILURE(start(*game));
  ASSERT_TRUE(run.tickUntil([&] { return scene->showing; }, 300));
  EXPECT_EQ(scene->nutId, (cycle + 1) % 3);
}

// What the little squirrel brings, one thing after another in one play: a puffball, a toadstool, an
// item left in its paws, and an item tapped twice.
TEST_F(SquirrelPlayTest, APuffballAToadstoolAnItemNotThrownAndADoubleTap) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto scene = game->voveres.get().shared();
  ASSERT_NO_FATAL_FAILURE(start(*game));
  const auto all = squirrels(*scene);

  // A puffball throws nothing but its puff; the little squirrel may come again 0.7 s after the tap.
  ASSERT_TRUE(waitForKind(*scene, {5})) << "no puffball came";
  double from = run.now();
  tapLittle(*scene);
  ASSERT_NE(run.started("BezdukasSND", from), nullptr);
  const double puffed = run.started("BezdukasSND", from)->time;
  EXPECT_EQ(scene->lukstai->currentLabel(), "pump");
  EXPECT_TRUE(scene->lukstai->visible());
  EXPECT_TRUE(scene->dropItems.empty());
  EXPECT_FALSE(scene->nutt);
  ASSERT_TRUE(run.tickUntil([&] { return run.started("Padla_Islenda", puffed) != nullptr; }, 100));
  const double again = run.started("Padla_Islenda", puffed)->time - puffed;
  EXPECT_GE(again, 700);
  EXPECT_LT(again, 700 + vantor_test::kFrameMs);

  // A toadstool: the squirrel below pulls a face while it falls; fallen past the mouths it is gone and
  // every face rests again.
  ASSERT_TRUE(waitForKind(*scene, {4})) << "no toadstool came";
  const size_t below = static_cast<size_t>(Voveres::columnOf(scene->voveriukas->x() + 140));
  tapLittle(*scene);
  ASSERT_EQ(scene->dropItems.size(), 1u);
  const auto toadstool = scene->dropItems.front().shared();
  EXPECT_FALSE(scene->lukstai->visible());
  run.tick(5);
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(all[k]->headDO->currentLabel(), k == below ? "unhappy" : "stop") << k;
  EXPECT_TRUE(voices().empty()) << "a toadstool is nothing to open the mouth for";
  ASSERT_TRUE(run.tickUntil([&] { return scene->dropItems.empty(); }, 200));
  EXPECT_GT(toadstool->y(), 291);
  EXPECT_LT(toadstool->y() - toadstool->speedY + 1.2, 291) << "it went as soon as it passed";
  EXPECT_FALSE(toadstool->parent());
  run.tick();
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(all[k]->headDO->currentLabel(), "stop") << k;

  // Left untapped, the little squirrel slides away with its item 3 s after it came; the kinds' cycle
  // has moved on all the same.
  from = run.now();
  ASSERT_TRUE(run.tickUntil([&] { return ready(*scene); }, 300));
  const double came = run.started("Padla_Islenda", from)->time;
  const int32_t cycle = scene->nutId;
  ASSERT_TRUE(run.tickUntil([&] { return run.started("Padla_Ilenda", came) != nullptr; }, 200));
  EXPECT_NEAR(run.started("Padla_Ilenda", came)->time - came, 3000, vantor_test::kFrameMs);
  run.tick(10);
  EXPECT_EQ(scene->voveriukas->y(), -900);
  EXPECT_TRUE(scene->voveriukas->getChildByName("nut")->visible()) << "it takes its item away";
  EXPECT_TRUE(scene->dropItems.empty());
  ASSERT_TRUE(run.tickUntil([&] { return ready(*scene); }, 300));
  EXPECT_EQ(scene->nutId, (cycle + 1) % 3);

  // Tapped twice: two items of the kind, one hide; each item caught or fallen out by itself.
  ASSERT_TRUE(waitForKind(*scene, {1, 2, 3})) << "no item to throw came";
  const int32_t kind = holding(*scene);
  const int hides = run.count("hideVoveriukas");
  tapLittle(*scene);
  tapLittle(*scene);
  ASSERT_EQ(scene->dropItems.size(), 2u);
  for (const auto& item : scene->dropItems) EXPECT_EQ(item->id, kind);
  EXPECT_NE(scene->dropItems[0], scene->dropItems[1]);
  ASSERT_TRUE(run.tickUntil([&] { return scene->dropItems.empty(); }, 200));
  EXPECT_EQ(run.count("hideVoveriukas"), hides + 1) << "the first hide cancels the other";
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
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
  // The catch stopped the eater's voice under its finger; the other three sing on.
  for (const auto& s : all) {
    const auto sounding = voices();
    EXPECT_EQ(std::count(sounding.begin(), sounding.end(), s->sound), s->bussy ? 0 : 1) << s->id;
  }
  run.leave(Leave::Deactivation);
  for (const auto& s : all) EXPECT_FALSE(s->touched) << s->id;
  EXPECT_TRUE(voices().empty());
  // Three of them were hidden by the reset and never heard their fingers lift.
  for (int i = 0; i < 4; ++i) lift(*all[size_t(i)], i + 1);
  run.tick(60);
  EXPECT_TRUE(voices().empty());

  // The next play: each squirrel opens its mouth for the first item that falls to it.
  // The next play, from the start screen where leaving the app put the child back.
  ASSERT_EQ(openGame(), game);
  ASSERT_NO_FATAL_FAILURE(start(*game));
  std::set<int32_t> heard;
  ASSERT_TRUE(feedUntil(*scene, [&] {
    for (const auto& item : scene->dropItems) {
      const int32_t k = Voveres::columnOf(item->x());
      if (!item->eatable || !heard.insert(k).second) continue;
      EXPECT_TRUE(all[size_t(k)]->playing) << "squirrel " << k << " ignored what fell to it";
    }
    return heard.size() == 4;
  })) << "some squirrel had nothing thrown to it";
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

struct SquirrelReset {
  const char* phase;
  Leave how;
};

void PrintTo(const SquirrelReset& reset, std::ostream* out) {
  *out << reset.phase << (reset.how == Leave::ExitButton ? ", by the exit button" : ", by deactivation");
}

class SquirrelResetTest : public SquirrelPlayTest, public ::testing::WithParamInterface<SquirrelReset> {};

TEST_P(SquirrelResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const std::string phase = GetParam().phase;
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto scene = game->voveres.get().shared();
  const auto all = squirrels(*scene);
  if (phase == "second finger") {
    // From the second play on the squirrels answer a finger also while the game waits: a second
    // finger (the first elsewhere, so it is no start tap) opens the waiting squirrel's mouth.
    ASSERT_NO_FATAL_FAILURE(start(*game));
    run.leave(Leave::ExitButton);
    ASSERT_TRUE(run.waitForRest(*game));
    run.player().pointerDown(10, 10, 1);
    hold(*all[1], 2);
    EXPECT_FALSE(musicPlays()) << "the game started";
    ASSERT_EQ(voices(), std::vector<std::string>{"Aaaaaa2"});
    ASSERT_TRUE(all[1]->touched);
  } else if (phase != "waiting") {
    run.tap(*scene->vovere2.get());
    if (phase == "jumps") {
      run.tick(10);
    } else {
      ASSERT_TRUE(run.tickUntil([&] { return scene->hasEventListener(Event::ENTER_FRAME); }, 300));
      if (phase == "puff") {
        // Left at once after a throw: its puff still drifts where it was thrown.
        ASSERT_TRUE(waitForKind(*scene, {5})) << "no puffball came";
        tapLittle(*scene);
        ASSERT_TRUE(scene->lukstai->visible());
      } else if (phase == "fall") {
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
  EXPECT_FALSE(scene->lukstai->visible()) << "the shells of a throw stay over the tree";
  EXPECT_FALSE(scene->lukstai->isPlaying());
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
                      SquirrelReset{"second finger", Leave::ExitButton},
                      SquirrelReset{"second finger", Leave::Deactivation},
                      SquirrelReset{"jumps", Leave::ExitButton}, SquirrelReset{"jumps", Leave::Deactivation},
                      SquirrelReset{"puff", Leave::ExitButton}, SquirrelReset{"puff", Leave::Deactivation},
                      SquirrelReset{"fall", Leave::ExitButton}, SquirrelReset{"fall", Leave::Deactivation},
                      SquirrelReset{"held", Leave::ExitButton}, SquirrelReset{"held", Leave::Deactivation},
                      SquirrelReset{"chewing", Leave::ExitButton}, SquirrelReset{"chewing", Leave::Deactivation},
                      SquirrelReset{"sleeping", Leave::ExitButton}, SquirrelReset{"sleeping", Leave::Deactivation},
                      SquirrelReset{"photo", Leave::ExitButton}, SquirrelReset{"photo", Leave::Deactivation}),
    [](const auto& param) {
      std::string name = param.param.phase;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name + (param.param.how == Leave::ExitButton ? "_by_exit" : "_by_deactivation");
    });

}  // namespace squirrel_play
