// The butterfly game's symbols in the shipped movie: what its code and its clips' scripts reach in
// their art, and the places, sizes and timings the play relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LeafMask.h"
#include "game/GameFixture.h"
#include "movie/Movie.h"
#include "support/Support.h"

namespace {

using vantor_test::Area;
using vantor_test::ArtContract;
using vantor_test::childOf;
using vantor_test::childrenOn;
using vantor_test::colours;
using vantor_test::drawnBox;
using vantor_test::draws;
using vantor_test::keepsContract;
using vantor_test::mainMovie;
using vantor_test::Point;
using vantor_test::toChild;
using vantor_test::toParent;

const vantor_test::GameNames kButterfly("butterfly");
std::string head(int variant) {
  return kButterfly.player(variant == 1 ? "warmPurpleHead" : "warmPurpleHead" + std::to_string(variant));
}

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }

// Where the game puts things, in the gameplay sprite's (Kirmele's) space: the sprite stands at
// (251, 12) on the 1212 x 767 page, so the page spans x -251..961, y -12..755, and the design area
// that every screen shows x -157..867, y 31..713.
constexpr Area kPage{-251, -12, 961, 755};
constexpr Area kDesignArea{-157, 31, 867, 713};
// Where the butterfly's middle may fly: well inside the page, wings and all.
constexpr Area kFlight{-150, 30, 860, 700};
// The tree page, in the game's own space.
constexpr Area kTreePage{0, 0, 1212, 767};
constexpr double kMaskasY = 68;     // where the leaf's pieces layer comes to rest
constexpr double kGriauciaiY = 70;  // and its skeleton
constexpr double kPieceHalf = 28;
constexpr double kPictureScale = 10.0 / 9;  // how much larger a piece shows its picture than the copy
constexpr double kEatRadius = 50;
constexpr double kStep = 12;  // how far the head moves per frame
constexpr double kKokonasX = 323, kKokonasY = 90;
constexpr double kDrugelisX = 365, kDrugelisY = 393;
constexpr int kVariants = 4;

const movie::TimelineChild& child(std::string_view owner, std::string_view name) {
  const movie::TimelineChild* c = childOf(symbol(owner), name);
  if (!c) throw std::runtime_error(std::string(owner) + " has no child " + std::string(name));
  return *c;
}

// ---- what the code and the scripts name ---------------------------------------------------------

