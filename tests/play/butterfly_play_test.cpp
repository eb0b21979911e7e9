// The butterfly game played through the tree hub on the shipped movie, by presses and moves through
// the player's input: the greeting, the start tap, the caterpillar's entry, steering it over the leaf
// until the leaf is eaten, the cocoon, the butterfly and the photo, and the play after it in the next
// colour; every colour; a reset in every phase; and a tap while the hub is still settling.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"
#include "support/Support.h"

namespace {

namespace butterfly = com::brimwick::vantor::view::minigame::butterfly;
using butterfly::ButterflyGame;
using butterfly::player::Kirmele;
using flash::events::MouseEvent;
using flash::geom::Point;
using ::testing::IsEmpty;

using vantor_test::kFrameMs;
using Leave = vantor_test::LiveRun::Leave;

// What is seen of one play, to compare plays and colours.
struct Play {
  double colour = 0;
  int bites = 0;
  std::vector<double> biteTimes;  // the clock of each frame a bite started on
};

class ButterflyPlayTest : public vantor_test::LiveTest {
 protected:
  flash::Runtime& runtime() { return run.player().runtime(); }
  template <class T>
  std::shared_ptr<T> find(std::string_view path) {
    return std::dynamic_pointer_cast<T>(run.find(path));
  }

  // From the start screen to the hub, scrolled up to the butterfly's part, where the game has come to
  // rest.
  std::shared_ptr<ButterflyGame> openGame() {
    const auto game = run.openGame<ButterflyGame>(1);
    EXPECT_TRUE(game) << "the butterfly's part never came to rest";
    return game;
  }

  // The start tap, and the caterpillar's crawl until the play's own caterpillar is in.
  std::shared_ptr<Kirmele> startPlay(const std::shared_ptr<ButterflyGame>& game) {
    run.tap(*game->worm->over.get());
    EXPECT_TRUE(run.tickUntil([&] { return game->kirmele != nullptr; }, 60));
    return game->kirmele.shared();
  }

  // Presses are taken once the leaf has landed and a second has passed.
  void waitForPresses(const std::shared_ptr<Kirmele>& play) {
    ASSERT_TRUE(run.tickUntil([&] { return play->hasEventListener(MouseEvent::MOUSE_DOWN); }, 200));
  }

  // The stage point of a piece (its place in the leaf layer, through the play's space).
  Point pieceOnStage(const Kirmele& play, const butterfly::player::HittBubble& piece) {
    return run.onStage(play, {piece.x() + play.maskas->x(), piece.y() + play.maskas->y()});
  }

  // Steers the caterpillar with one finger to the nearest piece left, frame by frame, until the leaf
  // is eaten. Records the frames on which a bite started.
  void eatLeaf(const std::shared_ptr<Kirmele>& play, Play& seen) {
    Point finger = run.onStage(*play->head);
    run.press(finger);
    for (int frame = 0; frame < 3000 && !play->allBubbles->empty(); ++frame) {
      const flash::Runtime::Activation active(runtime());
      const Point head = run.onStage(*play->head);
      const auto nearest =
          std::min_element(play->allBubbles->begin(), play->allBubbles->end(), [&](const auto& a, const auto& b) {
            return Point::distance(pieceOnStage(*play, *a), head) < Point::distance(pieceOnStage(*play, *b), head);
          });
      finger = pieceOnStage(*play, **nearest);
      run.move(finger);
      const bool ready = play->head->ended;
      run.tick();
      if (ready && !play->head->ended) seen.biteTimes.push_back(run.now());
    }
    run.release(finger);
    run.tick();
  }

