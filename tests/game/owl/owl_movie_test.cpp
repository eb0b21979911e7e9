// The owl game's symbols in the shipped movie: what its code and its clips' scripts reach in their
// art, and the places, sizes and timings the play relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
using vantor_test::seen;
using vantor_test::toChild;
using vantor_test::toParent;

const vantor_test::GameNames kOwl("owl");

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }

const movie::TimelineChild& child(const movie::Symbol& owner, std::string_view name) {
  const movie::TimelineChild* c = childOf(owner, name);
  if (!c) throw std::runtime_error(owner.className + " has no child " + std::string(name));
  return *c;
}
const movie::TimelineChild& child(std::string_view owner, std::string_view name) { return child(symbol(owner), name); }

// The shell stands at the origin of its 1212 x 767 tree page, and the night scene at the shell's
// origin, so both share the page's space: every screen shows at least the view; the dark layer
// must reach past the page on every side.
constexpr Area kPage{0, 0, 1212, 767};
constexpr Area kView{94, 43, 1118, 725};
constexpr Area kDark{-50, -50, 1262, 817};
constexpr Point kCenterPoint{570, 344};  // where a caught animal waits
constexpr Point kSpotStart{440, 320};    // where the spot lights up when the eyes open
constexpr Point kSpotParked{-250.1, 542.15};  // where a catch parks it
constexpr double kSpotScale = 1.35;            // how large it grows when the eyes open
constexpr const char* kLitForest = "sviesa";   // the forest lit under the spot, which the spot masks
constexpr double kPanelDown = 817, kPanelUp = 591;
constexpr double kYoyoScale = 1.2;  // how much a waiting animal swells

// The puzzle as the night scene sets it up: each slot's animal, where the animal snaps to (from the
// panel's position), and the scale and turn it takes there.
struct Piece {
  const char* slot;
  const char* animal;
  double destx, desty, destscale, destrot;
};
constexpr Piece kPuzzle[] = {
    {"animal1", "siksnosparnis", 62, 82, 0.62, 180}, {"animal2", "driezas", 668, 70, 0.93, 5.3506},
    {"animal3", "drugelis", 542, 54, 0.56, -17},     {"animal4", "ziogas", 372, 49, 1.06, -12.4},
    {"animal5", "meskenas", 224, 70, 0.42, 32.7},    {"animal6", "paukstis", -94, 52, 0.99, 0.9},
    {"animal7", "peliukas", 778, 58, 0.67, 3.227},
};

// The clip the catching code makes for each animal, and the pose it stops it on (frame 1 without a
// label); the hint arrow is hidden on a caught lizard.
struct Caught {
  std::string className;
  const char* pose;
};
const std::map<std::string, Caught, std::less<>>& caughtClips() {
  static const std::map<std::string, Caught, std::less<>> clips = {
      {"driezas", {"driezasInside", nullptr}},   {"drugelis", {"drugelisInside", nullptr}},
      {"meskenas", {"meskenasInside", "end"}},   {"siksnosparnis", {"sisknosparnisInside", "on"}},
      {"paukstis", {"paukstisInside", nullptr}}, {"peliukas", {"peliukasInside", "on"}},
      {"ziogas", {"ziogasInside", "on"}},
  };
  return clips;
}

// ---- boxes --------------------------------------------------------------------------------------

movie::Box placed(const movie::Placement& p, const movie::Box& b) {
  movie::Box out{1e9, 1e9, -1e9, -1e9};
  for (Point corner :
       {Point{b.left, b.top}, Point{b.right, b.top}, Point{b.left, b.bottom}, Point{b.right, b.bottom}}) {
    const Point q = toParent(p, corner);
    out = {std::min(out.left, q.x), std::min(out.top, q.y), std::max(out.right, q.x), std::max(out.bottom, q.y)};
  }
  return out;
}