TEST(ButterflyMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  std::vector<ArtContract> contracts = {
      {.className = kButterfly.game("ButterflyGame"), .children = {{"worm", kButterfly.fla("warmPurple_2")}}},
      {.className = kButterfly.fla("warmPurple_2"),
       .frames = 55,
       .labels = {{"intro", 1, 34}, {"out", 35, 55}},
       .children = {{"head", kButterfly.fla("HeadHolder_9")},
                    {"nr1", kButterfly.player("warmPurplePart1")},
                    {"nr2", kButterfly.player("warmPurplePart2")},
                    {"nr3", kButterfly.player("warmPurplePart1")},
                    {"nr4", kButterfly.player("warmPurplePart2")},
                    {"nr6", kButterfly.player("warmPurplePart1")},
                    {"nr7", kButterfly.player("warmPurplePart2")},
                    {"over", ""}}},
      {.className = kButterfly.fla("HeadHolder_9"),
       .frames = 4,
       .children = {{"head1", head(1)}, {"head2", head(2)}, {"head3", head(3)}, {"head4", head(4)}}},
      {.className = kButterfly.player("warmPurplePart1"), .frames = 4, .children = {{"leg1", ""}, {"leg2", ""}}},
      {.className = kButterfly.player("warmPurplePart2"), .frames = 4, .children = {{"leg1", ""}, {"leg2", ""}}},
      {.className = kButterfly.fla("Symbol2_28"), .frames = 11},
      {.className = kButterfly.player("Pacth2"),
       .frames = 79,
       .children = {{"ball", kButterfly.player("NarelisBoll")}}},
      {.className = kButterfly.player("HitHead")},
      {.className = kButterfly.player("HittBubble")},
      {.className = kButterfly.player("Kirmele"),
       .children = {{"blurr", ""},
                    {"maskas", kButterfly.fla("maskas_125")},
                    {"griauciai", kButterfly.fla("grauciai_119")},
                    {"laspasCopy", kButterfly.fla("copyLapas_127")},
                    {"finalShot", kButterfly.fla("photoFinal_134")},
                    {"line", ""}}},
      {.className = kButterfly.fla("maskas_125"), .frames = 4},
      {.className = kButterfly.fla("grauciai_119"), .frames = 4, .children = {{"grc", ""}}},
      {.className = kButterfly.fla("copyLapas_127"), .frames = 4, .children = {{"maske", ""}}},
      {.className = kButterfly.fla("photoFinal_134"),
       .frames = 119,
       .children = {{"foto", kButterfly.fla("foto1_136")}}},
      {.className = kButterfly.fla("foto1_136"), .frames = 4},
      {.className = kButterfly.player("Kokonas"), .children = {{"kokonas", ""}, {"vejas", ""}}},
      {.className = kButterfly.fla("cocoonTest_186"),
       .frames = 253,
       .labels = {{"loop", 102, 188}, {"expl", 190, 253}}},
      {.className = kButterfly.player("Drugelis"),
       .frames = 295,
       .labels = {{"fly", 1, 74}, {"click", 76, 83}, {"repeat", 84, 294}},
       .children = {{"drg", kButterfly.fla("buterflyMain_140")}}},
      {.className = kButterfly.fla("buterflyMain_140"),
       .frames = 137,
       .labels = {{"again", 1, 74}, {"fly", 76, 136}},
       .children = {{"usasRight", ""},
                    {"body", ""},
                    {"legs", ""},
                    {"wingLeft", ""},
                    {"head", kButterfly.fla("headButterfly_152")},
                    {"wingRight", ""},
                    {"usasLeft", ""}}},
      {.className = kButterfly.fla("headButterfly_152"),
       .frames = 82,
       .children = {{"vokasLeft", ""},
                    {"vokasRight", ""},
                    {"vokasLeft1", ""},
                    {"vokasRight1", ""},
                    {"head", ""},
                    {"mouth", ""},
                    {"mouth2", ""}}},
      {.className = kButterfly.player("EndLights"), .frames = 43},
      {.className = kButterfly.fla("lights1Anime_177"), .frames = 35},
      {.className = kButterfly.fla("lights2Anime_181"), .frames = 22},
      {.className = kButterfly.fla("lights3Anime_175"), .frames = 30},
      {.className = kButterfly.fla("lights4Anime_179"), .frames = 25},
      {.className = kButterfly.fla("eyesAtsimerkia_169"), .frames = 11},
      {.className = kButterfly.fla("butterflyLegs_146"), .frames = 66},
  };
  for (int variant = 1; variant <= kVariants; ++variant) {
    contracts.push_back({.className = head(variant),
                         .frames = 84,
                         .labels = {{"top", 1, 1}, {"startSmile", 2, 53}, {"eating", 54, 84}},
                         .children = {{"parts", ""}}});
  }
  for (std::string_view part : {"wingBlue1_141", "allLegs_145", "body_151", "bodyPart1_153", "Layer1_154",
                                "vokaicopy5_166", "akisViduje_168", "mouthcopy4_171", "ragelis_173"})
    contracts.push_back({.className = kButterfly.fla(part)});
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract));
}

// The code makes these classes itself: a sprite where it derives from Sprite, a clip everywhere else.
TEST(ButterflyMovieTest, ClassesAreWhatTheCodeTakesThemFor) {
  for (const std::string& sprite :
       {kButterfly.game("ButterflyGame"), kButterfly.player("Kirmele"), kButterfly.player("HittBubble")})
    EXPECT_EQ(symbol(sprite).base, movie::Base::Sprite) << sprite;
  for (const movie::Symbol* s : vantor_test::symbolsFrom(*mainMovie(), "butterfly_minigame.json")) {
    if (s->className.starts_with(kButterfly.player("")) && s->className != kButterfly.player("HittBubble") &&
        s->className != kButterfly.player("Kirmele")) {
      EXPECT_EQ(s->base, movie::Base::MovieClip) << s->className;
    }
  }
}

// ---- the tree caterpillar -----------------------------------------------------------------------

TEST(ButterflyMovieTest, HeadHolderShowsOnlyTheHeadOfTheVariantOfItsFrame) {
  const movie::Symbol& holder = symbol(kButterfly.fla("HeadHolder_9"));
  for (int variant = 1; variant <= kVariants; ++variant) {
    const auto on = childrenOn(holder, variant);
    ASSERT_EQ(on.size(), 1u) << "frame " << variant;
    EXPECT_EQ(on[0]->name, "head" + std::to_string(variant));
    EXPECT_EQ(on[0]->symbol->className, head(variant));
  }
}

