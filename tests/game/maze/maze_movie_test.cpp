// The maze movie as shipped: the symbols, frames, labels and children the code uses, and the geometry
// the play relies on: the three layouts (walls, start, worms, doors, the mole and its body), with a
// search through each for a way a mole fits along from the start to every worm path and the doors;
// the home (doors and keyholes, the mole's bundle, the keys, the photo); and the art's reach to every
// window shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "support/Art.h"

namespace maze_movie {

using vantor_test::ArtContract;
using vantor_test::childOf;
using vantor_test::childrenOn;
using vantor_test::drawnBox;
using vantor_test::draws;
using vantor_test::keepsContract;
using vantor_test::mainMovie;
using vantor_test::Point;
using vantor_test::toParent;

std::string fla(std::string_view name) { return "maze_minigame_fla:" + std::string(name); }
std::string ui(std::string_view name) { return "com.brimwick.vantor.view.minigame.maze.ui." + std::string(name); }
const std::string kGame = "com.brimwick.vantor.view.minigame.maze.MazeGame";

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }
// Looks the child up by name and throws with both the owner's and the child's name when there is
// none, so callers can use the reference without a check.
const movie::TimelineChild& child(const movie::Symbol& owner, std::string_view name) {
  const movie::TimelineChild* c = childOf(owner, name);
  if (!c) throw std::runtime_error(owner.className + " has no child " + std::string(name));
  return *c;
}

// A rectangle in the coordinates of whatever is being tested; points on its edges count as inside.
struct Area {
  double left, top, right, bottom;
  bool holds(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};
// 1024 by 682 units around (606, 383.5), which is the centre of the 1212 by 767 design box. What
// the player has to reach is tested against this area, what has to be filled against the larger
// ones below.
constexpr Area kView{94, 42.5, 1118, 724.5};
// The design box fitted to a 9:21 window reaches about 810 above and below it, to a 21:9 window about
// 190 to either side.
constexpr Area kWindows{-200, -820, 1412, 1587};
// The labyrinth lies one screen below the page until the dive; during the play the page's art shows
// above it. What the labyrinth itself must fill: from its top down and to either side.
constexpr Area kBelow{kWindows.left, 0, kWindows.right, kWindows.bottom};

// The layouts by class name; each runs through all the LayoutTest cases, and their walls are
// compared with each other further down.
const char* const kLayouts[] = {"Labyrinth1", "Labyrinth2", "Labyrinth3"};
// Worms are recognised by these classes, not by child names. The mixed capitals are part of the
// names, and a run missing here would be taken for an ordinary child and left out of the worm
// checks.
const std::set<std::string> kWormRuns = {"warmRun2", "WarmRun3", "WarmRun5", "warmRun6"};

// Whether any shape of the symbol (see-through ones too: they take hits) holds the point, its children
// on their first frame.
bool hits(const movie::Symbol& s, int frame, Point at) {
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (shape->contains(at.x, at.y)) return true;
  // The point is given in the symbol's own space, so it is converted into each child's space
  // before going one level down. The recursion ends at symbols that have no children.
  for (const movie::TimelineChild* c : childrenOn(s, frame))
    if (hits(*c->symbol, 1, vantor_test::toChild(c->placementAt(frame), at))) return true;
  return false;
}

// A grid of points over the area, sampled every `step`.
std::vector<Point> grid(const Area& a, double step) {
  // Points run from the top left in rows, and the far edges are reached only where the step
  // divides the side. Over kBelow with step 40 the columns go from -200 to 1400 and the rows from
  // 0 to 1560, 41 by 40 points.
  std::vector<Point> points;
  for (double y = a.top; y <= a.bottom; y += step)
    for (double x = a.left; x <= a.right; x += step) points.push_back({x, y});
  return points;
}

// What a symbol draws on any of its frames, its children on their first frame.
movie::Box everyFrameBox(const movie::Symbol& s) {
  // The box starts inside out, so the first frame that draws sets all four sides. A symbol that
  // draws nothing on any frame comes back in this inside-out state.
  movie::Box box{1e9, 1e9, -1e9, -1e9};
  for (int f = 1; f <= s.frames; ++f) {
    const movie::Box b = drawnBox(s, f);
    // An empty frame has no extent to add, and its numbers must not widen the result.
    if (b.empty()) continue;
    box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
           std::max(box.bottom, b.bottom)};
  }
  return box;
}

// Projects the point onto the line through a and b and clamps the position to the segment, so
// beyond an end the distance is to that end. For p (330, 450) and the segment (300, 300) to (300,
// 420), t is 1.25, clamped to 1, and the result is hypot(30, 30), about 42.4. The two ends must
// differ, as the division is by the squared length.
double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// ---- what the code and the scripts name ---------------------------------------------------------

