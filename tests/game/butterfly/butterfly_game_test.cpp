// The butterfly game's pieces on their own, on the stage of a run of the shipped movie: the
// caterpillar's layout, one steering step, the eat test and the bites, the colours of the shell's
// resets, and the frame scripts that look for their play.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "butterfly_minigame_fla/Clips.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "support/Support.h"

namespace {

namespace butterfly = com::brimwick::vantor::view::minigame::butterfly;
using butterfly::ButterflyGame;
using butterfly::player::HittBubble;
using butterfly::player::Kirmele;
using flash::display::MovieClip;

constexpr double kPi = std::numbers::pi;

class ButterflyGameTest : public vantor_test::LiveTest {
 protected:
  // The game is up (its sounds known) before a test begins.
  ButterflyGameTest() { EXPECT_TRUE(run.waitForHome()); }

  // A play of that colour on the stage, built and laid out as the shell does it.
  std::shared_ptr<Kirmele> newPlay(double colour) {
    auto play = flash::create<Kirmele>();
    run.player().stage().addChild(play);
    play->wormId = colour;
    play->create();
    play->init();
    return play;
  }
  // A piece of the leaf at a point of the leaf layer's space.
  std::shared_ptr<HittBubble> pieceAt(Kirmele& play, double x, double y) {
    auto piece = flash::create<HittBubble>();
    piece->setX(x);
    piece->setY(y);
    play.maskas->addChild(piece);
    return piece;
  }