  // The whole play of the game in view, from the start tap to "gameFinish", with what it showed.
  Play playThrough(const std::shared_ptr<ButterflyGame>& game) {
    Play seen;
    seen.colour = game->wormId;
    const std::string colour = std::to_string(static_cast<int>(seen.colour));

    const size_t from = run.trace.size();
    const auto traced = [&](const std::string& line) { return run.at(line, from) < run.trace.size(); };
    const auto play = startPlay(game);
    if (!play) return seen;
    EXPECT_EQ(play->wormId, seen.colour);
    EXPECT_TRUE(traced("--create " + colour));
    EXPECT_TRUE(traced("--init " + colour));

    // The leaf drops in after the backdrop's fade and lands exactly.
    EXPECT_TRUE(run.tickUntil([&] { return traced("--startGame " + colour); }, 60));
    run.tick(31);
    EXPECT_EQ(play->maskas->y(), 68);
    EXPECT_EQ(play->griauciai->y(), 70);
    waitForPresses(play);

    eatLeaf(play, seen);
    EXPECT_TRUE(play->allBubbles->empty()) << play->allBubbles->size() << " pieces never reached";
    EXPECT_EQ(play->state, Kirmele::kLeaving);
    // At most one bite a frame, each heard 450 ms after it started.
    EXPECT_TRUE(std::adjacent_find(seen.biteTimes.begin(), seen.biteTimes.end()) == seen.biteTimes.end());
    for (const double bite : seen.biteTimes) {
      const auto* sound = run.started("Bitefood", bite - kFrameMs);
      EXPECT_NE(sound, nullptr);
      if (sound) { EXPECT_NEAR(sound->time - bite, 450, kFrameMs); }
    }
    seen.bites = static_cast<int>(seen.biteTimes.size());

    // It crawls off the leaf and to its cocoon's place by itself.
    EXPECT_TRUE(run.tickUntil([&] { return traced("Add kokonas"); }, 400));
    const auto cocoon = play->kokonas.shared();
    EXPECT_NE(run.started("RopeWhooshSpin", run.now() - kFrameMs), nullptr);
    for (size_t i = 0; i < play->partsMcV.size(); ++i) {
      EXPECT_EQ(play->partsMcV[i]->x(), play->finalPoint.x);
      EXPECT_EQ(play->partsMcV[i]->y(), play->finalPoint.y + 28.0 * static_cast<double>(i));
    }
    // A tap while it is spun does nothing; once spun it bursts.
    run.tap(*cocoon);
    EXPECT_FALSE(cocoon->hasEventListener(MouseEvent::MOUSE_DOWN));
    EXPECT_TRUE(run.tickUntil([&] { return cocoon->hasEventListener(MouseEvent::MOUSE_DOWN); }, 120));
    EXPECT_TRUE(play->partsV.front()->parent() == nullptr) << "the caterpillar is gone into its cocoon";
    const double burst = run.now();
    run.tap(*cocoon);
    EXPECT_TRUE(run.tickUntil([&] { return play->numChildren() > 0 && butterflyOf(*play); }, 30));
    EXPECT_NEAR(run.now() - burst, 400, 2 * kFrameMs);

    // The first tap makes it fly and takes no photo; the second takes it.
    const auto flying = butterflyOf(*play);
    run.tick(10);
    run.tap(*flying);
    EXPECT_EQ(play->drugelis.get(), flying.get());
    EXPECT_EQ(play->finalShot->currentFrame(), 1);
    EXPECT_FALSE(flying->drg->legs->visible());
    run.tick(20);
    const double photo = run.now();
    run.tap(*flying);
    EXPECT_FALSE(flying->visible());
    EXPECT_TRUE(run.tickUntil([&] { return traced("FOTO " + colour); }, 20));
    const auto* camera = run.started("Camera", photo);
    EXPECT_NE(camera, nullptr);
    EXPECT_EQ(play->finalShot->foto->currentFrame(), static_cast<int>(seen.colour));
    EXPECT_TRUE(run.tickUntil([&] { return traced("--Complete"); }, 150));
    run.tick();
    return seen;
  }