TEST(MazeMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  // One entry for each symbol with frames, labels or children to hold to. Fields an entry leaves
  // out keep ArtContract's defaults. A symbol that is renamed or re-cut in the movie has to be
  // changed here together with the code that uses it.
  const std::vector<ArtContract> contracts = {
      {.className = kGame, .children = {{"back", ""}, {"moleBigMc", fla("MoleLittle_3")}}},
      {.className = fla("MoleLittle_3"),
       .frames = 115,
       .labels = {{"initState", 2, 33}, {"diving", 93, 106}},
       .children = {{"body", ""}, {"moleHeadDO", fla("moleHead_8")}, {"over", ""}}},
      {.className = fla("moleHead_8"),
       .frames = 216,
       .labels = {{"hey", 2, 6}, {"no", 81, 83}, {"right_key", 117, 119}, {"stop", 136, 215}, {"kvepuoja", 136, 215}},
       .children = {{"eye1", fla("moleEye1_28")}, {"eye2", fla("moleEye2_27")}}},
      {.className = fla("moleEye1_28"), .frames = 80, .labels = {{"start", 1, 79}}},
      {.className = fla("moleEye2_27"), .frames = 80, .labels = {{"start", 1, 79}}},
      {.className = fla("spyneleBlink_95"), .frames = 40},
      {.className = fla("DoorsAll_114"),
       .frames = 45,
       .children = {{"hole1", ""}, {"hole2", ""}, {"hole3", ""}, {"hole4", ""}, {"rankena", fla("Handle_119")}}},
      {.className = fla("raktuRysulys_138"),
       .children = {{"prl1", ""}, {"raktas1", ""}, {"prl2", ""}, {"raktas2", ""}, {"prl3", ""}, {"raktas3", ""},
                    {"prl4", ""}, {"raktas4", ""}}},
      {.className = fla("ranka_196")},
      {.className = fla("photoFinal_199"), .frames = 119},
      {.className = fla("moleThrowing_44"), .frames = 12},
      {.className = fla("lights4Anime_66"), .frames = 21},
      {.className = fla("lights2Anime_68"), .frames = 22},
      {.className = fla("lights3Anime_62"), .frames = 22},
      {.className = fla("lights1Anime_64"), .frames = 23},
      {.className = fla("Handle_119"), .frames = 31},
      {.className = fla("raktasKlink_155"), .frames = 42},
      {.className = "Mole", .frames = 68, .labels = {{"eating", 9, 15}}, .children = {{"zm1", ""}, {"zm2", ""}}},
      {.className = "warmRun2", .frames = 311},
      {.className = "WarmRun3", .frames = 254},
      {.className = "WarmRun5", .frames = 259},
      {.className = "warmRun6", .frames = 321},
      {.className = ui("Raktas"), .frames = 9, .children = {{"key", ""}}},
      {.className = ui("MoleHome"),
       .children = {{"doors", fla("DoorsAll_114")},
                    {"mole", ""},
                    {"raktas1", ui("Raktas")},
                    {"raktas2", ui("Raktas")},
                    {"raktas3", ui("Raktas")},
                    {"raktas4", ui("Raktas")},
                    {"finalShot", fla("photoFinal_199")}}},
      {.className = fla("holeMc_117"), .frames = 9, .children = {{"holder", ""}}},
  };
  // These checks are not fatal, so one run reports each symbol that breaks its contract rather
  // than the first alone.
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract));
  for (const char* name : {"MoleBody2_33", "Root0_101", "Root0copy_111", "Root2_109", "holeMc_117"})
    EXPECT_TRUE(keepsContract(*mainMovie(), {.className = fla(name)}));
  // The nine turning keys share one length. The same classes return in
  // KeysShowTheirShapeByFrameAndPointTheirBitToMinusX, where their order matters as well.
  for (const char* name : {"raktasDrag_142", "raktasDragOval_150", "raktasDragTriangle_156", "raktasDragForm_161",
                           "raktasDragRombas_166", "raktasDragTrioval_171", "raktasDragPenta_176",
                           "raktasDragStar_181", "raktasDragMoon_186"})
    EXPECT_TRUE(keepsContract(*mainMovie(), {.className = fla(name), .frames = 34}));
  for (const char* name : {"body1", "body2", "body3", "SprMc", "start", "Labyrinth1", "Labyrinth2", "Labyrinth3"})
    EXPECT_TRUE(keepsContract(*mainMovie(), {.className = name}));
}