TEST(ButterflyMovieTest, TreeCaterpillarHasNoFifthSegmentAndItsSparkle) {
  const movie::Symbol& worm = symbol(kButterfly.fla("warmPurple_2"));
  EXPECT_EQ(childOf(worm, "nr5"), nullptr);
  EXPECT_TRUE(std::ranges::any_of(worm.children, [](const movie::TimelineChild& c) {
    return c.symbol->className == kButterfly.fla("Symbol2_28");
  }));
}

// A tap anywhere on the caterpillar reaches `over`: it is on top, covers the whole caterpillar and
// lets it be seen.
TEST(ButterflyMovieTest, TreeCaterpillarsTapAreaIsOnTopOfAllOfItAndSeeThrough) {
  const movie::Symbol& worm = symbol(kButterfly.fla("warmPurple_2"));
  for (int frame = 1; frame <= 34; ++frame) {
    const auto on = childrenOn(worm, frame);
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.back()->name, "over") << "frame " << frame;
  }
  const movie::TimelineChild& over = child(kButterfly.fla("warmPurple_2"), "over");
  const movie::Box area = drawnBox(*over.symbol, 1);
  for (int frame = 1; frame <= 34; ++frame) {
    for (const movie::TimelineChild* c : childrenOn(worm, frame)) {
      if (c == &over) continue;
      const movie::Box box = drawnBox(*c->symbol, 1);
      const movie::Placement p = c->placementAt(frame);
      for (Point corner : {Point{box.left, box.top}, Point{box.right, box.top}, Point{box.left, box.bottom},
                           Point{box.right, box.bottom}}) {
        const Point at = toChild(over.placementAt(frame), toParent(p, corner));
        EXPECT_TRUE(at.x >= area.left && at.x <= area.right && at.y >= area.top && at.y <= area.bottom)
            << c->name << " on frame " << frame << " reaches out of the tap area";
      }
    }
  }
  for (const movie::Shape& shape : over.symbol->shapes) {
    ASSERT_TRUE(shape.fill);
    EXPECT_LE(*shape.fill >> 24, 0x20u) << "the tap area hides the caterpillar";
  }
}

// Waiting, the caterpillar stands on the page big enough for a finger; crawling away, it leaves it.
TEST(ButterflyMovieTest, TreeCaterpillarIsBigOnThePageAndCrawlsOffItByTheEndOfOut) {
  const movie::TimelineChild& worm = child(kButterfly.game("ButterflyGame"), "worm");
  const movie::Placement at = worm.placementAt(1);
  const movie::Box box = drawnBox(*worm.symbol, 1);
  EXPECT_GE((box.right - box.left) * at.scaleX, 250);
  const Point topLeft = toParent(at, {box.left, box.top}), bottomRight = toParent(at, {box.right, box.bottom});
  EXPECT_TRUE(kTreePage.holds(topLeft.x, topLeft.y) && kTreePage.holds(bottomRight.x, bottomRight.y));

  const movie::Symbol& clip = *worm.symbol;
  const int out = clip.frameOfLabel("out");
  for (const char* part : {"head", "nr1", "nr2", "nr3", "nr4", "nr6", "nr7"}) {
    const movie::TimelineChild& c = child(clip.className, part);
    const double reach = std::max(-drawnBox(*c.symbol, 1).left, 0.0);
    EXPECT_EQ(c.placementAt(out).x, c.placementAt(1).x) << part << " sets off from where it greeted";
    EXPECT_GT(toParent(at, {c.placementAt(55).x - reach, c.placementAt(55).y}).x, 1212) << part;
  }
}

// ---- the playable caterpillar -------------------------------------------------------------------

