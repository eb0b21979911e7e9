// The spider movie as shipped: the symbols, frames, labels and children the code uses, and the
// geometry the play relies on: the big spider on its thread in view and out of sight, the main lines
// with their anchors, the threads and knots, the insects with their finger-sized hit shapes and their
// sides, the entry of the small spider and the photo that covers what every window shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "support/Art.h"

namespace spider_movie {

using vantor_test::ArtContract;
using vantor_test::childOf;
using vantor_test::keepsContract;
using vantor_test::mainMovie;
using vantor_test::Point;

const vantor_test::GameNames names("spider");
std::string fla(std::string_view name) { return names.fla(name); }
const std::string kGame = names.game("SpiderGame");
const std::string kWeb = names.player("SpiderWeb");
const std::string kBig = names.player("SpiderBig");
const char* const kInsects[] = {"Sparva", "Muse", "Masalas", "Uodas"};
std::string insect(std::string_view kind) { return names.player("fly." + std::string(kind)); }

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }
const movie::TimelineChild& child(const movie::Symbol& owner, std::string_view name) {
  const movie::TimelineChild* c = childOf(owner, name);
  if (!c) throw std::runtime_error(owner.className + " has no child " + std::string(name));
  return *c;
}

// What every window shape shows of the page, and the least of it, in the game's space.
constexpr vantor_test::Area kWindows{-200, -820, 1412, 1587};
constexpr vantor_test::Area kView{94, 42.5, 1118, 724.5};
// The web's origin in the game's space.
constexpr double kWebX = -253, kWebY = -361;

// What a symbol visibly draws on a frame: see-through hit shapes left out.
movie::Box visibleBox(const movie::Symbol& s, int frame) { return vantor_test::drawnBox(s, frame, true); }
movie::Box placed(const movie::Box& b, double x, double y, double scale = 1) {
  return {x + b.left * scale, y + b.top * scale, x + b.right * scale, y + b.bottom * scale};
}

// Whether any shape (see-through ones too: they take presses) holds the point, children on their
// first frame.
bool hits(const movie::Symbol& s, int frame, Point at) {
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (shape->contains(at.x, at.y)) return true;
  for (const movie::TimelineChild* c : vantor_test::childrenOn(s, frame))
    if (hits(*c->symbol, 1, vantor_test::toChild(c->placementAt(frame), at))) return true;
  return false;
}
// Whether a finger of 40 units, put down on the point, is all on the symbol's hit shapes (drawn at
// that scale).
bool takesAFinger(const movie::Symbol& s, int frame, Point at, double scale) {
  for (int k = 0; k < 16; ++k) {
    const double a = k * std::numbers::pi / 8;
    for (double r : {0.0, 10.0, 20.0})
      if (!hits(s, frame, {(at.x + r * std::cos(a)) / scale, (at.y + r * std::sin(a)) / scale})) return false;
  }
  return true;
}

Point anchor(std::string_view name) {
  const movie::Placement p = child(symbol(kWeb), name).placementAt(1);
  return {p.x, p.y};
}
double cross(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST(SpiderMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  std::vector<ArtContract> contracts = {
      {.className = kGame, .children = {{"spiderBig", kBig}}},
      {.className = kBig, .children = {{"spider", fla("spyder_4")}, {"siulas", ""}}},
      {.className = fla("spyder_4"),
       .frames = 195,
       .labels = {{"swing", 112, 140}, {"repeat", 112, 140}, {"going2", 112, 140}, {"part2", 154, 195}},
       .children = {{"head", fla("head_8")}}},
      {.className = fla("head_8"),
       .frames = 170,
       .labels = {{"laizosi", 2, 96}, {"web", 148, 170}},
       .children = {{"eye1", ""}, {"eye2", ""}}},
      {.className = kWeb,
       .children = {{"spiderLine1", fla("web_83")},
                    {"spiderLine2", fla("webcopy_84")},
                    {"spiderLine3", fla("webcopy2_81")},
                    {"ball", ""},
                    {"arrow", fla("arrow2Move_86")},
                    {"finalShot", fla("photoFinal_90")}}},
      {.className = fla("web_83"), .frames = 12},
      {.className = fla("webcopy_84"), .frames = 12},
      {.className = fla("webcopy2_81"), .frames = 12},
      {.className = fla("arrow2Move_86"), .frames = 65},
      {.className = fla("photoFinal_90"), .frames = 132},
      {.className = fla("whiteCircle_37"), .frames = 10},
      {.className = fla("voroSeiles_18"), .frames = 21},
      {.className = "LineMc", .frames = 2},
      {.className = "Pin", .frames = 10},
  };
  for (int n = 1; n <= 9; ++n) contracts[4].children.push_back({"p" + std::to_string(n), ""});
  for (const char* kind : kInsects)
    contracts.push_back({.className = insect(kind), .frames = 11, .children = {{"arrow", ""}}});
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract));
  EXPECT_EQ(symbol("LineMc").frames, 2);
  EXPECT_EQ(symbol("Pin").frames, 10);
  // The burst stays the file's first symbol.
  EXPECT_EQ(vantor_test::symbolsFrom(*mainMovie(), "spider_minigame.json").empty(), false);
  EXPECT_EQ(symbol("pop").frames, 43);

  // What the code reads by name is there on every frame of its clip, of the kind it takes it for.
  for (const auto& [owner, named] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {fla("spyder_4"), {"head"}}, {fla("head_8"), {"eye1", "eye2"}}, {kBig, {"spider", "siulas"}}}) {
    for (const std::string& name : named) {
      const movie::TimelineChild& c = child(symbol(owner), name);
      EXPECT_EQ(c.first, 1) << owner << "." << name;
      EXPECT_EQ(c.last, symbol(owner).frames) << owner << "." << name;
    }
  }
  EXPECT_EQ(child(symbol(kBig), "siulas").symbol->base, movie::Base::Sprite);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(child(symbol(kWeb), "p" + std::to_string(n)).symbol->base, movie::Base::Sprite);
  // The eyes blink: they have more than one look.
  for (const char* eye : {"eye1", "eye2"}) EXPECT_GE(child(symbol(fla("head_8")), eye).symbol->frames, 2) << eye;
  const movie::TimelineChild& ball = child(symbol(kWeb), "ball");
  EXPECT_EQ(child(*ball.symbol, "spider").symbol->className, fla("spyder_4"));
}