// What the clips' named children are on: every frame of their clip.
TEST(MazeMovieTest, NamedChildrenTheCodeReadsAreOnEveryFrame) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> owners = {
      {fla("MoleLittle_3"), {"body", "moleHeadDO", "over"}},
      {fla("moleHead_8"), {"eye1", "eye2"}},
      {fla("DoorsAll_114"), {"hole1", "hole2", "hole3", "hole4", "rankena"}},
      {"Mole", {"zm1", "zm2"}},
  };
  for (const auto& [owner, names] : owners) {
    const movie::Symbol& s = symbol(owner);
    for (const std::string& name : names) {
      const movie::TimelineChild& c = child(s, name);
      // One timeline child has to span the whole clip. Two children of the same name that take
      // over from each other midway would fail here, even though the name is present on each
      // frame.
      EXPECT_EQ(c.first, 1) << owner << "." << name;
      EXPECT_EQ(c.last, s.frames) << owner << "." << name;
    }
  }
  EXPECT_GE(child(symbol("Mole"), "zm1").symbol->frames, 2);
  EXPECT_EQ(child(symbol(fla("MoleLittle_3")), "over").symbol->base, movie::Base::SimpleButton);
}

TEST(MazeMovieTest, NoWordsAnywhere) {
  for (const auto& [name, s] : mainMovie()->symbols()) {
    // The library holds the symbols of the whole main movie, so the maze's own are picked out by
    // the file they were loaded from. The tree page after the loop is fetched by its class name
    // instead, whichever file it is in.
    if (s.file != "maze_minigame.json") continue;
    for (const movie::Shape& shape : s.shapes) EXPECT_NE(shape.kind, movie::Shape::Kind::Text) << name;
  }
  for (const movie::Shape& shape : symbol("com.brimwick.vantor.view.tree.TreePart6").shapes)
    EXPECT_NE(shape.kind, movie::Shape::Kind::Text) << "the mole's page of the tree";
}

// ---- the shell ----------------------------------------------------------------------------------

TEST(MazeMovieTest, TheTreeSceneFillsEveryWindowAndTheTapAreaCoversTheWaitingMole) {
  const movie::Symbol& game = symbol(kGame);
  // Fatal because both children are taken by index below. The order is also the stacking order:
  // the tree scene lies behind and the mole in front.
  ASSERT_EQ(game.children.size(), 2u);
  EXPECT_EQ(game.children[0].name, "back");
  EXPECT_EQ(game.children[1].name, "moleBigMc");
  const movie::TimelineChild& back = game.children[0];
  // Down from the page's top to the bottom of the tallest window, across the widest.
  for (Point p : grid(kBelow, 40)) EXPECT_TRUE(draws(*back.symbol, 1, p, true)) << p.x << "," << p.y;
  const movie::TimelineChild& mole = game.children[1];
  const movie::Symbol& little = *mole.symbol;
  const movie::Symbol& over = *child(little, "over").symbol;
  // Every point the idle mole draws (its body and head) lies in the tap area, and the area is big
  // enough for a finger.
  for (int frame : {2, 40, 91}) {
    for (const char* part : {"body", "moleHeadDO"}) {
      const movie::TimelineChild& c = child(little, part);
      // The part's extent is taken from its own first frame and then moved by its placement on the
      // sampled frame, so the check follows the part's movement along the mole's timeline.
      const movie::Box b = drawnBox(*c.symbol, 1);
      const movie::Placement p = c.placementAt(frame);
      for (Point corner : {Point{b.left, b.top}, Point{b.right, b.top}, Point{b.left, b.bottom}, Point{b.right, b.bottom}}) {
        // The corner is now in the space of MoleLittle_3 and is handed to the tap area's shapes
        // unchanged, which counts on the area being placed at the mole's origin.
        const Point at = toParent(p, corner);
        EXPECT_TRUE(std::any_of(over.shapes.begin(), over.shapes.end(), [&](const movie::Shape& s) {
          return s.contains(at.x, at.y);
        })) << part << " at " << at.x << "," << at.y << " on frame " << frame;
      }
    }
  }
  const movie::Box tap = over.shapes.front().bounds;
  EXPECT_GE(tap.right - tap.left, 80);
  // The dive takes the mole out of sight by its stop.
  const movie::Placement dived = child(little, "moleHeadDO").placementAt(115);
  EXPECT_TRUE(dived.alpha <= 0);
}

// ---- the labyrinths -----------------------------------------------------------------------------