// Frame N of a colour-variant clip is variant N: four frames that look different from each other.
TEST(ButterflyMovieTest, ColourVariantClipsDrawTheirFourVariantsDifferently) {
  std::vector<std::string> clips = {kButterfly.player("warmPurplePart1"), kButterfly.player("warmPurplePart2"),
                                    kButterfly.fla("copyLapas_127"), kButterfly.fla("foto1_136"),
                                    kButterfly.fla("Layer1_154")};
  for (const char* name : {"usasRight", "body", "legs", "wingLeft", "wingRight", "usasLeft"})
    clips.push_back(child(kButterfly.fla("buterflyMain_140"), name).symbol->className);
  for (const char* name : {"vokasLeft", "vokasRight", "vokasLeft1", "vokasRight1", "head"})
    clips.push_back(child(kButterfly.fla("headButterfly_152"), name).symbol->className);
  for (const std::string& name : clips) {
    const movie::Symbol& s = symbol(name);
    ASSERT_GE(s.frames, kVariants) << name;
    for (int a = 1; a <= kVariants; ++a)
      for (int b = a + 1; b <= kVariants; ++b)
        EXPECT_NE(colours(s, a), colours(s, b)) << name << " frames " << a << " and " << b;
  }
  std::set<movie::Argb> faces;
  for (int variant = 1; variant <= kVariants; ++variant) {
    const movie::Symbol& h = symbol(head(variant));
    ASSERT_FALSE(h.shapes.empty());
    ASSERT_TRUE(h.shapes.front().fill);
    EXPECT_TRUE(faces.insert(*h.shapes.front().fill).second) << h.className << " has another head's colour";
  }
}

// The ball leads the head in from the left, slowly enough to be followed, to the leaf's lower-left
// edge, where the first press takes over.
TEST(ButterflyMovieTest, EntryPathLeadsTheHeadFromTheLeftToTheLeafsLowerLeftEdge) {
  const movie::TimelineChild& ball = child(kButterfly.player("Pacth2"), "ball");
  ASSERT_EQ(ball.first, 1);
  ASSERT_GE(ball.last, 79);
  std::set<int> keyed;
  for (const movie::Keyframe& k : ball.keys) keyed.insert(k.frame);
  EXPECT_TRUE(keyed.contains(2) && keyed.contains(79));
  EXPECT_GE(keyed.size(), 5u) << "a few points make the curve";

  const movie::Placement start = ball.placementAt(1);
  EXPECT_EQ(ball.placementAt(2), start) << "the run starts where the head was laid out";
  EXPECT_TRUE(kDesignArea.holds(start.x, start.y)) << "the head starts on the screen";
  EXPECT_GE(start.x - 126, kPage.left) << "the tail starts on the page";
  for (int frame = 2; frame < 79; ++frame) {
    const movie::Placement a = ball.placementAt(frame), b = ball.placementAt(frame + 1);
    EXPECT_LT(std::hypot(b.x - a.x, b.y - a.y), kStep) << "frame " << frame;
  }

  const movie::Placement end = ball.placementAt(79);
  const double leafX = child(kButterfly.player("Kirmele"), "maskas").placementAt(1).x;
  double nearest = 1e9, sumX = 0, sumY = 0;
  int pieces = 0;
  for (const movie::TimelineChild* piece : childrenOn(symbol(kButterfly.fla("maskas_125")), 1)) {
    const movie::Placement p = piece->placementAt(1);
    nearest = std::min(nearest, std::hypot(leafX + p.x - end.x, kMaskasY + p.y - end.y));
    sumX += leafX + p.x;
    sumY += kMaskasY + p.y;
    ++pieces;
  }
  EXPECT_GT(nearest, kEatRadius / 2) << "the path ends beside the leaf, not on it";
  EXPECT_LT(nearest, 2 * kEatRadius);
  EXPECT_LT(end.x, sumX / pieces);
  EXPECT_GT(end.y, sumY / pieces);
}

// ---- the leaf -----------------------------------------------------------------------------------

// The code adds the position of `maskas` to each piece's to reach it and cuts each piece's picture
// from the same place in the leaf copy.
TEST(ButterflyMovieTest, LeafLayersStandUnscaledAndUnturnedOnOneFrameOfReference) {
  for (const char* layer : {"maskas", "griauciai", "laspasCopy"}) {
    const movie::TimelineChild& c = child(kButterfly.player("Kirmele"), layer);
    for (const movie::Keyframe& k : c.keys) {
      EXPECT_EQ(k.placement.scaleX, 1) << layer;
      EXPECT_EQ(k.placement.scaleY, 1) << layer;
      EXPECT_EQ(k.placement.rotation, 0) << layer;
    }
  }
  EXPECT_EQ(child(kButterfly.player("Kirmele"), "griauciai").placementAt(1).x,
            child(kButterfly.player("Kirmele"), "maskas").placementAt(1).x)
      << "the veins lie under the pieces";
}