  flash::Runtime::Activation active{run.player().runtime()};
};

TEST_F(ButterflyGameTest, TheCaterpillarIsLaidOutBehindItsHeadInItsColour) {
  const auto play = newPlay(3);
  EXPECT_EQ(play->head->className(), "com.brimwick.vantor.view.minigame.butterfly.player.warmPurpleHead3");
  ASSERT_EQ(play->partsV.size(), 19u);
  EXPECT_EQ(play->nareliaiLen, 19);
  for (size_t i = 0; i < play->partsV.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(play->partsV[i]->x(), play->head->x() - 7.0 * static_cast<double>(i));
    EXPECT_EQ(play->partsV[i]->y(), play->head->y());
    EXPECT_NEAR(play->partsV[i]->rotation(), -kPi / 2, 1e-9) << "radians given as degrees: a slight tilt";
    EXPECT_EQ(play->partsV[i]->oldX, play->partsV[i]->x());
  }
  // Seven visible segments, alternating and tapering, all in the colour; the head draws above them.
  const std::vector<std::string> kinds = {"warmPurplePart2", "warmPurplePart1", "warmPurplePart2", "warmPurplePart1",
                                          "warmPurplePart2", "warmPurplePart1", "warmPurplePart2"};
  const std::vector<double> scales = {1, 1, 1, 0.9, 0.8, 0.6, 0.4};
  ASSERT_EQ(play->partsMcV.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(play->partsMcV[i]->className(), "com.brimwick.vantor.view.minigame.butterfly.player." + kinds[i]);
    EXPECT_DOUBLE_EQ(play->partsMcV[i]->scaleX(), scales[i]);
    EXPECT_EQ(play->partsMcV[i]->currentFrame(), 3);
  }
  EXPECT_EQ(play->getChildIndex(play->head), play->numChildren() - 1);
  EXPECT_FALSE(play->line->visible());
  EXPECT_FALSE(play->pacth->visible());
}

// One steering step toward the finger, the head at (0, 0) heading along +x.
struct Step {
  const char* what;
  double fingerX, fingerY, heading;
  double headingAfter;  // NaN: nothing moves
};

class SteeringStepTest : public ButterflyGameTest, public ::testing::WithParamInterface<Step> {};

TEST_P(SteeringStepTest, TheHeadTurnsHalfWayAndMovesOneStep) {
  const Step step = GetParam();
  const auto play = newPlay(1);
  play->allBubbles->clear();
  play->state = Kirmele::kEating;
  play->head->setX(0);
  play->head->setY(0);
  play->lastHeadRot = step.heading;
  // The finger, in the play's space.
  const auto finger = play->localToGlobal({step.fingerX, step.fingerY});
  run.player().pointerMove(finger.x, finger.y);
  run.tick();
  // One piece far away keeps the leaf from counting as eaten.
  play->allBubbles->push_back(pieceAt(*play, 10'000, 10'000));
  play->onEnterFrameH();
  if (std::isnan(step.headingAfter)) {
    EXPECT_EQ(play->head->x(), 0);
    EXPECT_EQ(play->head->y(), 0);
    return;
  }
  EXPECT_NEAR(play->lastHeadRot, step.headingAfter, 1e-9);
  EXPECT_NEAR(play->head->x(), 12 * std::cos(step.headingAfter), 1e-9);
  EXPECT_NEAR(play->head->y(), 12 * std::sin(step.headingAfter), 1e-9);
  EXPECT_NEAR(std::remainder(play->head->rotation() - step.headingAfter * 180 / kPi, 360), 0, 1e-9);
  // The probe 20 ahead, the next entry where the head was.
  EXPECT_NEAR(play->hitHead->x(), play->head->x() + 20 * std::cos(step.headingAfter), 1e-9);
  EXPECT_EQ(play->partsV[1]->x(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, SteeringStepTest,
                         ::testing::Values(Step{"ahead", 100, 0, 0, 0}, Step{"a right angle down", 0, 100, 0, kPi / 4},
                                           Step{"within the idle radius", 9, 0, 0, std::nan("")},
                                           Step{"exactly behind", -100, 0, 0, kPi / 2},
                                           Step{"past a full turn", 100 * std::cos(6.4), 100 * std::sin(6.4), 6.4 - 0.3,
                                                6.4 - 0.15}),
                         [](const auto& param) {
                           std::string name = param.param.what;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST_F(ButterflyGameTest, TheHeadingWrapsPastAFullTurn) {
  const auto play = newPlay(1);
  play->state = Kirmele::kEating;
  play->head->setX(0);
  play->head->setY(0);
  play->lastHeadRot = 6.3;
  const auto finger = play->localToGlobal({100 * std::cos(6.5), 100 * std::sin(6.5)});
  run.player().pointerMove(finger.x, finger.y);
  run.tick();
  play->onEnterFrameH();
  EXPECT_NEAR(play->lastHeadRot, 6.4 - 2 * kPi, 1e-9);
}

// The eat test cuts each distance to a whole number before it measures.
struct Reach {
  double dx, dy;
  bool eaten;
};

class EatTest : public ButterflyGameTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(EatTest, APieceWithinFiftyOfTheProbeIsEaten) {
  const auto play = newPlay(1);
  const auto piece = pieceAt(*play, 100, 100);
  play->hitHead->setX(100 + play->maskas->x() + GetParam().dx);
  play->hitHead->setY(100 + play->maskas->y() + GetParam().dy);
  EXPECT_EQ(play->isColliding(*play->hitHead, *piece), GetParam().eaten);
}

INSTANTIATE_TEST_SUITE_P(Distances, EatTest,
                         ::testing::Values(Reach{34.9, 34.9, true}, Reach{-35.9, 35.9, true}, Reach{36, 36, false},
                                           Reach{49.9, 0, true}, Reach{0, -50, false}));

TEST_F(ButterflyGameTest, PiecesInReachGoTogetherWithOneBiteAndOneSound) {
  const auto play = newPlay(1);
  run.tick();
  play->allBubbles->clear();
  const auto first = pieceAt(*play, 0, 0), second = pieceAt(*play, 30, 0), far = pieceAt(*play, 300, 0);
  play->allBubbles->assign({first, second, far});
  play->hitHead->setX(play->maskas->x() + 10);
  play->hitHead->setY(play->maskas->y());
  const double bite = run.now();
  play->hit();
  EXPECT_FALSE(first->visible());
  EXPECT_EQ(second->parent(), nullptr);
  ASSERT_EQ(play->allBubbles->size(), 1u);
  EXPECT_EQ(play->allBubbles->front(), far);
  EXPECT_FALSE(play->head->ended);

  // A piece reached while the bite runs goes without a bite of its own.
  const auto late = pieceAt(*play, 10, 0);
  play->allBubbles->push_back(late);
  play->hit();
  EXPECT_EQ(late->parent(), nullptr);
  run.tick(20);
  int bites = 0;
  for (const auto& entry : run.sounds.entries())
    if (entry.sound == "Bitefood" && entry.kind == flash::media::Audio::Entry::Start) {
      ++bites;
      EXPECT_NEAR(entry.time - bite, 450, 1000.0 / 30);
    }
  EXPECT_EQ(bites, 1);
}

TEST_F(ButterflyGameTest, TheLastPieceSendsTheCaterpillarAwayAndTakesTheFingerOut) {
  const auto play = newPlay(1);
  play->allBubbles->clear();
  play->state = Kirmele::kEating;
  play->hit();
  EXPECT_EQ(play->state, Kirmele::kLeaving);
  EXPECT_EQ(play->line->parent(), nullptr);
  EXPECT_FALSE(play->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN));
  EXPECT_TRUE(play->hasEventListener(flash::events::Event::ENTER_FRAME));
  EXPECT_EQ(run.count("onMouseDownH"), 1);
  bool lights = false;
  for (int32_t i = 0; i < play->numChildren(); ++i)
    lights |= play->getChildAt(i)->className() == butterfly::player::EndLights::qualifiedName;
  EXPECT_TRUE(lights);
}

TEST_F(ButterflyGameTest, EveryResetMovesOnToTheNextColour) {
  auto game = flash::create<ButterflyGame>();
  run.player().stage().addChild(game);
  std::vector<double> colours = {game->wormId};
  for (int i = 0; i < 4; ++i) {
    game->activate();
    game->deactivate();
    colours.push_back(game->wormId);
  }
  EXPECT_EQ(colours, (std::vector<double>{1, 2, 3, 4, 1}));
  EXPECT_EQ(game->worm->head->currentFrame(), 1);
  EXPECT_EQ(game->worm->nr7->currentFrame(), 1);
  EXPECT_EQ(game->worm->getChildByName("nr5"), nullptr);
  EXPECT_TRUE(game->worm->over->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN));
}

// Frame scripts that reach for their play do nothing more when they are held by something else.
TEST_F(ButterflyGameTest, ThePhotoAndTheCocoonOutsideAPlayGoOnByThemselves) {
  auto photo = flash::create<butterfly_minigame_fla::photoFinal_134>();
  run.player().stage().addChild(photo);
  photo->gotoAndPlay(2);
  run.tick(10);
  EXPECT_EQ(photo->id, 0);
  EXPECT_EQ(run.count("FOTO 0"), 0);

  auto cocoon = flash::create<butterfly::player::Kokonas>();
  run.player().stage().addChild(cocoon);
  const auto spin = flash::as<MovieClip>(cocoon->kokonas->getChildByName("ani"));
  ASSERT_TRUE(spin);
  spin->gotoAndPlay(99);
  run.tick(3);
  EXPECT_GT(spin->currentFrame(), 100);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

TEST_F(ButterflyGameTest, TheFourthHeadRestartsItsPartsTwiceAtTheEndOfABite) {
  for (const bool fourth : {false, true}) {
    SCOPED_TRACE(fourth);
    std::shared_ptr<butterfly::player::Narelis> head =
        fourth ? std::shared_ptr<butterfly::player::Narelis>(flash::create<butterfly::player::warmPurpleHead4>())
               : flash::create<butterfly::player::warmPurpleHead>();
    run.player().stage().addChild(head);
    run.tick();  // a clip made by code first waits one frame
    head->ended = false;
    head->gotoAndPlay(80);
    run.tick(2);  // 82
    if (fourth) { EXPECT_EQ(head->parts->currentFrame(), 1); }
    run.tick(2);  // 84
    EXPECT_TRUE(head->ended);
    EXPECT_FALSE(head->isPlaying());
    EXPECT_EQ(head->currentFrame(), 84);
    EXPECT_EQ(head->parts->currentFrame(), 2);
  }
}

}  // namespace