class LayoutTest : public ::testing::TestWithParam<const char*> {
 protected:
  const movie::Symbol& layout() const { return symbol(GetParam()); }
  // The child's origin on frame 1, in the layout's space, which is also the space of the walls and
  // the worm stops.
  Point at(std::string_view name) const {
    const movie::Placement p = child(layout(), name).placementAt(1);
    return {p.x, p.y};
  }
  // Whether a mole's head fits at the point: no wall within 40 of it.
  bool clear(Point p) const {
    const movie::Symbol& walls = *child(layout(), "roots").symbol;
    // The centre is tested apart from the ring, because a narrow wall right under it could miss
    // all the points around it.
    if (hits(walls, 1, p)) return false;
    // Sixteen points, 22.5 degrees apart on a circle of radius 40, stand for the head's outline.
    // Neighbours lie about 15.6 units from each other, so walls have to be thicker than that to be
    // sure of being noticed.
    for (int k = 0; k < 16; ++k) {
      const double a = k * std::numbers::pi / 8;
      if (hits(walls, 1, {p.x + 40 * std::cos(a), p.y + 40 * std::sin(a)})) return false;
    }
    return true;
  }
  // Every stop of every worm run's path, in the layout's space.
  std::vector<Point> wormStops() const {
    std::vector<Point> stops;
    for (const movie::TimelineChild& c : layout().children) {
      if (!kWormRuns.contains(c.symbol->className)) continue;
      // The worm is the run's first child; WormRunsEndOneFrameAfterTheirCompleteFrameEmpty makes
      // sure it is the only one.
      const movie::TimelineChild& body = c.symbol->children.front();
      // Each key is in the run's own space and goes through the run's placement to land in the
      // layout's. The points are the path's corners, not the positions between two keys.
      for (const movie::Keyframe& key : body.keys) stops.push_back(toParent(c.placementAt(1), {key.placement.x, key.placement.y}));
    }
    return stops;
  }
};

TEST_P(LayoutTest, ChildrenComeInTheOrderTheCodeAndThePictureNeed) {
  std::vector<std::string> names;
  std::vector<std::string> worms;
  for (const movie::TimelineChild& c : layout().children) {
    if (kWormRuns.contains(c.symbol->className)) {
      worms.push_back(c.symbol->className);
      // Worms go by one common name, so the layouts may differ in how many they have and of which
      // class.
      names.push_back("worm");
    } else {
      names.push_back(c.name);
    }
  }
  // Only neighbouring repeats are merged, so the worms must form one unbroken block between start
  // and doors. The order start, worm, worm, doors passes, while start, worm, doors, worm keeps a
  // second entry and fails.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bottomCave", "cave", "roots", "startPoint", "start", "worm", "doors",
                                              "doorsMc", "doorsArr", "body3", "body2", "body1", "mole", "line", "burb"}));
  EXPECT_EQ(child(layout(), "start").symbol->className, "start");
  EXPECT_FALSE(worms.empty());
  const movie::Placement cave = child(layout(), "cave").placementAt(1);
  // The labyrinth reads the bitmap at the mole's own coordinates, so a shifted cave would open the
  // tunnel beside the mole instead of under it.
  EXPECT_EQ(cave, movie::Placement{}) << "the tunnel's bitmap lies at the layout's origin";
  EXPECT_TRUE(child(layout(), "body3").symbol->shapes.empty() && child(layout(), "body3").symbol->children.empty());
  const movie::Symbol& doorsMc = *child(layout(), "doorsMc").symbol;
  EXPECT_GE(child(doorsMc, "efekt").symbol->frames, 2);
  EXPECT_GE(child(doorsMc, "key").symbol->frames, 2);
  // The line is a bar from its origin along +x.
  const movie::Box line = drawnBox(*child(layout(), "line").symbol, 1);
  // During play the line is turned to the angle from the head to the finger. That points it at the
  // finger only if the bar begins at its origin and runs along +x at rotation 0.
  EXPECT_EQ(line.left, 0);
  EXPECT_GT(line.right, 50);
  EXPECT_LT(line.bottom - line.top, 20);
  // The earth fills every window from the layout's top down, and takes a press anywhere.
  const movie::Symbol& earth = *child(layout(), "bottomCave").symbol;
  for (Point p : grid(kBelow, 40)) EXPECT_TRUE(draws(earth, 1, p, true)) << p.x << "," << p.y;
  for (Point p : grid(kWindows, 60)) EXPECT_TRUE(hits(earth, 1, p)) << p.x << "," << p.y;
}

TEST_P(LayoutTest, TheMoleStartsAtTheOriginFacingDownWithItsBodyBehind) {
  const movie::Placement mole = child(layout(), "mole").placementAt(1);
  EXPECT_EQ(mole.x, 0);
  EXPECT_EQ(mole.y, 0);
  // With y growing downwards a rotation of 90 turns +x to +y, so a nose drawn at +x looks down,
  // the way the intro crawls.
  EXPECT_EQ(mole.rotation, 90);
  for (const char* part : {"mole", "body1", "body2"})
    EXPECT_EQ(child(layout(), part).placementAt(1).rotation, 90) << part << " heads the same way";
  const movie::Box head = drawnBox(symbol("Mole"), 1);
  // Both sides are distances from the origin: the art has to reach farther to the right than to
  // the left, which tells the nose from the back.
  EXPECT_GT(head.right, -head.left) << "its nose is at +x";
  // Behind the head, body1 first.
  EXPECT_LT(child(layout(), "body1").placementAt(1).y, 0);
  // The head is at y 0 and faces down, so behind it means negative y, and the second part is
  // farther up than the first: -20 and -40, for example.
  EXPECT_LT(child(layout(), "body2").placementAt(1).y, child(layout(), "body1").placementAt(1).y);
}