  static std::shared_ptr<butterfly::player::Drugelis> butterflyOf(const Kirmele& play) {
    for (int32_t i = play.numChildren(); i-- > 0;)
      if (auto found = std::dynamic_pointer_cast<butterfly::player::Drugelis>(play.getChildAt(i).shared()))
        return found;
    return nullptr;
  }
};

TEST_F(ButterflyPlayTest, APlayFromTheGreetingToThePhotoAndTheNextInTheNextColour) {
  const auto game = openGame();
  ASSERT_TRUE(game);

  // The greeting at frame 34 of "intro", heard half a second later.
  ASSERT_TRUE(run.tickUntil([&] { return run.count("Kimeliukas_Pasisvekina") > 0; }, 40));
  EXPECT_EQ(game->worm->currentFrame(), 34);
  const double greeting = run.now();
  run.tick(20);
  const auto* hello = run.started("Kimeliukas_Pasisvekina", greeting);
  ASSERT_NE(hello, nullptr);
  EXPECT_NEAR(hello->time - greeting, 500, kFrameMs);

  const double firstColour = game->wormId;
  const Play first = playThrough(game);
  EXPECT_GT(first.bites, 0);
  EXPECT_EQ(run.count("GAME STARTED"), 1);
  EXPECT_NE(run.started("kilmeleMZK"), nullptr);
  EXPECT_EQ(playsReported(), std::vector<std::string>{"[object ButterflyGame]"});
  EXPECT_NE(run.stopped("kilmeleMZK"), nullptr) << "the camera stops the music";
  EXPECT_EQ(run.count("--Complete"), 1);

  // The finish resets the game into the next colour, and the next play is in it.
  EXPECT_EQ(game->kirmele, nullptr);
  EXPECT_EQ(game->wormId, firstColour + 1);
  ASSERT_TRUE(run.waitForRest(*game));
  const Play second = playThrough(game);
  EXPECT_EQ(second.colour, firstColour + 1);
  EXPECT_EQ(run.count("--Complete"), 2);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// Every colour: the caterpillar, the butterfly and the photo are all of it.
class ButterflyColourTest : public ButterflyPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ButterflyColourTest, EverythingOfAPlayIsInItsColour) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  {
    const flash::Runtime::Activation active(runtime());
    while (game->wormId != GetParam()) {
      game->deactivate();
      game->activate();
    }
  }
  const auto play = startPlay(game);
  ASSERT_TRUE(play);
  static constexpr const char* kHeads[] = {"warmPurpleHead", "warmPurpleHead2", "warmPurpleHead3", "warmPurpleHead4"};
  EXPECT_EQ(play->head->className(),
            std::string("com.brimwick.vantor.view.minigame.butterfly.player.") + kHeads[GetParam() - 1]);
  for (const auto& segment : play->partsMcV) EXPECT_EQ(segment->currentFrame(), GetParam());
  EXPECT_EQ(play->maskas->currentFrame(), GetParam());
  EXPECT_EQ(game->worm->head->currentFrame(), GetParam());
  Play seen;
  waitForPresses(play);
  eatLeaf(play, seen);
  ASSERT_TRUE(
      run.tickUntil([&] { return play->kokonas && play->kokonas->hasEventListener(MouseEvent::MOUSE_DOWN); }, 600));
  run.tap(*play->kokonas);
  ASSERT_TRUE(run.tickUntil([&] { return butterflyOf(*play) != nullptr; }, 30));
  const auto drg = butterflyOf(*play)->drg.get();
  for (const auto* part : {&drg->wingLeft, &drg->wingRight, &drg->body, &drg->legs, &drg->usasLeft, &drg->usasRight})
    EXPECT_EQ((*part)->currentFrame(), GetParam()) << part->name();
  EXPECT_EQ(drg->head->head->currentFrame(), GetParam());
  EXPECT_EQ(drg->head->id, GetParam());
  EXPECT_TRUE(run.uncaught.empty());
}

INSTANTIATE_TEST_SUITE_P(Colours, ButterflyColourTest, ::testing::Values(1, 2, 3, 4));

// A play left in each of its phases, by the exit button or by the application going to the
// background: the game resets, nothing of the play is left hooked into the run, nothing fails, and
// the sounds the play had already set going still come.
struct ButterflyReset {
  const char* phase;
  Leave how;
  const char* straySound;  // a sound the detached play still makes, or null
};

class ButterflyResetTest : public ButterflyPlayTest, public ::testing::WithParamInterface<ButterflyReset> {
 protected:
  // Plays on to the phase; fails when the play does not get there.
  void reach(const std::string& phase, const std::shared_ptr<Kirmele>& play) {
    if (phase == "leaf dropping") {
      ASSERT_TRUE(run.tickUntil([&] { return play->maskas->y() > -730; }, 60));
      return;
    }
    ASSERT_NO_FATAL_FAILURE(waitForPresses(play));
    if (phase == "steering") {
      run.press(run.onStage(*play->head));
      run.tick(5);
      return;
    }
    Play seen;
    eatLeaf(play, seen);
    ASSERT_TRUE(play->allBubbles->empty()) << "the leaf was not eaten";
    if (phase == "leaf fading") {
      ASSERT_TRUE(run.tickUntil([&] { return run.count("initKokonas") > 0; }, 400));
      return;
    }
    ASSERT_TRUE(run.tickUntil([&] { return play->kokonas != nullptr; }, 400));
    if (phase == "cocoon spinning") return run.tick(10);
    ASSERT_TRUE(run.tickUntil([&] { return play->kokonas->hasEventListener(MouseEvent::MOUSE_DOWN); }, 120));
    run.tap(*play->kokonas);
    if (phase == "cocoon bursting") return;
    ASSERT_TRUE(run.tickUntil([&] { return butterflyOf(*play) != nullptr; }, 30));
    const auto flying = butterflyOf(*play);
    run.tap(*flying);
    ASSERT_EQ(play->drugelis.get(), flying.get()) << "the butterfly did not take off";
    if (phase == "butterfly flying") return run.tick(10);
    ASSERT_EQ(phase, "photo");
    run.tap(*flying);
    ASSERT_FALSE(flying->visible()) << "no photo was taken";
    run.tick(5);
  }
};