// The leaf copy's mask on a frame: its one child `maske`, a mask layer.
const movie::TimelineChild& copysMask(int frame) {
  const movie::Symbol& copy = symbol(kButterfly.fla("copyLapas_127"));
  const movie::TimelineChild* mask = nullptr;
  for (const movie::TimelineChild* c : childrenOn(copy, frame)) {
    if (c->name != "maske") continue;
    if (mask) throw std::runtime_error("two masks on frame " + std::to_string(frame));
    mask = c;
  }
  if (!mask) throw std::runtime_error("no mask on frame " + std::to_string(frame));
  return *mask;
}
// The leaf picture that the copy's mask masks on a frame.
const movie::TimelineChild& copysLeaf(int frame) {
  const movie::TimelineChild& mask = copysMask(frame);
  if (mask.masks < 0) throw std::runtime_error("the copy's maske masks nothing");
  return symbol(kButterfly.fla("copyLapas_127")).children[size_t(mask.masks)];
}

TEST(ButterflyMovieTest, EveryVariantsLeafIsEightToTwelvePiecesWithinReachThatTileIt) {
  const movie::Symbol& maskas = symbol(kButterfly.fla("maskas_125"));
  const double leafX = child(kButterfly.player("Kirmele"), "maskas").placementAt(1).x;
  for (int variant = 1; variant <= kVariants; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    std::vector<Point> pieces;
    for (const movie::TimelineChild* c : childrenOn(maskas, variant)) {
      ASSERT_EQ(c->symbol->className, kButterfly.player("HittBubble"));
      const movie::Placement p = c->placementAt(variant);
      EXPECT_EQ(p.scaleX, 1);
      EXPECT_EQ(p.scaleY, 1);
      EXPECT_EQ(p.rotation, 0);
      pieces.push_back({p.x, p.y});
    }
    EXPECT_GE(pieces.size(), 8u);
    EXPECT_LE(pieces.size(), 12u);
    for (const Point& piece : pieces) {
      // on the screen, picture and all, once the leaf has landed
      EXPECT_TRUE(kDesignArea.holds(leafX + piece.x - 31, kMaskasY + piece.y - 31) &&
                  kDesignArea.holds(leafX + piece.x + 31, kMaskasY + piece.y + 31))
          << piece.x << "," << piece.y;
      double nearest = 1e9;
      for (const Point& other : pieces)
        if (&other != &piece) nearest = std::min(nearest, std::hypot(other.x - piece.x, other.y - piece.y));
      EXPECT_GE(nearest, 40) << "pieces too close at " << piece.x << "," << piece.y;
      EXPECT_LE(nearest, 2 * kPieceHalf * 10 / 9) << "a gap in the leaf at " << piece.x << "," << piece.y;
      // the piece's square of the leaf copy shows leaf
      int leaf = 0, samples = 0;
      for (double dx = -kPieceHalf + 3.5; dx < kPieceHalf; dx += 7)
        for (double dy = -kPieceHalf + 3.5; dy < kPieceHalf; dy += 7, ++samples)
          leaf += draws(*copysLeaf(variant).symbol, 1, {piece.x + dx, piece.y + dy});
      EXPECT_GE(leaf * 4, samples) << "little leaf under the piece at " << piece.x << "," << piece.y;
    }
  }
}

// The code moves the copy's mask onto each piece and turns it at random before it cuts the piece's
// picture: on every colour's frame a mask layer masks the copy's leaf, which stands where the
// pieces' positions are read, and the mask is one round bite with a scalloped edge about its middle,
// whole within a picture's square at any turn.
TEST(ButterflyMovieTest, LeafCopysMaskIsOneRoundScallopedBiteOverTheCopysLeafOnEveryFrame) {
  const movie::Symbol* bite = nullptr;
  for (int variant = 1; variant <= kVariants; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    const movie::TimelineChild& mask = copysMask(variant);
    ASSERT_GE(mask.masks, 0) << "maske is not a mask layer";
    const movie::TimelineChild& leaf = copysLeaf(variant);
    EXPECT_TRUE(leaf.onFrame(variant));
    EXPECT_LT(leaf.masks, 0);
    EXPECT_EQ(leaf.placementAt(variant), movie::Placement{}) << "the copy's leaf stands on the copy's origin";
    EXPECT_FALSE(drawnBox(*leaf.symbol, 1, true).empty());
    EXPECT_TRUE(mask.symbol == bite || !bite) << "one bite for every colour";
    bite = mask.symbol;
  }
  ASSERT_TRUE(bite);
  ASSERT_FALSE(bite->shapes.empty());
  for (const movie::Shape& shape : bite->shapes) {
    EXPECT_TRUE(shape.fill) << "a mask masks with its fills";
    EXPECT_FALSE(shape.stroke) << "a mask's outline does not mask";
  }
  const butterfly_test::Reach reach(*bite);
  ASSERT_TRUE(reach.starShaped()) << "the mask is not a round shape about its middle";
  EXPECT_LE(reach.most(), kPieceHalf - 0.25) << "a picture's square does not hold the mask at every turn";
  EXPECT_GE(reach.least(), 0.8 * kPieceHalf) << "the bite is smaller than a piece";
  EXPECT_GE(reach.most() - reach.least(), 2) << "the bite's edge is not scalloped";
}