TEST_P(LayoutTest, StartDoorsAndWormsLieInViewJoinedByCorridorsAMoleFitsThrough) {
  const Point start = at("startPoint"), doors = at("doors");
  EXPECT_TRUE(kView.holds(start));
  EXPECT_TRUE(kView.holds(doors));
  // The doors are searched for at their origin, so their hit shape has to hold that very point.
  EXPECT_TRUE(hits(*child(layout(), "doors").symbol, 1, {0, 0}));
  const std::vector<Point> stops = wormStops();
  // Without this a layout whose worms are not recognised would pass the loops over the stops with
  // nothing tested.
  ASSERT_FALSE(stops.empty());
  for (Point p : stops) EXPECT_TRUE(kView.holds(p)) << p.x << "," << p.y;

  // The intro: a straight way down from the start point.
  for (double dy = 0; dy <= 150; dy += 10) EXPECT_TRUE(clear({start.x, start.y + dy})) << "intro +" << dy;

  // Every point the mole's head fits at, reached from the start point on a 10-unit grid.
  constexpr double kStep = 10;
  // The view gives 103 columns and 69 rows. The last grid point lies at (1114, 722.5), just inside
  // the far corner.
  const int columns = int((kView.right - kView.left) / kStep) + 1, rows = int((kView.bottom - kView.top) / kStep) + 1;
  // Index of the grid point nearest to p, row by row. (300, 300) is 20.6 columns and 25.75 rows
  // in, so it rounds to column 21 and row 26 and gives 26 * 103 + 21 = 2699. The result is not
  // checked against the grid, so a caller that may step outside has to do it.
  const auto cell = [&](Point p) {
    return int(std::round((p.y - kView.top) / kStep)) * columns + int(std::round((p.x - kView.left) / kStep));
  };
  // The way back from an index to its grid point: 2699 gives (304, 302.5), up to half a step from
  // the point it came from on either axis.
  const auto point = [&](int i) { return Point{kView.left + (i % columns) * kStep, kView.top + (i / columns) * kStep}; };
  std::vector<char> reached(size_t(columns * rows), 0);
  std::deque<int> open{cell(start)};
  // The search starts from the grid point and not from the exact start point, so that one has to
  // be free too; otherwise the flood would begin inside a wall.
  ASSERT_TRUE(clear(point(cell(start))));
  reached[size_t(cell(start))] = 1;
  // A breadth-first flood over free grid points. A cell is marked when it is queued, not when it
  // is taken out, so none enters the queue twice and the loop must end.
  while (!open.empty()) {
    const int i = open.front();
    open.pop_front();
    const int c = i % columns, r = i / columns;
    // Only the four straight neighbours: a diagonal step could slip past the corner of a wall that
    // neither end point touches.
    for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      // Tested on column and row, because the index alone cannot tell: one past the last column is
      // the first cell of the next row.
      if (c + dc < 0 || c + dc >= columns || r + dr < 0 || r + dr >= rows) continue;
      const int next = i + dr * columns + dc;
      // The mark is looked at first since it is cheap, while clear may walk the walls 17 times.
      if (reached[size_t(next)] || !clear(point(next))) continue;
      reached[size_t(next)] = 1;
      open.push_back(next);
    }
  }
  // A target counts as reached if any of the nine cells around it was, so it may itself lie closer
  // to a wall than 40: the head comes within about 15 units of it on each axis.
  const auto reachable = [&](Point p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int i = cell({p.x + dx * kStep, p.y + dy * kStep});
        // A target near the view's edge has neighbours outside the grid, whose index may be
        // negative or past the end.
        if (i >= 0 && i < int(reached.size()) && reached[size_t(i)]) return true;
      }
    return false;
  };
  EXPECT_TRUE(reachable(doors)) << "the doors";
  for (Point p : stops) EXPECT_TRUE(reachable(p)) << "the worm path at " << p.x << "," << p.y;
}