TEST(SpiderMovieTest, ClipsThatRestEmptyShowNothingOnFrameOne) {
  for (const char* name : {"web_83", "webcopy_84", "webcopy2_81", "arrow2Move_86", "photoFinal_90"}) {
    EXPECT_TRUE(visibleBox(symbol(fla(name)), 1).empty()) << name;
    EXPECT_FALSE(visibleBox(symbol(fla(name)), 2).empty()) << name;
  }
}

// ---- the big spider ------------------------------------------------------------------------------

TEST(SpiderMovieTest, TheBigSpiderHangsInViewOnItsThreadAndClimbsOutOfSight) {
  const movie::TimelineChild& big = child(symbol(kGame), "spiderBig");
  const movie::Placement at = big.placementAt(1);
  ASSERT_EQ(at.scaleX, 1);
  ASSERT_EQ(at.scaleY, 1);
  ASSERT_EQ(at.rotation, 0);
  const movie::TimelineChild& spider = child(symbol(kBig), "spider");
  const movie::Placement s = spider.placementAt(1);
  ASSERT_EQ(s.scaleX, s.scaleY);
  const movie::Box drawn = visibleBox(*spider.symbol, 1);
  // At rest, y 400 in the big spider's space: all of it in every window's view.
  const movie::Box resting = placed(drawn, at.x + s.x, at.y + 400, s.scaleX);
  EXPECT_TRUE(kView.holds(resting)) << resting.left << "," << resting.top << " " << resting.right << "," << resting.bottom;
  // Up at y -290: above what every window shows of the page.
  const movie::Box gone = placed(drawn, at.x + s.x, at.y - 290, s.scaleX);
  EXPECT_LT(gone.bottom, kView.top);

  // The thread is drawn down from its origin, straight over the spider's middle; at its height of 550
  // from y -35 it reaches into the spider, which hides its end.
  const movie::TimelineChild& thread = child(symbol(kBig), "siulas");
  const movie::Box line = visibleBox(*thread.symbol, 1);
  EXPECT_EQ(line.top, 0);
  EXPECT_GT(line.bottom, 0);
  EXPECT_NEAR((line.left + line.right) / 2, s.x, 1e-9);
  EXPECT_LT(line.right - line.left, 8) << "a thread, not a rope";
  const double end = -35 + 550;
  EXPECT_GT(end, 400 + drawn.top * s.scaleX);
  EXPECT_LT(end, 400 + drawn.bottom * s.scaleX);
  EXPECT_TRUE(vantor_test::draws(*spider.symbol, 1, {0, (end - 400) / s.scaleX}, true)) << "the thread's end shows";
  // The tap takes a finger anywhere on the spider's middle.
  EXPECT_TRUE(takesAFinger(*spider.symbol, 1, {0, 0}, s.scaleX));
}