// Whatever turn the pieces' pictures are cut at, they and the skeleton under them show the whole leaf
// until it is eaten: every point of the leaf is drawn by the skeleton, or by a piece's picture within
// the mask's least reach from its middle. Where a piece is eaten, the skeleton leaves a round bite
// open (its veins aside).
TEST(ButterflyMovieTest, LeafIsWholeAtAnyTurnOfTheMaskAndBittenWhereAPieceIsEaten) {
  const movie::TimelineChild& maskas = child(kButterfly.player("Kirmele"), "maskas");
  const movie::TimelineChild& griauciai = child(kButterfly.player("Kirmele"), "griauciai");
  const butterfly_test::Reach reach(*copysMask(1).symbol);
  const double sure = kPictureScale * (reach.least() - 0.5);  // the reach of a picture at every turn
  const double shownHalf = kPieceHalf * kPictureScale;
  for (int variant = 1; variant <= kVariants; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    const movie::Symbol& leaf = *copysLeaf(variant).symbol;
    std::vector<Point> pieces;
    for (const movie::TimelineChild* c : childrenOn(symbol(kButterfly.fla("maskas_125")), variant))
      pieces.push_back({c->placementAt(variant).x, c->placementAt(variant).y});
    ASSERT_FALSE(pieces.empty());
    const movie::TimelineChild* skeleton = nullptr;
    for (const movie::TimelineChild* c : childrenOn(*griauciai.symbol, variant))
      if (c->name == "grc") skeleton = c;
    ASSERT_TRUE(skeleton);
    // A point of the pieces' layer: whether the skeleton under it draws it.
    const auto skeletonDraws = [&](Point p) {
      const Point inKirmele{maskas.placementAt(1).x + p.x, kMaskasY + p.y};
      const Point inGriauciai{inKirmele.x - griauciai.placementAt(1).x, inKirmele.y - kGriauciaiY};
      return draws(*skeleton->symbol, 1, toChild(skeleton->placementAt(variant), inGriauciai));
    };
    // Whether a piece's whole picture (no mask) shows leaf at the point: its square of the copy, 10/9 as large.
    const auto pictureDraws = [&](Point piece, Point p) {
      const Point corner{piece.x - kPieceHalf, piece.y - kPieceHalf};
      if (p.x < corner.x || p.y < corner.y || p.x > corner.x + 2 * shownHalf || p.y > corner.y + 2 * shownHalf)
        return false;
      return draws(leaf, 1, {corner.x + (p.x - corner.x) / kPictureScale, corner.y + (p.y - corner.y) / kPictureScale});
    };
    const auto middle = [&](Point piece) {  // where the mask's middle shows
      return Point{piece.x - kPieceHalf + kPieceHalf * kPictureScale,
                   piece.y - kPieceHalf + kPieceHalf * kPictureScale};
    };
    int leafPoints = 0, gaps = 0;
    std::string firstGap;
    for (double y = 200; y <= 410; y += 2.5) {
      for (double x = -130; x <= 130; x += 2.5) {
        const Point p{x, y};
        bool onLeaf = false, shown = skeletonDraws(p);
        for (const Point& piece : pieces) {
          if (!pictureDraws(piece, p)) continue;
          onLeaf = true;
          shown |= std::hypot(p.x - middle(piece).x, p.y - middle(piece).y) <= sure;
        }
        if (!onLeaf) continue;
        ++leafPoints;
        if (!shown && gaps++ == 0) firstGap = std::to_string(x) + "," + std::to_string(y);
      }
    }
    EXPECT_GT(leafPoints, 3000);
    EXPECT_EQ(gaps, 0) << "a gap in the leaf at " << firstGap;
    for (const Point& piece : pieces) {
      int inBite = 0, drawn = 0;
      for (double dy = -sure / 2; dy <= sure / 2; dy += 1.5) {
        for (double dx = -sure / 2; dx <= sure / 2; dx += 1.5) {
          const Point p{middle(piece).x + dx, middle(piece).y + dy};
          if (std::hypot(dx, dy) > sure / 2 || !pictureDraws(piece, p)) continue;
          ++inBite;
          drawn += skeletonDraws(p);
        }
      }
      EXPECT_LE(drawn * 2, inBite) << "no bite under the piece at " << piece.x << "," << piece.y;
    }
  }
}