// A worm near the intro's way would be bitten while the mole crawls in, which leaves the intro
// without the finger ever taking over; the start marker is where the crawl begins, so it is touched.
TEST_P(LayoutTest, NoWormNearTheIntroAndTheStartMarkerUnderTheStartPoint) {
  const Point start = at("startPoint");
  for (const movie::TimelineChild& c : layout().children) {
    if (!kWormRuns.contains(c.symbol->className)) continue;
    const movie::TimelineChild& body = c.symbol->children.front();
    // One box around all the worm's own frames, so the distances below hold whichever frame of its
    // wriggle it is on as it moves along the path.
    const movie::Box worm = everyFrameBox(*body.symbol);
    for (int frame = body.first; frame <= body.last; ++frame) {
      const movie::Placement p = body.placementAt(frame);
      for (Point corner : {Point{worm.left, worm.top}, Point{worm.right, worm.top}, Point{worm.left, worm.bottom},
                           Point{worm.right, worm.bottom}, Point{0, 0}}) {
        // Two conversions, from the worm's space into its run's and from there into the layout's,
        // where the start point is.
        const Point q = toParent(c.placementAt(1), toParent(p, corner));
        // The segment reaches 120 down, past the 114 at which the intro ends at the latest. The
        // check is fatal because a run has hundreds of frames with five points each, and one bad
        // path would otherwise flood the log.
        ASSERT_GE(distanceToSegment(q, start, {start.x, start.y + 120}), 30)
            << c.symbol->className << " on frame " << frame;
      }
    }
  }
  const movie::TimelineChild& marker = child(layout(), "start");
  EXPECT_EQ(marker.placementAt(1).x, start.x);
  EXPECT_EQ(marker.placementAt(1).y, start.y);
  for (int frame = 1; frame <= marker.symbol->frames; ++frame)
    for (int k = 0; k < 8; ++k) {
      const double a = k * std::numbers::pi / 4;
      // The eight points lie 20 units around the marker's own origin, which the two checks above
      // put on the start point, so a touch near the start lands on the marker whatever frame it
      // shows.
      EXPECT_TRUE(hits(*marker.symbol, frame, {20 * std::cos(a), 20 * std::sin(a)})) << "frame " << frame;
    }
}

// Runs each LayoutTest case once per layout and names it after the class. GoogleTest takes only
// letters, digits and underscores in such names, so a class with a colon or a dot would need
// converting first.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& param) { return std::string(param.param); });

TEST(MazeMovieTest, TheThreeMazesDiffer) {
  std::set<std::vector<double>> walls;
  for (const char* name : kLayouts) {
    std::vector<double> points;
    for (const movie::Shape& shape : child(symbol(name), "roots").symbol->shapes)
      points.insert(points.end(), shape.points.begin(), shape.points.end());
    // A set keeps equal lists once, so two layouts with the same wall points would leave fewer
    // than three entries. The lists are compared number by number, in the order the shapes are
    // drawn up.
    walls.insert(points);
  }
  EXPECT_EQ(walls.size(), 3u);
}

// Each run keys a worm along its path up to its complete frame; on the frame after, where it waits,
// it shows nothing.
TEST(MazeMovieTest, WormRunsEndOneFrameAfterTheirCompleteFrameEmpty) {
  for (const auto& [name, complete] :
       std::vector<std::pair<std::string, int>>{{"warmRun2", 310}, {"WarmRun3", 253}, {"WarmRun5", 258}, {"warmRun6", 320}}) {
    const movie::Symbol& run = symbol(name);
    // The complete frame is where a worm that was not eaten starts over, and the one after it is
    // where a waiting worm rests: 310 and 311 for warmRun2.
    EXPECT_EQ(run.frames, complete + 1) << name;
    // A waiting worm can be bitten where its last frame draws something, so art left on this frame
    // would let the mole eat a worm that has not come out yet.
    EXPECT_TRUE(childrenOn(run, run.frames).empty() && run.shapesOn(run.frames).empty()) << name;
    // Fatal, as the first child is used right below; the layout tests rely on the same single
    // child when they follow a worm's path.
    ASSERT_EQ(run.children.size(), 1u) << name;
    const movie::TimelineChild& worm = run.children.front();
    EXPECT_EQ(worm.first, 1);
    EXPECT_EQ(worm.last, complete);
    // The last key sits on the complete frame, so the path is laid out right to the end of the
    // run.
    EXPECT_EQ(worm.keys.back().frame, complete);
    const movie::Box b = drawnBox(*worm.symbol, 1);
    EXPECT_GE(b.right - b.left, 30) << name;
  }
}

TEST(MazeMovieTest, TheBrushIsASquareFromItsOrigin) {
  const movie::Box b = drawnBox(symbol("SprMc"), 1);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  // The size itself is left free: 20 by 20 passes as well as 30 by 30, as long as the sides match
  // and the origin is the top left corner.
  EXPECT_EQ(b.right - b.left, b.bottom - b.top);
}

// ---- the home -----------------------------------------------------------------------------------