TEST_P(ButterflyResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const ButterflyReset reset = GetParam();
  const auto game = openGame();
  ASSERT_TRUE(game);
  const auto play = startPlay(game);
  ASSERT_TRUE(play);
  ASSERT_NO_FATAL_FAILURE(reach(reset.phase, play));
  const double colour = game->wormId;
  const double left = run.now();
  run.leave(reset.how);
  run.tick(10);
  const double resetColour = game->wormId;
  EXPECT_NE(resetColour, colour);
  run.tick(300);
  EXPECT_EQ(game->kirmele, nullptr);
  EXPECT_FALSE(play->stage());
  EXPECT_THAT(run.hooksLeftBy(*play), IsEmpty());
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  // No later reset: a photo that plays on in the dropped play reaches nobody.
  EXPECT_EQ(game->wormId, resetColour);
  if (reset.straySound) { EXPECT_NE(run.started(reset.straySound, left), nullptr) << reset.straySound; }
}

INSTANTIATE_TEST_SUITE_P(Phases, ButterflyResetTest,
                         ::testing::Values(ButterflyReset{"leaf dropping", Leave::ExitButton, nullptr},
                                           ButterflyReset{"leaf dropping", Leave::Deactivation, nullptr},
                                           ButterflyReset{"steering", Leave::ExitButton, nullptr},
                                           ButterflyReset{"steering", Leave::Deactivation, nullptr},
                                           ButterflyReset{"leaf fading", Leave::ExitButton, "RopeWhooshSpin"},
                                           ButterflyReset{"leaf fading", Leave::Deactivation, "RopeWhooshSpin"},
                                           ButterflyReset{"cocoon spinning", Leave::ExitButton, nullptr},
                                           ButterflyReset{"cocoon spinning", Leave::Deactivation, nullptr},
                                           ButterflyReset{"cocoon bursting", Leave::ExitButton, "Raktas_01"},
                                           ButterflyReset{"cocoon bursting", Leave::Deactivation, "Raktas_01"},
                                           ButterflyReset{"butterfly flying", Leave::ExitButton, nullptr},
                                           ButterflyReset{"butterfly flying", Leave::Deactivation, nullptr},
                                           ButterflyReset{"photo", Leave::ExitButton, nullptr},
                                           ButterflyReset{"photo", Leave::Deactivation, nullptr}),
                         [](const auto& param) {
                           std::string name = std::string(param.param.phase) +
                                              (param.param.how == Leave::ExitButton ? " by exit" : " by deactivation");
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The caterpillar is tapped while the hub is still settling on its part: nothing starts, and once the
// part has come to rest the tap works.
TEST_F(ButterflyPlayTest, ATapWhileTheHubSettlesStartsNothing) {
  ASSERT_TRUE(run.openHub());
  run.tick(60);  // the opening scroll
  run.tap(*run.find("Main.Navigator.Tree.Controlls.upArrow"));
  const auto game = std::dynamic_pointer_cast<ButterflyGame>(run.find(vantor_test::gamePath(1)));
  ASSERT_TRUE(game);
  // Late in the scroll, when the hub would settle on this part even if a press stopped it.
  const auto part = run.find("Main.Navigator.Tree.TreePart1");
  ASSERT_TRUE(run.tickUntil([&] { return part->y() > -200; }, 30));
  ASSERT_FALSE(game->activated) << "the hub settled too soon for this test";
  run.tap(*game->worm->over.get());
  EXPECT_EQ(run.count("GAME STARTED"), 0);
  ASSERT_TRUE(run.waitForRest(*game));
  run.tick(40);
  EXPECT_EQ(game->worm->currentFrame(), 34) << "the greeting plays in full";
  const auto play = startPlay(game);
  ASSERT_TRUE(play);
  EXPECT_EQ(run.count("GAME STARTED"), 1);
  EXPECT_TRUE(run.uncaught.empty());
}

}  // namespace