movie::Box unite(const movie::Box& a, const movie::Box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What a symbol visibly draws on a frame (children as on their first frame, those named in
// `leftOut` left out), without its see-through shapes and children.
movie::Box shownBox(const movie::Symbol& s, int frame, const std::set<std::string, std::less<>>& leftOut = {}) {
  movie::Box box{1e9, 1e9, -1e9, -1e9};
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (seen(*shape)) box = unite(box, shape->bounds);
  for (const movie::TimelineChild* c : childrenOn(s, frame)) {
    if (leftOut.contains(c->name) || c->placementAt(frame).alpha <= 0) continue;
    const movie::Box inner = shownBox(*c->symbol, 1);
    if (!inner.empty()) box = unite(box, placed(c->placementAt(frame), inner));
  }
  return box;
}

bool near(const movie::Box& a, const movie::Box& b, double by) {
  return std::abs(a.left - b.left) <= by && std::abs(a.top - b.top) <= by && std::abs(a.right - b.right) <= by &&
         std::abs(a.bottom - b.bottom) <= by;
}

std::string text(const movie::Box& b) {
  return "(" + std::to_string(int(b.left)) + "," + std::to_string(int(b.top)) + ")-(" + std::to_string(int(b.right)) +
         "," + std::to_string(int(b.bottom)) + ")";
}

int poseFrame(const Caught& c) { return c.pose ? symbol(c.className).frameOfLabel(c.pose) : 1; }

// A caught animal as the puzzle lays it out, in its own space.
movie::Box caughtBox(std::string_view animal) {
  const Caught& c = caughtClips().find(animal)->second;
  return shownBox(symbol(c.className), poseFrame(c), {"arrow"});
}

double luminance(movie::Argb c) { return 0.299 * ((c >> 16) & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * (c & 255); }

// ---- what the code and the scripts name ---------------------------------------------------------

TEST(OwlMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  const std::vector<ArtContract> contracts = {
      {.className = kOwl.game("OwlGame"),
       .children = {{"bigOwl", kOwl.fla("owl_5")},
                    {"saule", kOwl.fla("owlSunHide_2")},
                    {"finalShot", kOwl.fla("photoFinal_26")}}},
      {.className = kOwl.fla("owl_5"), .frames = 223, .labels = {{"click", 100, 155}}},
      {.className = kOwl.fla("owlSunHide_2"), .frames = 31},
      {.className = kOwl.fla("photoFinal_26"), .frames = 118},
      {.className = kOwl.player("NightVision"),
       .children = {{"maske", ""},
                    {"blackScreen", ""},
                    {"eyes", ""},
                    {"light", ""},
                    {"owl", ""},
                    {"owlBurna", ""},
                    {"panel", ""},
                    {"driezas", kOwl.fla("driezas_84")},
                    {"drugelis", kOwl.fla("butterfly_85")},
                    {"ziogas", kOwl.fla("owlZiogas1_138")},
                    {"siksnosparnis", "sisknosparnisInside"},
                    {"meskenas", ""},
                    {"peliukas", ""},
                    {"paukstis", ""}}},
      {.className = child(kOwl.player("NightVision"), "owl").symbol->className,
       .labels = {{"eyes", 2, 1000}, {"happy", 2, 1000}}},
      {.className = child(kOwl.player("NightVision"), "owlBurna").symbol->className, .labels = {{"happy", 2, 1000}}},
      {.className = child(kOwl.player("NightVision"), "panel").symbol->className,
       .children = {{"animal1", ""},
                    {"animal2", ""},
                    {"animal3", ""},
                    {"animal4", ""},
                    {"animal5", ""},
                    {"animal6", ""},
                    {"animal7", ""}}},
      {.className = child(kOwl.player("NightVision"), "meskenas").symbol->className,
       .children = {{"animal", "meskenasInside"}}},
      {.className = child(kOwl.player("NightVision"), "peliukas").symbol->className,
       .children = {{"animal", "peliukasInside"}}},
      {.className = child(kOwl.player("NightVision"), "paukstis").symbol->className,
       .children = {{"animal", kOwl.fla("owlBirdFly_83")}}},
      // the walks
      {.className = kOwl.fla("driezas_84"), .frames = 213, .children = {{"animal", "driezasInside"}}},
      {.className = kOwl.fla("butterfly_85"), .frames = 240, .children = {{"animal", "drugelisInside"}}},
      {.className = kOwl.fla("owlZiogas1_138"),
       .frames = 436,
       .labels = {{"socond", 221, 226}},
       .children = {{"animal", "ziogasInside"}}},
      {.className = kOwl.fla("owlBirdFly_83"),
       .frames = 496,
       .labels = {{"socond", 229, 290}},
       .children = {{"animal", "paukstisInside"}}},
      {.className = "meskenasInside",
       .frames = 362,
       .labels = {{"socond", 179, 361}, {"on", 1, 100000}, {"end", 1, 100000}},
       .children = {{"destp", ""}}},
      {.className = "peliukasInside",
       .frames = 124,
       .labels = {{"on", 1, 100000}},
       .children = {{"akis1", ""}, {"akis2", ""}, {"mouth", kOwl.fla("peleMouth_94")}}},
      {.className = "sisknosparnisInside",
       .frames = 232,
       .labels = {{"socond", 121, 231}, {"on", 1, 100000}},
       .children = {{"head", ""}, {"destp", ""}}},
      // the poses and parts
      {.className = "driezasInside",
       .children = {{"body", ""}, {"head", ""}, {"hands", kOwl.fla("owlDriezasHands_39")}, {"arrow", ""}}},
      {.className = child("driezasInside", "head").symbol->className, .children = {{"h1", ""}}},
      {.className = child(child("driezasInside", "head").symbol->className, "h1").symbol->className,
       .children = {{"e1", ""}, {"e2", ""}}},
      {.className = kOwl.fla("owlDriezasHands_39"), .frames = 21, .labels = {{"go", 2, 20}, {"repeat", 2, 20}}},
      {.className = "drugelisInside",
       .frames = 113,
       .labels = {{"stop", 49, 112}},
       .children = {{"e1", ""}, {"e2", ""}}},
      {.className = "ziogasInside",
       .frames = 81,
       .labels = {{"sit", 2, 12}, {"prejump", 13, 40}, {"jump", 41, 71}, {"on", 72, 81}},
       .children = {{"e1", ""}, {"wing", ""}, {"wing2", kOwl.fla("ziogasSparnas2_140")}}},
      {.className = kOwl.fla("ziogasSparnas2_140"), .frames = 5},
      {.className = kOwl.fla("peleMouth_94"), .frames = 88, .labels = {{"ziovauja", 2, 60}, {"smile", 61, 88}}},
      {.className = "paukstisInside",
       .frames = 13,
       .labels = {{"jump", 2, 12}},
       .children = {{"wing1", ""}, {"wing2", ""}, {"head", kOwl.fla("owlBirdHead_66")}}},
      {.className = kOwl.fla("owlBirdHead_66"), .frames = 150, .labels = {{"move", 1, 149}}, .children = {{"e1", ""}}},
      {.className = child("sisknosparnisInside", "head").symbol->className, .children = {{"e1", ""}, {"e2", ""}}},
      {.className = "pop", .frames = 43},
  };
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract));
}

// The code makes these classes, binds its fields to them or runs their frame scripts: a sprite
// where it takes one, a clip everywhere else; and the movie holds only the game's classes.
TEST(OwlMovieTest, ClassesAreWhatTheCodeTakesThemFor) {
  for (const std::string& sprite : {kOwl.game("OwlGame"), kOwl.player("NightVision")})
    EXPECT_EQ(symbol(sprite).base, movie::Base::Sprite) << sprite;
  EXPECT_EQ(child(kOwl.player("NightVision"), "maske").symbol->base, movie::Base::Sprite);
  std::vector<std::string> clips = {"driezasInside",  "drugelisInside", "ziogasInside",       "meskenasInside",
                                    "peliukasInside", "paukstisInside", "sisknosparnisInside"};
  for (const char* name :
       {"owl_5",           "owlSunHide_2",    "photoFinal_26",      "driezas_84",         "butterfly_85",
        "owlZiogas1_138",  "owlBirdFly_83",   "owlDriezasHands_39", "ziogasSparnas2_140", "peleMouth_94",
        "owlBirdHead_66",  "akyscopy4_76",    "eyeLightss_77",      "Symbol2_79",         "owl_snapas_156",
        "Symbol3_158",     "Symbol4copy_160", "lights1Anime_171",   "lights2Anime_175",   "lights3Anime_169",
        "lights4Anime_173"})
    clips.push_back(kOwl.fla(name));
  for (const std::string& clip : clips) {
    EXPECT_EQ(symbol(clip).base, movie::Base::MovieClip) << clip;
    EXPECT_EQ(symbol(clip).file, "owl_minigame.json") << clip;
  }
  EXPECT_EQ(symbol("pop").base, movie::Base::MovieClip);
  EXPECT_EQ(symbol("pop").file, "spider_minigame.json") << "the burst belongs to the spider's movie";

  int symbols = 0;
  for (const auto& [name, s] : mainMovie()->symbols()) {
    if (s.file != "owl_minigame.json") continue;
    ++symbols;
    EXPECT_TRUE(name.starts_with(kOwl.game("")) || name.starts_with(kOwl.fla("")) || name.ends_with("Inside")) << name;
  }
  EXPECT_GT(symbols, 50);
}

// The code reaches the named children at any frame its clips are on.
TEST(OwlMovieTest, NamedChildrenAreOnEveryFrameOfTheirClip) {
  for (const auto& [name, s] : mainMovie()->symbols()) {
    if (s.file != "owl_minigame.json") continue;
    for (const movie::TimelineChild& c : s.children) {
      if (c.name.empty()) continue;
      EXPECT_TRUE(c.first == 1 && c.last == s.frames)
          << name << "." << c.name << " is on frames " << c.first << "-" << c.last << " of " << s.frames;
    }
  }
}

// Clips whose only scripts stop them: each lasts to its last stop, is placed in the art, and every
// label it carries leads to a stop when played from.
TEST(OwlMovieTest, StopOnlyClipsLastToTheirStopsAreInTheArtAndTheirLabelsRunIntoAStop) {
  const std::map<std::string, std::vector<int>> stops = {
      {"akyscopy4_76", {1, 13}},  {"eyeLightss_77", {1, 10}},   {"Symbol2_79", {1, 25}},    {"owl_snapas_156", {6, 41}},
      {"Symbol3_158", {1}},       {"Symbol4copy_160", {1, 10}}, {"lights1Anime_171", {35}}, {"lights2Anime_175", {22}},
      {"lights3Anime_169", {30}}, {"lights4Anime_173", {25}},
  };
  std::set<std::string> placed;
  for (const auto& [name, s] : mainMovie()->symbols())
    if (s.file == "owl_minigame.json")
      for (const movie::TimelineChild& c : s.children) placed.insert(c.symbol->className);
  for (const auto& [name, frames] : stops) {
    const movie::Symbol& clip = symbol(kOwl.fla(name));
    EXPECT_GE(clip.frames, frames.back()) << name;
    EXPECT_TRUE(placed.contains(clip.className)) << name << " is not placed";
    for (const auto& [label, frame] : clip.labels) {
      EXPECT_TRUE(std::ranges::any_of(frames, [f = frame](int stop) { return stop > f; }))
          << name << " plays on from \"" << label << "\" without stopping";
      EXPECT_EQ(std::ranges::count(frames, frame), 0) << name << " stops on \"" << label << "\" at once";
    }
  }
  // the lights of the photo burst and are gone by the time they stop
  for (const char* light : {"lights1Anime_171", "lights2Anime_175", "lights3Anime_169", "lights4Anime_173"}) {
    const movie::Symbol& anime = symbol(kOwl.fla(light));
    EXPECT_FALSE(childrenOn(anime, 1).empty()) << light;
    for (const movie::TimelineChild* c : childrenOn(anime, anime.frames))
      EXPECT_EQ(c->placementAt(anime.frames).alpha, 0) << light << " still shows when it stops";
  }
}

// ---- the owl on its tree ------------------------------------------------------------------------

// Waiting, the owl sits on the page big enough for a finger, and a see-through tap area on top of
// its drawing takes a press anywhere on it.
TEST(OwlMovieTest, BigOwlSitsOnThePageBigEnoughToTapAndItsTapAreaCoversIt) {
  const movie::TimelineChild& bigOwl = child(kOwl.game("OwlGame"), "bigOwl");
  const movie::Symbol& owl = *bigOwl.symbol;
  const movie::Box body = shownBox(owl, 1);
  EXPECT_GE(body.right - body.left, 150);
  EXPECT_GE(body.bottom - body.top, 200);
  EXPECT_TRUE(kView.holds(placed(bigOwl.placementAt(1), body))) << text(placed(bigOwl.placementAt(1), body));

  movie::Box tapArea{1e9, 1e9, -1e9, -1e9};
  for (const movie::Shape& shape : owl.shapes) {
    ASSERT_TRUE(shape.fill);
    EXPECT_LE(*shape.fill >> 24, 0x20u) << "the tap area hides the owl";
    tapArea = unite(tapArea, shape.bounds);
  }
  for (int frame = 1; frame < owl.frameOfLabel("click"); ++frame) {
    const movie::Box drawn = shownBox(owl, frame);
    EXPECT_TRUE((Area{tapArea.left, tapArea.top, tapArea.right, tapArea.bottom}.holds(drawn)))
        << "frame " << frame << ": " << text(drawn) << " reaches out of the tap area " << text(tapArea);
  }
}

// Frames 2-94 loop back on themselves, and the jump from "click" lifts the owl off its branch, stays
// on the page and is over, the owl back where it sat, by the stop that ends it; on the way it passes
// just one of the two frames that announce its end.
TEST(OwlMovieTest, BigOwlIdlesInALoopAndItsJumpEndsBackOnTheBranch) {
  const movie::TimelineChild& bigOwl = child(kOwl.game("OwlGame"), "bigOwl");
  const movie::Symbol& owl = *bigOwl.symbol;
  const int click = owl.frameOfLabel("click");
  const int end = 172;  // the first stop after the jump
  EXPECT_EQ(int(click <= 99 && 99 <= end) + int(click <= 155 && 155 <= end), 1);
  for (const movie::TimelineChild& c : owl.children) {
    SCOPED_TRACE(c.symbol->className);
    EXPECT_EQ(c.placementAt(2), c.placementAt(1)) << "the idle loop starts from the resting owl";
    EXPECT_EQ(c.placementAt(94), c.placementAt(2)) << "the idle loop joins up";
    EXPECT_EQ(c.placementAt(click), c.placementAt(1)) << "the jump sets off from the resting owl";
    for (int frame : {end, 184, 223}) EXPECT_EQ(c.placementAt(frame), c.placementAt(1)) << "frame " << frame;
  }
  double highest = 0;
  for (int frame = click; frame <= end; ++frame) {
    const movie::Box drawn = placed(bigOwl.placementAt(1), shownBox(owl, frame));
    EXPECT_TRUE(kPage.holds(drawn)) << "frame " << frame << ": " << text(drawn);
    highest = std::max(highest, shownBox(owl, 1).top - shownBox(owl, frame).top);
  }
  EXPECT_GT(highest, 80) << "the owl hardly leaves its branch";
}

// The sun shines on the page and, played from frame 2, sets until nothing of it shows.
TEST(OwlMovieTest, SunShinesOnThePageAndSetsOutOfSightByItsStop) {
  const movie::TimelineChild& saule = child(kOwl.game("OwlGame"), "saule");
  const movie::Symbol& sun = *saule.symbol;
  EXPECT_TRUE(kView.holds(placed(saule.placementAt(1), shownBox(sun, 1))));
  EXPECT_TRUE(draws(sun, 1, {0, 0}, true));
  for (const movie::TimelineChild& c : sun.children) EXPECT_EQ(c.placementAt(2), c.placementAt(1));
  for (const movie::TimelineChild* c : childrenOn(sun, 31)) EXPECT_EQ(c->placementAt(31).alpha, 0);
  EXPECT_TRUE(sun.shapesOn(31).empty());
}

// At rest the photo neither shows nor takes presses; played, it covers the night scene from its
// first frame on, and its picture follows on the screen.
TEST(OwlMovieTest, PhotoRestsEmptyThenCoversTheSceneAndShowsThePicture) {
  const movie::TimelineChild& shot = child(kOwl.game("OwlGame"), "finalShot");
  const movie::Symbol& photo = *shot.symbol;
  EXPECT_TRUE(photo.shapesOn(1).empty());
  EXPECT_TRUE(childrenOn(photo, 1).empty());
  for (int frame = 2; frame <= photo.frames; ++frame) {
    for (double x = kDark.left; x <= kDark.right; x += (kDark.right - kDark.left) / 12)
      for (double y = kDark.top; y <= kDark.bottom; y += (kDark.bottom - kDark.top) / 8)
        EXPECT_TRUE(draws(photo, frame, {x - shot.placementAt(1).x, y - shot.placementAt(1).y}, true))
            << "frame " << frame << " at " << x << "," << y;
  }
  for (int frame = 14; frame <= photo.frames; ++frame) {
    movie::Box picture{1e9, 1e9, -1e9, -1e9};
    for (const movie::TimelineChild* c : childrenOn(photo, frame))
      if (c->symbol->frames == 1) picture = unite(picture, placed(c->placementAt(frame), shownBox(*c->symbol, 1)));
    ASSERT_FALSE(picture.empty()) << "frame " << frame;
    EXPECT_TRUE(kView.holds(placed(shot.placementAt(1), picture))) << "frame " << frame << ": " << text(picture);
  }
}

// ---- the night scene ----------------------------------------------------------------------------

// The dark layer lies at the back and covers the whole scene; the animals and the panel come after
// the dark, the spot, the beam and the night owl, so touches reach them.
TEST(OwlMovieTest, DarkCoversTheSceneAndWhatTheChildTouchesIsDrawnAboveTheNight) {
  const movie::Symbol& scene = symbol(kOwl.player("NightVision"));
  ASSERT_FALSE(scene.children.empty());
  const movie::TimelineChild& dark = scene.children.front();
  EXPECT_EQ(dark.name, "blackScreen");
  for (double x = kDark.left; x <= kDark.right; x += (kDark.right - kDark.left) / 24)
    for (double y = kDark.top; y <= kDark.bottom; y += (kDark.bottom - kDark.top) / 16)
      EXPECT_TRUE(draws(*dark.symbol, 1, {x - dark.placementAt(1).x, y - dark.placementAt(1).y}, true))
          << x << "," << y;

  std::map<std::string, size_t> order;
  for (size_t i = 0; i < scene.children.size(); ++i) order[scene.children[i].name] = i;
  for (const char* touched :
       {"driezas", "drugelis", "meskenas", "ziogas", "siksnosparnis", "peliukas", "paukstis", "panel"})
    for (const char* night : {"blackScreen", kLitForest, "maske", "light", "owl", "owlBurna", "eyes"})
      EXPECT_GT(order.at(touched), order.at(night)) << touched << " is under " << night;
}

// The spot is the mask layer of the lit forest: opaque in its middle, around its origin (the code puts
// the origin 130 above the finger), and fading evenly to nothing at its rim, so that the light has a
// soft edge once both are cached as bitmaps. The night falls with it parked where a catch parks it.
TEST(OwlMovieTest, SpotIsASoftMaskOfTheLitForestAndTheNightFallsWithItParked) {
  const movie::Symbol& scene = symbol(kOwl.player("NightVision"));
  const movie::TimelineChild& maske = child(scene, "maske");
  EXPECT_EQ(maske.masksName, kLitForest);
  const movie::Box spot = drawnBox(*maske.symbol, 1);
  EXPECT_NEAR(spot.left + spot.right, 0, 1);
  EXPECT_NEAR(spot.top + spot.bottom, 0, 1);
  EXPECT_GE(spot.right - spot.left, 100);
  EXPECT_LE(spot.right - spot.left, 300);
  // rings from the rim inwards, each at least as opaque as the one around it, the middle solid
  const auto shapes = maske.symbol->shapesOn(1);
  ASSERT_GE(shapes.size(), 4u) << "a single ring has a hard edge";
  for (size_t i = 0; i < shapes.size(); ++i) {
    const movie::Shape& ring = *shapes[i];
    ASSERT_EQ(ring.kind, movie::Shape::Kind::Ellipse);
    ASSERT_TRUE(ring.fill);
    if (i == 0) {
      EXPECT_NEAR(ring.bounds.right, spot.right, 0.01) << "the first ring is the rim";
      EXPECT_LE(*ring.fill >> 24, 0x40u) << "the rim is faint";
      continue;
    }
    EXPECT_LT(ring.bounds.right, shapes[i - 1]->bounds.right) << "ring " << i;
    EXPECT_GE(*ring.fill >> 24, *shapes[i - 1]->fill >> 24) << "ring " << i;
  }
  EXPECT_EQ(*shapes.back()->fill >> 24, 0xffu) << "the middle is lit whole";
  EXPECT_GE(shapes.back()->bounds.right, spot.right / 2) << "the lit middle is small";

  const movie::Placement start = maske.placementAt(1);
  EXPECT_EQ(start.x, kSpotParked.x);
  EXPECT_EQ(start.y, kSpotParked.y);
  EXPECT_EQ(start.scaleX, kSpotScale);
  EXPECT_EQ(start.scaleY, kSpotScale);
}

// Under the spot the forest of the dark layer, lit: the same places, in the colours of day, drawn
// wherever the spot can light in the view and beyond it as far as the dark reaches, but nowhere the
// parked spot lies, so that a parked spot leaves the whole scene dark.
TEST(OwlMovieTest, LitForestLiesOverTheDarkEverywhereButWhereTheSpotIsParked) {
  const movie::Symbol& scene = symbol(kOwl.player("NightVision"));
  std::map<std::string, size_t> order;
  for (size_t i = 0; i < scene.children.size(); ++i) order[scene.children[i].name] = i;
  EXPECT_EQ(order.at(kLitForest), order.at("blackScreen") + 1) << "the light lies right over the dark";
  EXPECT_EQ(order.at("maske"), order.at(kLitForest) + 1) << "the mask layer lies right over what it masks";

  const movie::TimelineChild& lit = child(scene, kLitForest);
  const movie::TimelineChild& dark = child(scene, "blackScreen");
  const movie::Box litBox = placed(lit.placementAt(1), drawnBox(*lit.symbol, 1));
  const double parkedRim = kSpotParked.x + drawnBox(*child(scene, "maske").symbol, 1).right * kSpotScale;
  EXPECT_GT(litBox.left, parkedRim) << "the parked spot lights " << text(litBox);
  for (double x = parkedRim + 8; x <= kDark.right; x += (kDark.right - parkedRim) / 24)
    for (double y = kDark.top; y <= kDark.bottom; y += (kDark.bottom - kDark.top) / 16)
      EXPECT_TRUE(draws(*lit.symbol, 1, toChild(lit.placementAt(1), {x, y}), true)) << x << "," << y;

  // the same drawing, lighter: shape for shape (less those the parked spot would show), brighter sky
  EXPECT_LE(lit.symbol->shapesOn(1).size(), dark.symbol->shapesOn(1).size());
  EXPECT_GE(lit.symbol->shapesOn(1).size(), dark.symbol->shapesOn(1).size() * 3 / 4);
  const movie::Shape& litSky = *lit.symbol->shapesOn(1).front();
  const movie::Shape& darkSky = *dark.symbol->shapesOn(1).front();
  EXPECT_GT(luminance(*litSky.fill), 2 * luminance(*darkSky.fill) + 40);
  EXPECT_EQ(litSky.bounds.top, darkSky.bounds.top);
  EXPECT_EQ(litSky.bounds.right, darkSky.bounds.right);
  EXPECT_EQ(litSky.bounds.bottom, darkSky.bounds.bottom);
}

// The beam starts at the night owl's eyes, which open about their middle: the code stretches it by
// its width from its origin along its negative x to the spot and turns it there.
TEST(OwlMovieTest, BeamStartsAtTheNightOwlsEyesAndIsDrawnAlongItsNegativeX) {
  const movie::Symbol& scene = symbol(kOwl.player("NightVision"));
  const movie::TimelineChild& light = child(scene, "light");
  const movie::Box beam = drawnBox(*light.symbol, 1);
  EXPECT_NEAR(beam.right, 0, 0.5);
  EXPECT_LE(beam.left, -50);
  EXPECT_LT(beam.top, 0);
  EXPECT_GT(beam.bottom, 0);
  EXPECT_NEAR(beam.top + beam.bottom, 0, 1);
  for (movie::Argb colour : colours(*light.symbol, 1)) EXPECT_LT(colour >> 24, 0xffu) << "the beam is solid";

  const movie::TimelineChild& eyes = child(scene, "eyes");
  const movie::Box eyesBox = shownBox(*eyes.symbol, 1);
  EXPECT_NEAR(eyesBox.top + eyesBox.bottom, 0, 2) << "the eyes open from their middle";
  EXPECT_EQ(light.placementAt(1).x, eyes.placementAt(1).x);
  EXPECT_EQ(light.placementAt(1).y, eyes.placementAt(1).y);

  const movie::TimelineChild& owl = child(scene, "owl");
  const movie::Box owlBox = placed(owl.placementAt(1), shownBox(*owl.symbol, 1));
  EXPECT_TRUE(kView.holds(owlBox)) << text(owlBox);
  for (const char* part : {"eyes", "owlBurna"}) {
    const movie::TimelineChild& c = child(scene, part);
    EXPECT_TRUE((Area{owlBox.left, owlBox.top, owlBox.right, owlBox.bottom}.holds(
        placed(c.placementAt(1), shownBox(*c.symbol, 1)))))
        << part << " is off the owl";
  }
  // as laid out, the beam reaches where the spot lights up
  const Point end = toParent(light.placementAt(1), {beam.left, 0});
  EXPECT_NEAR(end.x, kSpotStart.x, 2);
  EXPECT_NEAR(end.y, kSpotStart.y, 2);
}

// A caught animal waits in the middle, swelling, in its puzzle scale and turn: all of it on the
// screen.
TEST(OwlMovieTest, CaughtAnimalsWaitOnTheScreen) {
  EXPECT_TRUE(kView.holds(kCenterPoint.x, kCenterPoint.y));
  for (const Piece& piece : kPuzzle) {
    const movie::Box at = placed(
        {kCenterPoint.x, kCenterPoint.y, piece.destscale * kYoyoScale, piece.destscale * kYoyoScale, piece.destrot, 1},
        caughtBox(piece.animal));
    EXPECT_TRUE(kView.holds(at)) << piece.animal << " " << text(at);
  }
}

// ---- the puzzle panel ---------------------------------------------------------------------------

// Down, nothing of the panel shows; up, its board spans the screen and every slot is on it.
TEST(OwlMovieTest, PanelIsOffTheScreenDownAndSpansItUp) {
  const movie::TimelineChild& panel = child(kOwl.player("NightVision"), "panel");
  const double x = panel.placementAt(1).x;
  EXPECT_GE(x, 200);
  EXPECT_LE(x, 330);
  const movie::Box board = shownBox(*panel.symbol, 1);
  EXPECT_GE(board.top + kPanelDown, kView.bottom);
  EXPECT_LE(board.left + x, kView.left);
  EXPECT_GE(board.right + x, kView.right);
  EXPECT_LE(board.top + kPanelUp, kView.bottom - 120);
  for (const Piece& piece : kPuzzle) {
    const movie::TimelineChild& slot = child(*panel.symbol, piece.slot);
    const movie::Box up = placed({x, kPanelUp, 1, 1, 0, 1}, placed(slot.placementAt(1), shownBox(*slot.symbol, 1)));
    EXPECT_TRUE(kView.holds(up)) << piece.slot << " " << text(up);
  }
}

// The drop test takes a slot's bounding box: each slot's holds the point its own animal snaps to and
// no other slot's.
TEST(OwlMovieTest, EachSlotsBoundsHoldItsOwnPlaceAndNoOther) {
  const movie::Symbol& panel = *child(kOwl.player("NightVision"), "panel").symbol;
  for (const Piece& piece : kPuzzle) {
    const movie::TimelineChild& slot = child(panel, piece.slot);
    const movie::Box bounds = placed(slot.placementAt(1), drawnBox(*slot.symbol, 1));
    const Area area{bounds.left, bounds.top, bounds.right, bounds.bottom};
    for (const Piece& other : kPuzzle)
      EXPECT_EQ(area.holds(other.destx, other.desty), &other == &piece)
          << piece.slot << " " << text(bounds) << " and the place of " << other.slot;
  }
}

// Each slot is a darker outline of its animal lying as the puzzle turns and scales it, so the
// snapped animal covers it.
TEST(OwlMovieTest, EachSlotIsTheOutlineOfItsAnimalAsItLiesInThePuzzle) {
  const movie::Symbol& panel = *child(kOwl.player("NightVision"), "panel").symbol;
  double board = 0;  // the surface the slots lie on
  for (const movie::Shape& shape : panel.shapes)
    if (shape.fill) board = std::max(board, luminance(*shape.fill));
  for (const Piece& piece : kPuzzle) {
    SCOPED_TRACE(piece.slot);
    const movie::TimelineChild& slot = child(panel, piece.slot);
    const movie::Placement p = slot.placementAt(1);
    EXPECT_EQ(p.x, piece.destx);
    EXPECT_EQ(p.y, piece.desty);
    EXPECT_NEAR(p.scaleX, piece.destscale, 1e-9);
    EXPECT_NEAR(p.scaleY, piece.destscale, 1e-9);
    EXPECT_NEAR(p.rotation, piece.destrot, 1e-9);
    const movie::Box outline = shownBox(*slot.symbol, 1), animal = caughtBox(piece.animal);
    EXPECT_TRUE(near(outline, animal, 6)) << text(outline) << " is not the outline of " << text(animal);
    for (movie::Argb colour : colours(*slot.symbol, 1)) EXPECT_LT(luminance(colour), board - 40);
  }
}

// ---- the walks ----------------------------------------------------------------------------------

// Where an animal is drawn in the night scene while the clip that walks it is on a frame.
struct Walk {
  const char* animal;
  std::vector<const char*> toWalker;  // the children from the night scene to the clip with the walk
  const char* mover;                  // its child that walks, or null when the clip walks its own drawing
  std::vector<int> hides;             // the hide frames of its walks, the first begun at 2, the second at "socond"
};
const std::vector<Walk>& walks() {
  static const std::vector<Walk> all = {
      {"driezas", {"driezas"}, "animal", {213}},
      {"drugelis", {"drugelis"}, "animal", {240}},
      {"ziogas", {"ziogas"}, "animal", {220, 436}},
      {"paukstis", {"paukstis", "animal"}, "animal", {228, 496}},
      {"meskenas", {"meskenas", "animal"}, nullptr, {178, 362}},
      {"peliukas", {"peliukas", "animal"}, nullptr, {124}},
      {"siksnosparnis", {"siksnosparnis"}, nullptr, {113, 232}},
  };
  return all;
}

const movie::Symbol& walker(const Walk& w, movie::Placement& toScene) {
  const movie::Symbol* s = &symbol(kOwl.player("NightVision"));
  std::vector<movie::Placement> chain;
  for (const char* name : w.toWalker) {
    const movie::TimelineChild& c = child(*s, name);
    chain.push_back(c.placementAt(1));
    s = c.symbol;
  }
  // only moved, never scaled or turned, on the way down: the caught clip's place adds up the x and y
  toScene = {};
  for (const movie::Placement& p : chain) {
    EXPECT_TRUE(p.scaleX == 1 && p.scaleY == 1 && p.rotation == 0) << w.animal;
    toScene.x += p.x;
    toScene.y += p.y;
  }
  return *s;
}

movie::Box animalOnFrame(const Walk& w, int frame) {
  movie::Placement toScene;
  const movie::Symbol& clip = walker(w, toScene);
  if (!w.mover) return placed(toScene, shownBox(clip, frame, {"destp"}));
  const movie::TimelineChild& mover = child(clip, w.mover);
  return placed(toScene, placed(mover.placementAt(frame), shownBox(*mover.symbol, 1)));
}

// Each walk sets off from beyond the page, comes onto the screen at a pace a child can follow with a
// finger, and has left the page again by its hide frame.
TEST(OwlMovieTest, EveryWalkCrossesTheScreenFromOffThePageToOffThePage) {
  for (const Walk& w : walks()) {
    movie::Placement toScene;
    const movie::Symbol& clip = walker(w, toScene);
    for (size_t i = 0; i < w.hides.size(); ++i) {
      const int first = i == 0 ? 2 : clip.frameOfLabel("socond"), hide = w.hides[i];
      SCOPED_TRACE(std::string(w.animal) + " from " + std::to_string(first));
      ASSERT_GT(first, 1);
      ASSERT_LT(first, hide);
      if (i > 0) { EXPECT_GT(first, w.hides[i - 1]) << "the second walk starts after the first one's end"; }
      EXPECT_FALSE(kPage.meets(animalOnFrame(w, first))) << text(animalOnFrame(w, first));
      EXPECT_FALSE(kPage.meets(animalOnFrame(w, hide))) << text(animalOnFrame(w, hide));
      int onScreen = 0;
      for (int frame = first; frame <= hide; ++frame) {
        const movie::Box box = animalOnFrame(w, frame);
        onScreen += kView.holds(box);
        EXPECT_GE(box.right - box.left, 60) << "frame " << frame << ": too small to catch";
        if (frame > first) {
          const movie::Box before = animalOnFrame(w, frame - 1);
          EXPECT_LT(std::hypot(box.left + box.right - before.left - before.right,
                               box.top + box.bottom - before.top - before.bottom) /
                        2,
                    36)
              << "frame " << frame << ": too fast to follow";
        }
      }
      EXPECT_GE(onScreen, 30) << "frames wholly on the screen";
    }
    EXPECT_FALSE(kPage.meets(animalOnFrame(w, 1))) << w.animal << " shows before it walks";
  }
}

// The catch puts a fresh raccoon or bat at `destp`: wherever the walk is, the caught pose drawn there
// covers the walking animal.
TEST(OwlMovieTest, DestpFollowsTheAnimalSoACaughtOneAppearsWhereItWas) {
  for (const char* name : {"meskenasInside", "sisknosparnisInside"}) {
    const movie::Symbol& clip = symbol(name);
    const movie::TimelineChild& destp = child(clip, "destp");
    const movie::Box marker = drawnBox(*destp.symbol, 1);
    EXPECT_LE(std::max(marker.right - marker.left, marker.bottom - marker.top), 8) << name;
    EXPECT_TRUE(shownBox(*destp.symbol, 1).empty()) << name << "'s marker shows";
    const Caught& caught =
        std::ranges::find_if(caughtClips(), [&](const auto& c) { return c.second.className == name; })->second;
    const int pose = poseFrame(caught);
    const movie::Box posed = shownBox(clip, pose, {"destp"});
    const movie::Placement home = destp.placementAt(pose);
    for (int frame = 1; frame <= clip.frames; ++frame) {
      const movie::Placement at = destp.placementAt(frame);
      const movie::Box expected{posed.left + at.x - home.x, posed.top + at.y - home.y, posed.right + at.x - home.x,
                                posed.bottom + at.y - home.y};
      EXPECT_TRUE(near(shownBox(clip, frame, {"destp"}), expected, 12))
          << name << " frame " << frame << ": " << text(shownBox(clip, frame, {"destp"})) << " and " << text(expected);
    }
  }
}

// The mouse is caught at its clip's own place: it stops to yawn and smile right there.
TEST(OwlMovieTest, MouseStopsToYawnWhereACaughtMouseAppears) {
  const movie::Symbol& mouse = symbol("peliukasInside");
  const movie::Box posed = shownBox(mouse, mouse.frameOfLabel("on"));
  for (int frame = 42; frame <= 94; ++frame) EXPECT_TRUE(near(shownBox(mouse, frame), posed, 45)) << "frame " << frame;
}

// A caught clip sent to "on" or "end" stops there: on a hide frame it would end a walk outside the
// parade.
TEST(OwlMovieTest, PosesOnAndEndNeverLieOnAHideFrame) {
  const std::map<std::string, std::set<int>> hides = {
      {"meskenasInside", {178, 362}}, {"peliukasInside", {124}}, {"sisknosparnisInside", {113, 232}}};
  for (const auto& [name, frames] : hides) {
    const movie::Symbol& clip = symbol(name);
    for (const char* pose : {"on", "end"}) {
      const int frame = clip.frameOfLabel(pose);
      if (frame == 0) continue;
      EXPECT_FALSE(frames.contains(frame)) << name << " \"" << pose << "\" on hide frame " << frame;
    }
  }
}

// ---- the burst ----------------------------------------------------------------------------------

// The burst that marks a snapped animal grows from its first frames and has faded away by its stop.
TEST(OwlMovieTest, PopIsAStarburstThatGrowsAndFadesBeforeItStops) {
  const movie::Symbol& pop = symbol("pop");
  EXPECT_TRUE(draws(pop, 2, {0, 0}));
  const movie::Box start = shownBox(pop, 2), grown = shownBox(pop, 12);
  EXPECT_GT(grown.right - grown.left, 2 * (start.right - start.left));
  EXPECT_GE(grown.right - grown.left, 100);
  EXPECT_TRUE(pop.shapesOn(43).empty());
  for (const movie::TimelineChild* c : childrenOn(pop, 43)) EXPECT_EQ(c->placementAt(43).alpha, 0);
}

}  // namespace