TEST(MazeMovieTest, TheHomeFillsEveryWindowAndItsKeyholesLeaveRoomForAFinger) {
  const movie::Symbol& home = symbol(ui("MoleHome"));
  ASSERT_FALSE(home.children.empty());
  // The first child lies at the very back, so whatever the others leave open shows this one; it
  // has to fill the widest and the tallest window by itself.
  for (Point p : grid(kWindows, 60)) EXPECT_TRUE(draws(*home.children.front().symbol, 1, p, true)) << p.x << "," << p.y;
  // The photo comes last so that it covers the doors, the mole and the keys once it appears.
  EXPECT_EQ(home.children.back().name, "finalShot");
  const movie::Symbol& photo = *home.children.back().symbol;
  EXPECT_TRUE(photo.shapesOn(1).empty() && childrenOn(photo, 1).empty()) << "the photo waits unseen";
  for (Point p : grid(kWindows, 120)) EXPECT_TRUE(draws(photo, 60, p, true)) << "the photo covers " << p.x << "," << p.y;

  const movie::TimelineChild& doors = child(home, "doors");
  std::vector<movie::Box> plates;
  for (int n = 1; n <= 4; ++n) {
    const movie::TimelineChild& plate = child(*doors.symbol, "hole" + std::to_string(n));
    const movie::TimelineChild& shape = child(*plate.symbol, "hole");
    EXPECT_EQ(shape.symbol->className, fla("holeMc_117"));
    const movie::Placement holder = child(*shape.symbol, "holder").placementAt(1);
    EXPECT_EQ(holder.x, 0);
    // A placed key hangs in this holder, so the holder's offset and rotation decide where the key
    // ends up; APlacedKeyKeepsOffItsNeighboursKeyholes adds the same offset.
    EXPECT_EQ(holder.y, -10);
    EXPECT_EQ(holder.rotation, 0);
    EXPECT_EQ(plate.placementAt(1).rotation, 0);
    const movie::Box b = drawnBox(*plate.symbol, 1);
    const movie::Placement p = plate.placementAt(1);
    const Point centre = toParent(doors.placementAt(1), {p.x, p.y});
    // The drawn box is simply moved to the centre, which is right only because the plate is not
    // turned, as checked above.
    plates.push_back({centre.x + b.left, centre.y + b.top, centre.x + b.right, centre.y + b.bottom});
    EXPECT_TRUE(kView.holds({centre.x, centre.y + 50})) << "a finger 50 below hole " << n;
  }
  // Takes each of the six pairs once. Two plates are apart if one ends before the other begins in
  // x or in y; plates whose edges merely touch do not pass.
  for (size_t i = 0; i < plates.size(); ++i)
    for (size_t j = i + 1; j < plates.size(); ++j)
      EXPECT_TRUE(plates[i].right < plates[j].left || plates[j].right < plates[i].left ||
                  plates[i].bottom < plates[j].top || plates[j].bottom < plates[i].top)
          << "holes " << i + 1 << " and " << j + 1 << " apart";
  // Keyhole n shows shape n.
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(symbol(fla("holeMc_117")).shapesOn(n).empty());
}

TEST(MazeMovieTest, TheMoleHoldsTheBundleWithAHandThatLetsPressesThrough) {
  const movie::Symbol& home = symbol(ui("MoleHome"));
  const movie::Symbol& mole = *child(home, "mole").symbol;
  EXPECT_EQ(child(mole, "moleHeadDO").symbol->className, fla("moleHead_8"));
  const movie::Symbol& hand = *child(mole, "hand").symbol;
  EXPECT_NE(hand.className, fla("ranka_196")) << "that hand takes no presses, nor its keys";
  const movie::Symbol& bundle = *child(hand, "raktai").symbol;
  EXPECT_EQ(bundle.className, fla("raktuRysulys_138"));
  std::vector<std::string> order;
  for (const movie::TimelineChild& c : bundle.children)
    if (!c.name.empty()) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"prl1", "raktas1", "prl2", "raktas2", "prl3", "raktas3", "prl4", "raktas4"}));
  for (int n = 1; n <= 4; ++n) {
    const movie::TimelineChild& slot = child(bundle, "raktas" + std::to_string(n));
    // Inside slot raktasN there is a child called just raktas, the key itself. It sits at the
    // slot's origin, so the slot's position is also the key's.
    const movie::TimelineChild& key = child(*slot.symbol, "raktas");
    EXPECT_EQ(key.symbol->className, ui("Raktas"));
    EXPECT_EQ(key.placementAt(1).x, 0);
    EXPECT_EQ(key.placementAt(1).y, 0);
  }
  // prl4 takes presses: it must not lie over any key.
  const movie::TimelineChild& ring = child(bundle, "prl4");
  const movie::Box rb = drawnBox(*ring.symbol, 1);
  for (int n = 1; n <= 4; ++n) {
    const movie::TimelineChild& slot = child(bundle, "raktas" + std::to_string(n));
    for (Point corner : {Point{rb.left, rb.top}, Point{rb.right, rb.top}, Point{rb.left, rb.bottom}, Point{rb.right, rb.bottom}}) {
      const Point inBundle = toParent(ring.placementAt(1), corner);
      // The corner goes from the ring's space into the bundle's and from there into the slot's,
      // because hits expects the point in the space of the symbol it is given.
      EXPECT_FALSE(hits(*slot.symbol, 1, vantor_test::toChild(slot.placementAt(1), inBundle))) << "prl4 over key " << n;
    }
  }
}