TEST(SpiderMovieTest, TheSpiderFacesDownItsYAndTurnsAboutItsBody) {
  const movie::Symbol& spider = symbol(fla("spyder_4"));
  const movie::Placement head = child(spider, "head").placementAt(1);
  EXPECT_EQ(head.x, 0);
  EXPECT_GT(head.y, 0) << "the head leads on +y";
  // The body's middle is the origin: the drawing reaches as far either way across.
  const movie::Box b = visibleBox(spider, 1);
  EXPECT_NEAR(b.left, -b.right, 1);
  EXPECT_TRUE(vantor_test::draws(spider, 1, {0, 0}, true));
  for (int frame : {spider.frameOfLabel("going2"), spider.frameOfLabel("part2")}) {
    EXPECT_TRUE(childOf(spider, "head")->onFrame(frame));
    EXPECT_TRUE(vantor_test::draws(spider, frame, {0, 0}, true)) << frame;
  }
}

// ---- the web -------------------------------------------------------------------------------------

TEST(SpiderMovieTest, TheMainLinesLieWhereTheWeavingAndTheInsectsNeedThem) {
  const Point ends[3][2] = {{anchor("p1"), anchor("p2")}, {anchor("p3"), anchor("p4")}, {anchor("p5"), anchor("p6")}};
  const vantor_test::Area field{370, 445, 1350, 1000};
  for (const auto& line : ends)
    for (const Point& p : line) EXPECT_TRUE(field.holds(p.x, p.y)) << p.x << "," << p.y;
  // p8 lies on main line 1, exactly.
  const Point p8 = anchor("p8");
  EXPECT_EQ(cross(ends[0][0], ends[0][1], p8), 0);
  EXPECT_GT(p8.x, std::min(ends[0][0].x, ends[0][1].x));
  EXPECT_LT(p8.x, std::max(ends[0][0].x, ends[0][1].x));
  // No end of a line lies on another line, and the three never meet in one point: each pair crosses,
  // and the crossings stand apart.
  std::vector<Point> crossings;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == j) continue;
      for (const Point& p : ends[j]) EXPECT_GT(distanceToSegment(p, ends[i][0], ends[i][1]), 20) << i << " " << j;
      if (j < i) continue;
      const Point a = ends[i][0], b = ends[i][1], e = ends[j][0], f = ends[j][1];
      const double d = (b.x - a.x) * (f.y - e.y) - (b.y - a.y) * (f.x - e.x);
      ASSERT_NE(d, 0);
      const double t = ((e.x - a.x) * (f.y - e.y) - (e.y - a.y) * (f.x - e.x)) / d;
      EXPECT_GT(t, 0);
      EXPECT_LT(t, 1);
      crossings.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  ASSERT_EQ(crossings.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_GT(std::hypot(crossings[i].x - crossings[(i + 1) % 3].x, crossings[i].y - crossings[(i + 1) % 3].y), 10);

  // Each main line's clip draws its line, end to end, by frame 12.
  const char* clips[] = {"spiderLine1", "spiderLine2", "spiderLine3"};
  for (int i = 0; i < 3; ++i) {
    const movie::Symbol& clip = *child(symbol(kWeb), clips[i]).symbol;
    const movie::Placement at = child(symbol(kWeb), clips[i]).placementAt(1);
    EXPECT_EQ(at, movie::Placement{});
    for (double t : {0.01, 0.5, 0.99}) {
      const Point p{ends[i][0].x + t * (ends[i][1].x - ends[i][0].x), ends[i][0].y + t * (ends[i][1].y - ends[i][0].y)};
      EXPECT_TRUE(vantor_test::draws(clip, 12, p)) << clips[i] << " at " << t;
      EXPECT_FALSE(vantor_test::draws(clip, 2, p) && t > 0.5) << clips[i] << " drawn whole at once";
    }
  }
  // The hint starts at p8.
  const movie::Placement hint = child(symbol(kWeb), "arrow").placementAt(1);
  EXPECT_EQ(hint.x, p8.x);
  EXPECT_EQ(hint.y, p8.y);
}

TEST(SpiderMovieTest, TheSmallSpiderWaitsHiddenInTheLeavesAndTakesAFinger) {
  const movie::Symbol& web = symbol(kWeb);
  const movie::Symbol& holder = *child(web, "ball").symbol;
  const movie::Symbol& spider = *child(holder, "spider").symbol;
  // It waits at (1233, 142) of the web, two seconds before it walks in: above what a 4:3 or wider
  // window shows, but in the sky of a tall one. There it waits behind a clump of leaves drawn over it
  // (the holder comes on top once it has arrived), turned whichever way and walking its legs, so no
  // window shape shows it before it walks out.
  constexpr Point kEntry{1233, 142};
  double reach = 0;
  for (int frame = spider.frameOfLabel("going2"); frame <= 141; ++frame) {
    const movie::Box b = visibleBox(spider, frame);
    for (double x : {b.left, b.right})
      for (double y : {b.top, b.bottom}) reach = std::max(reach, std::hypot(x, y));
  }
  ASSERT_GT(reach, 20);
  EXPECT_LT(kWebY + kEntry.y + reach, kView.top);
  const auto ballAt = std::find_if(web.children.begin(), web.children.end(),
                                   [](const movie::TimelineChild& c) { return c.name == "ball"; });
  bool hidden = false;
  for (auto c = ballAt + 1; c != web.children.end() && !hidden; ++c) {
    if (!c->onFrame(1) || !c->name.empty()) continue;  // named children are the code's: shown, hidden, moved
    const movie::Placement at = c->placementAt(1);
    if (at.scaleX != 1 || at.scaleY != 1 || at.rotation != 0) continue;
    hidden = vantor_test::covers(*c->symbol, 1,
                                 {kEntry.x - reach - at.x, kEntry.y - reach - at.y, kEntry.x + reach - at.x,
                                  kEntry.y + reach - at.y});
  }
  EXPECT_TRUE(hidden) << "nothing over the holder hides the spider, " << reach << " around its entry";
  EXPECT_TRUE(takesAFinger(holder, 1, {0, 0}, 1));
}

