// The butterfly game's pieces on their own, on the stage of a run of the shipped movie: the
// caterpillar's layout, one steering step, the eat test and the bites, the pictures of the leaf's
// pieces, the colours of the shell's resets, and the frame scripts that look for their play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "LeafMask.h"
#include "butterfly_minigame_fla/Clips.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "game/GameFixture.h"
#include "support/Support.h"

namespace {

namespace butterfly = com::brimwick::vantor::view::minigame::butterfly;
using butterfly::ButterflyGame;
using butterfly::player::HittBubble;
using butterfly::player::Kirmele;
using flash::display::Bitmap;
using flash::display::BitmapData;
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

// ---- the pieces' pictures ------------------------------------------------------------------------

constexpr double kPiece = 56;  // the side of a piece's picture, cut from the leaf copy

// The leaf copy's mask, from the shipped movie.
const butterfly_test::Reach& maskReach() {
  static const butterfly_test::Reach reach(
      vantor_test::symbolOf(*vantor_test::mainMovie(), "butterfly_minigame_fla:maske_214"));
  return reach;
}

// A leaf copy of that colour with no mask: each piece's square of leaf whole.
std::shared_ptr<butterfly_minigame_fla::copyLapas_127> unmaskedCopy(int colour) {
  auto copy = flash::create<butterfly_minigame_fla::copyLapas_127>();
  copy->gotoAndStop(colour);
  for (int32_t i = 0; i < copy->numChildren(); ++i) copy->getChildAt(i)->setMask(nullptr);
  copy->removeChild(flash::Ref<flash::display::DisplayObject>(copy->maske.get()));  // no longer a mask: it would show
  return copy;
}

// How a piece's picture, cut around (x, y) of the leaf copy, compares with the mask over that place
// turned by `turn` degrees: pixels where the turned mask surely covers the copy's leaf and the
// picture does not show it as the copy draws it, and pixels surely outside the mask that show
// anything.
struct Cut {
  int inside = 0, outside = 0;  // pixels surely inside (over leaf) and surely outside the mask
  int wrongInside = 0, wrongOutside = 0;
};
Cut compareCut(const BitmapData& picture, const BitmapData& whole, double turn) {
  Cut cut;
  for (int32_t y = 0; y < kPiece; ++y) {
    for (int32_t x = 0; x < kPiece; ++x) {
      // the pixel's middle, from the mask's (which stands on the piece, the picture's middle)
      const double dx = x + 0.5 - kPiece / 2, dy = y + 0.5 - kPiece / 2;
      const uint32_t shown = picture.getPixel32(x, y), leaf = whole.getPixel32(x, y);
      if (maskReach().surelyOutside(dx, dy, turn, 1)) {
        ++cut.outside;
        cut.wrongOutside += (shown >> 24) != 0;
      } else if (maskReach().surelyInside(dx, dy, turn, 1) && (leaf >> 24) == 0xff) {
        ++cut.inside;
        bool same = true;
        for (int shift = 0; shift < 32; shift += 8)
          same &= std::abs(int((shown >> shift) & 255) - int((leaf >> shift) & 255)) <= 2;
        cut.wrongInside += !same;
      }
    }
  }
  return cut;
}

// The picture of each piece is its square of the leaf copy seen through the copy's mask, moved onto
// the piece and turned as the code turns it: the leaf where the turned mask lies, clear around it.
TEST_F(ButterflyGameTest, APiecesPictureIsItsSquareOfTheLeafCopyThroughTheMaskTurnedOnIt) {
  struct Case {
    int colour;
    double x, y;  // the piece, in the leaf's space
    double turn;  // the mask's rotation
  };
  const std::vector<Case> cases = {
      {1, -29, 302, 0}, {2, 29, 302, 20}, {3, 87, 244, 137.5}, {4, -87, 360, 291}, {1, 87, 302, -65}};
  for (const Case& c : cases) {
    SCOPED_TRACE("colour " + std::to_string(c.colour) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                 " turned " + std::to_string(c.turn));
    auto copy = flash::create<butterfly_minigame_fla::copyLapas_127>();
    copy->gotoAndStop(c.colour);
    ASSERT_TRUE(copy->maske);
    copy->maske->setX(c.x);
    copy->maske->setY(c.y);
    copy->maske->setRotation(c.turn);
    const auto picture = Kirmele::cropBitmap(*copy, c.x - kPiece / 2, c.y - kPiece / 2, kPiece, kPiece);
    const auto whole = Kirmele::cropBitmap(*unmaskedCopy(c.colour), c.x - kPiece / 2, c.y - kPiece / 2, kPiece, kPiece);
    const Cut cut = compareCut(*picture->bitmapData(), *whole->bitmapData(), c.turn);
    EXPECT_GT(cut.inside, 300) << "the piece shows leaf";
    EXPECT_GT(cut.outside, 100) << "the picture's corners are cut away";
    EXPECT_EQ(cut.wrongInside, 0) << "the leaf under the mask is shown as the copy draws it";
    EXPECT_EQ(cut.wrongOutside, 0) << "nothing shows outside the mask";

    // Turned by half a scallop, the mask cuts another picture.
    copy->maske->setRotation(c.turn + 20);
    const auto turned = Kirmele::cropBitmap(*copy, c.x - kPiece / 2, c.y - kPiece / 2, kPiece, kPiece);
    int differing = 0;
    for (int32_t y = 0; y < kPiece; ++y)
      for (int32_t x = 0; x < kPiece; ++x)
        differing += std::abs(int(turned->bitmapData()->getPixel32(x, y) >> 24) -
                              int(picture->bitmapData()->getPixel32(x, y) >> 24)) > 128;
    EXPECT_GT(differing, 20);
  }
}

// A play cuts every piece's picture through the mask, each at an angle of its own: the best fitting
// turn of the mask explains each picture, and the turns differ from piece to piece.
TEST_F(ButterflyGameTest, APlayCutsEveryPiecesPictureThroughTheMaskAtARandomTurn) {
  for (const int colour : {1, 3}) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    const auto play = newPlay(colour);
    ASSERT_TRUE(play->allBubbles);
    ASSERT_GE(play->allBubbles->size(), 8u);
    EXPECT_EQ(play->laspasCopy->parent(), nullptr);
    const auto copy = unmaskedCopy(colour);
    std::vector<double> turns;
    for (const auto& piece : *play->allBubbles) {
      SCOPED_TRACE("the piece at " + std::to_string(piece->x()) + "," + std::to_string(piece->y()));
      ASSERT_EQ(piece->numChildren(), 1);
      const auto picture = flash::as<Bitmap>(piece->getChildAt(0));
      ASSERT_TRUE(picture);
      const auto whole = Kirmele::cropBitmap(*copy, piece->x() - kPiece / 2, piece->y() - kPiece / 2, kPiece, kPiece);
      // The mask's nine scallops repeat every 40 degrees.
      double best = 0;
      Cut bestCut;
      bestCut.wrongInside = bestCut.wrongOutside = 1 << 20;
      for (double turn = 0; turn < 40; ++turn) {
        const Cut cut = compareCut(*picture->bitmapData(), *whole->bitmapData(), turn);
        if (cut.wrongInside + cut.wrongOutside < bestCut.wrongInside + bestCut.wrongOutside) {
          best = turn;
          bestCut = cut;
        }
      }
      EXPECT_GT(bestCut.inside, 100);
      EXPECT_EQ(bestCut.wrongInside + bestCut.wrongOutside, 0) << "no turn of the mask cuts this picture";
      turns.push_back(best);
    }
    std::sort(turns.begin(), turns.end());
    EXPECT_GE(turns.back() - turns.front(), 10) << "the pieces are cut at one angle";
  }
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