TEST(MazeMovieTest, KeysShowTheirShapeByFrameAndPointTheirBitToMinusX) {
  // The order is the frame order of Raktas: frame n shows entry n - 1, so frame 3 shows
  // raktasDragTriangle_156. Sorting or regrouping the list breaks the test.
  const char* const turns[] = {"raktasDrag_142",        "raktasDragOval_150",    "raktasDragTriangle_156",
                               "raktasDragForm_161",    "raktasDragRombas_166",  "raktasDragTrioval_171",
                               "raktasDragPenta_176",   "raktasDragStar_181",    "raktasDragMoon_186"};
  const movie::Symbol& key = symbol(ui("Raktas"));
  for (int n = 1; n <= 9; ++n) {
    const auto on = childrenOn(key, n);
    // Several children share the name key, each on its own frame, so the one for this frame has to
    // be found among the children present on it; a search by name alone could not tell them apart.
    const auto named = std::find_if(on.begin(), on.end(), [](const auto* c) { return c->name == "key"; });
    ASSERT_NE(named, on.end()) << "frame " << n;
    EXPECT_EQ((*named)->symbol->className, fla(turns[n - 1]));
    const movie::Box b = drawnBox(*(*named)->symbol, 1);
    // Allows the bit to stick out up to 3 units behind the origin, the point that is set on the
    // keyhole.
    EXPECT_GE(b.left, -3) << "the bit at the origin";
    EXPECT_GT(b.right, 60) << "the bow along +x";
  }
  const movie::Symbol& home = symbol(ui("MoleHome"));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(child(home, "raktas" + std::to_string(n)).placementAt(1).rotation, 0);
}

// A key put into its keyhole lies in the hole's holder, unturned, its bit at the holder's origin, and
// turns there as it unlocks: all the while it stays off the neighbouring keyholes, whatever the kind.
TEST(MazeMovieTest, APlacedKeyKeepsOffItsNeighboursKeyholes) {
  const movie::Symbol& doors = symbol(fla("DoorsAll_114"));
  const movie::Symbol& key = symbol(ui("Raktas"));
  std::vector<movie::Box> plates, keys;
  for (int n = 1; n <= 4; ++n) {
    const movie::TimelineChild& plate = child(doors, "hole" + std::to_string(n));
    const movie::Placement at = plate.placementAt(1);
    // Fatal because the sums below add offsets directly, which holds only for a plate that is
    // neither scaled nor turned.
    ASSERT_EQ(at.scaleX, 1);
    ASSERT_EQ(at.rotation, 0);
    const movie::Box pb = drawnBox(*plate.symbol, 1);
    plates.push_back({at.x + pb.left, at.y + pb.top, at.x + pb.right, at.y + pb.bottom});
    const movie::Placement hole = child(*plate.symbol, "hole").placementAt(1);
    const movie::Placement holder = child(*child(*plate.symbol, "hole").symbol, "holder").placementAt(1);
    // Where the key's origin comes to lie in the doors' space: the offsets of plate, hole and
    // holder added up.
    const double x = at.x + hole.x + holder.x, y = at.y + hole.y + holder.y;
    movie::Box widest{1e9, 1e9, -1e9, -1e9};
    // Which key fits which keyhole is not fixed here, so each hole gets one box that holds all
    // nine kinds on all frames of their turn. With 34 frames apiece that is 306 boxes merged into
    // one.
    for (int kind = 1; kind <= 9; ++kind) {
      const auto on = childrenOn(key, kind);
      const auto named = std::find_if(on.begin(), on.end(), [](const auto* c) { return c->name == "key"; });
      ASSERT_NE(named, on.end());
      const movie::Symbol& drawn = *(*named)->symbol;
      for (int frame = 1; frame <= drawn.frames; ++frame) {
        const movie::Box b = drawnBox(drawn, frame, true);
        widest = {std::min(widest.left, x + b.left), std::min(widest.top, y + b.top), std::max(widest.right, x + b.right),
                  std::max(widest.bottom, y + b.bottom)};
      }
    }
    keys.push_back(widest);
  }
  // Strict comparisons, so boxes that only share an edge do not overlap.
  const auto overlap = [](const movie::Box& a, const movie::Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (int n = 0; n < 4; ++n) {
    // The keyholes are taken to follow each other in the order of their numbers, so the neighbours
    // are one up and one down; the first and the last have just one, and the index outside the row
    // is skipped.
    for (int m : {n - 1, n + 1}) {
      if (m < 0 || m >= 4) continue;
      EXPECT_FALSE(overlap(keys[n], plates[m])) << "the key in keyhole " << n + 1 << " reaches " << keys[n].right
                                                << " over keyhole " << m + 1 << " from " << plates[m].left;
    }
  }
}

}  // namespace maze_movie