TEST(SpiderMovieTest, ThreadsAndKnots) {
  // A thread runs from its origin along +x, 100 long, as thin lit or not.
  const movie::Symbol& thread = symbol("LineMc");
  for (int frame : {1, 2}) {
    const movie::Box b = visibleBox(thread, frame);
    EXPECT_EQ(b.left, 0) << frame;
    EXPECT_EQ(b.right, 100) << frame;
    EXPECT_LT(b.bottom - b.top, 12) << frame;
    EXPECT_NEAR(b.top, -b.bottom, 1.5) << frame;
  }
  EXPECT_NE(vantor_test::colours(thread, 1), vantor_test::colours(thread, 2)) << "the lit thread looks the same";
  // A knot sits on its origin.
  const movie::Box knot = visibleBox(symbol("Pin"), 10);
  EXPECT_NEAR((knot.left + knot.right) / 2, 0, 1);
  EXPECT_NEAR((knot.top + knot.bottom) / 2, 0, 1);
}

TEST(SpiderMovieTest, InsectsFaceRightTakeAFingerAndFlyInFromOffTheEdges) {
  constexpr double kScale = 0.6;
  for (const char* kind : kInsects) {
    SCOPED_TRACE(kind);
    const movie::Symbol& s = symbol(insect(kind));
    // Its body in flight: what it shows on frame 1 only.
    movie::Box body{1e9, 1e9, -1e9, -1e9};
    for (const movie::TimelineChild& c : s.children) {
      if (!c.onFrame(1) || c.onFrame(2)) continue;
      const movie::Box b = placed(visibleBox(*c.symbol, 1), c.placementAt(1).x, c.placementAt(1).y);
      body = {std::min(body.left, b.left), std::min(body.top, b.top), std::max(body.right, b.right),
              std::max(body.bottom, b.bottom)};
    }
    // Centred on the origin, and big enough to see.
    EXPECT_NEAR((body.left + body.right) / 2, 0, 15);
    EXPECT_NEAR((body.top + body.bottom) / 2, 0, 15);
    EXPECT_GT((body.right - body.left) * kScale, 40);
    // At either side, x 100 and 1500 of the web, it is out of the view of every window from 9:21 to
    // 3:2; a wider window shows the sides, where the insects come and go.
    EXPECT_LT(kWebX + 100 + body.right * kScale, kView.left);
    EXPECT_GT(kWebX + 1500 + body.left * kScale, kView.right);
    // At any height it flies, the middle band of the view holds it.
    for (double y : {480.0, 979.9}) {
      EXPECT_GT(kWebY + y + body.top * kScale, kView.top - 20);
      EXPECT_LT(kWebY + y + body.bottom * kScale, 1587);
    }
    for (int frame : {1, 2, 11}) EXPECT_TRUE(takesAFinger(s, frame, {0, 0}, kScale)) << frame;
    // The held look and the caught one differ from the flight, and from each other.
    EXPECT_NE(vantor_test::colours(s, 1), vantor_test::colours(s, 2));
    EXPECT_NE(vantor_test::colours(s, 2), vantor_test::colours(s, 11));
  }
  // Four kinds a child tells apart: their colours differ.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_NE(vantor_test::colours(symbol(insect(kInsects[i])), 1), vantor_test::colours(symbol(insect(kInsects[j])), 1));
}

TEST(SpiderMovieTest, ThePhotoCoversWhatEveryWindowShowsAtItsFlash) {
  const movie::Symbol& photo = symbol(fla("photoFinal_90"));
  const movie::Placement at = child(symbol(kWeb), "finalShot").placementAt(1);
  ASSERT_EQ(at, movie::Placement{});
  EXPECT_TRUE(vantor_test::covers(photo, 17, {kWindows.left - kWebX, kWindows.top - kWebY, kWindows.right - kWebX,
                                               kWindows.bottom - kWebY}));
}

}  // namespace spider_movie