TEST(ButterflyMovieTest, LeafPieceHoldsOnlyThePlaceholderThatItsPictureReplaces) {
  const movie::Symbol& piece = symbol(kButterfly.player("HittBubble"));
  EXPECT_TRUE(piece.shapes.empty());
  ASSERT_EQ(piece.children.size(), 1u);
  EXPECT_FALSE(drawnBox(*piece.children[0].symbol, 1).empty());
}

// ---- what the play shows ------------------------------------------------------------------------

// The backdrop the play fades in is its scene's backmost child (the rules of every movie have it cover
// the page, so that a press anywhere on the page lands on it).
TEST(ButterflyMovieTest, BackdropIsBehindEverything) {
  const movie::Symbol& kirmele = symbol(kButterfly.player("Kirmele"));
  ASSERT_FALSE(kirmele.children.empty());
  EXPECT_EQ(kirmele.children.front().name, "blurr");
}

// The code stretches the line by its width from the head to the finger.
TEST(ButterflyMovieTest, GuideLineIsAThinBarFromItsOriginAlongX) {
  const movie::Box bar = drawnBox(*child(kButterfly.player("Kirmele"), "line").symbol, 1);
  EXPECT_NEAR(bar.left, 0, 0.5);
  EXPECT_GT(bar.right, 50);
  EXPECT_LT(bar.top, 0);
  EXPECT_GT(bar.bottom, 0);
  EXPECT_LE(bar.bottom - bar.top, 12);
}

// At rest the photo neither shows nor takes presses; its flash covers the page, its photo follows.
TEST(ButterflyMovieTest, PhotoRestsEmptyThenFlashesOverThePageAndShowsThePicture) {
  const movie::TimelineChild& shot = child(kButterfly.player("Kirmele"), "finalShot");
  const movie::Symbol& photo = *shot.symbol;
  EXPECT_TRUE(photo.shapesOn(1).empty());
  EXPECT_TRUE(childrenOn(photo, 1).empty());
  for (int frame = 2; frame <= 6; ++frame) {
    for (Point corner : {Point{kPage.left, kPage.top}, Point{kPage.right, kPage.bottom}})
      EXPECT_TRUE(draws(photo, frame, toChild(shot.placementAt(1), corner))) << "frame " << frame;
  }
  const movie::TimelineChild& foto = child(photo.className, "foto");
  EXPECT_TRUE(foto.onFrame(7) && foto.onFrame(photo.frames));
  const movie::Box picture = drawnBox(photo, 20);
  for (Point corner : {Point{picture.left, picture.top}, Point{picture.right, picture.bottom}}) {
    const Point at = toParent(shot.placementAt(1), corner);
    EXPECT_TRUE(kDesignArea.holds(at.x, at.y)) << at.x << "," << at.y;
  }
}

// Lined up under the head at (455, 185), 28 apart, the caterpillar is inside the spun cocoon; burst,
// the cocoon leaves nothing behind.
TEST(ButterflyMovieTest, SpunCocoonHidesTheLinedUpCaterpillarAndBurstsToNothing) {
  const movie::TimelineChild& holder = child(kButterfly.player("Kokonas"), "kokonas");
  const movie::TimelineChild& ani = child(holder.symbol->className, "ani");
  ASSERT_EQ(ani.symbol->className, kButterfly.fla("cocoonTest_186"));
  const double scales[] = {1, 1, 1, 0.9, 0.8, 0.6, 0.4};
  for (int i = 0; i < 7; ++i) {
    const double r = i == 0 ? 0.9 * 26 : 20 * scales[i];  // the head, then each segment
    for (double dx : {-r, 0.0, r}) {
      for (double dy : {-r, 0.0, r}) {
        if (dx != 0 && dy != 0) continue;
        const Point inKokonas{455 - kKokonasX + dx, 185 + 28 * i - kKokonasY + dy};
        const Point inAni = toChild(ani.placementAt(1), toChild(holder.placementAt(1), inKokonas));
        EXPECT_TRUE(draws(*ani.symbol, 100, inAni, true)) << "piece " << i << " shows at " << dx << "," << dy;
      }
    }
  }
  EXPECT_TRUE(ani.symbol->shapesOn(ani.symbol->frames).empty());
  EXPECT_TRUE(childrenOn(*ani.symbol, ani.symbol->frames).empty());
  EXPECT_EQ(child(kButterfly.player("Kokonas"), "vejas").placementAt(1).alpha, 1);
}

// Waiting and flying, the butterfly stays on the screen and big enough for a finger, and its loops
// join up.
TEST(ButterflyMovieTest, ButterflyFliesOnTheScreenBigEnoughToTapAndLoopsSmoothly) {
  const movie::Symbol& butterfly = symbol(kButterfly.player("Drugelis"));
  const movie::TimelineChild& drg = child(butterfly.className, "drg");
  const movie::Box body = drawnBox(*drg.symbol, 1);
  EXPECT_GE(body.right - body.left, 180);
  EXPECT_GE(body.bottom - body.top, 120);
  for (int frame = butterfly.frameOfLabel("fly"); frame <= butterfly.frames; ++frame) {
    const movie::Placement p = drg.placementAt(frame);
    EXPECT_TRUE(kFlight.holds(kDrugelisX + p.x, kDrugelisY + p.y)) << "frame " << frame;
    EXPECT_GE(std::min(p.scaleX, p.scaleY), 0.8) << "frame " << frame;
    EXPECT_GT(p.alpha, 0.99) << "frame " << frame;
  }
  EXPECT_EQ(drg.placementAt(75), drg.placementAt(butterfly.frameOfLabel("fly")));
  EXPECT_EQ(drg.placementAt(295), drg.placementAt(butterfly.frameOfLabel("repeat")));
  EXPECT_EQ(drg.placementAt(butterfly.frameOfLabel("click")), drg.placementAt(75)) << "the tap lifts off smoothly";

  // the wings flap in both loops of the body, which join up too
  const movie::Symbol& main = *drg.symbol;
  for (const char* wing : {"wingLeft", "wingRight"}) {
    const movie::TimelineChild& w = child(main.className, wing);
    for (auto [first, last] : {std::pair{main.frameOfLabel("again"), 75}, std::pair{main.frameOfLabel("fly"), 137}}) {
      double narrowest = 1, widest = 0;
      for (int frame = first; frame <= last; ++frame) {
        narrowest = std::min(narrowest, std::abs(w.placementAt(frame).scaleX));
        widest = std::max(widest, std::abs(w.placementAt(frame).scaleX));
      }
      EXPECT_LT(narrowest, 0.6) << wing << " " << first;
      EXPECT_GT(widest, 0.95) << wing << " " << first;
      EXPECT_EQ(w.placementAt(last), w.placementAt(first)) << wing << " " << first;
    }
  }
}

TEST(ButterflyMovieTest, LightBurstPlaysTheFourLightAnimationsThatFadeOut) {
  const movie::Symbol& burst = symbol(kButterfly.player("EndLights"));
  for (const char* light : {"lights1Anime_177", "lights2Anime_181", "lights3Anime_175", "lights4Anime_179"}) {
    const auto placed = std::ranges::find_if(
        burst.children, [&](const movie::TimelineChild& c) { return c.symbol->className == kButterfly.fla(light); });
    ASSERT_NE(placed, burst.children.end()) << light;
    const movie::Symbol& anime = *placed->symbol;
    EXPECT_LE(placed->first + anime.frames - 1, burst.frames) << light << " ends before the burst leaves";
    EXPECT_FALSE(childrenOn(anime, 1).empty()) << light;
    for (const movie::TimelineChild* c : childrenOn(anime, anime.frames))
      EXPECT_EQ(c->placementAt(anime.frames).alpha, 0) << light << " still shows when it stops";
  }
}

}  // namespace
