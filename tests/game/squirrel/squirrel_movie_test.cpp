// The squirrel movie as shipped: the symbols, frames, labels and children the code uses, the order
// of the scene's children, and the geometry the play relies on: the little squirrel in view at its
// hanging height and out of sight above, clear of its throw point; the mouth areas in their columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "support/Art.h"

namespace squirrel_movie {

using vantor_test::ArtContract;
using vantor_test::childOf;
using vantor_test::drawnBox;
using vantor_test::keepsContract;
using vantor_test::mainMovie;
using vantor_test::Point;
using vantor_test::toParent;

const vantor_test::GameNames names("squirrel");
std::string fla(std::string_view name) { return names.fla(name); }

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }
const movie::TimelineChild& child(const movie::Symbol& owner, std::string_view name) {
  const movie::TimelineChild* c = childOf(owner, name);
  if (!c) throw std::runtime_error(owner.className + " has no child " + std::string(name));
  return *c;
}

// Where the scene's origin stands on the page, and what the window shows of the page: the design
// box's view at 21:9 at the least, and from -820 to 1587 down and -200 to 1412 across at the most.
constexpr double kSceneX = 606, kSceneY = 420;
constexpr double kViewTop = 42.5, kViewLeft = 94, kViewRight = 1118, kWindowTop = -820;
// The bottom of what every window wider than 3:2 shows of the page.
constexpr double kWideViewBottom = 724.5;

const char* const kHeads[] = {"SquirrelHeadcopy4_38", "SquirrelHeadcopy_107", "SquirrelHeadcopy2_242",
                              "SquirrelHeadcopy3_170"};

TEST(SquirrelMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  const auto body = [](const char* head, const char* leg1, const char* leg2) {
    return std::vector<ArtContract::Child>{
        {"headDO", fla(head)}, {"tailDO", ""}, {"leg1", fla(leg1)}, {"leg2", fla(leg2)}};
  };
  std::vector<ArtContract> contracts = {
      {.className = names.game("SquirrelGame"), .children = {{"voveres", names.player("Voveres")}}},
      {.className = names.player("Voveres"),
       .children = {{"back", ""}, {"vovere1", "Squirrel3"}, {"vovere2", "Squirrel2"}, {"vovere3", "Squirrel4"},
                    {"vovere4", "Squirrel5"}, {"voveriukas", ""}, {"hit1", ""}, {"hit2", ""}, {"hit3", ""},
                    {"hit4", ""}, {"lukstai", fla("lukstasKrenta_4")}, {"finalShot", fla("photoFinal_361")}}},
      {.className = "Squirrel3", .frames = 119, .labels = {{"fly", 1, 27}, {"sleep1", 30, 40}, {"sleep3", 80, 81}},
       .children = body(kHeads[0], "kojauzpakaline1copy4_23", "kojauzpakaline2copy4_21")},
      {.className = "Squirrel2", .frames = 262,
       .labels = {{"loop", 29, 128}, {"still", 173, 173}, {"sleep1", 174, 183}, {"sleep3", 223, 224}},
       .children = body(kHeads[1], "kojauzpakaline1copy_92", "kojauzpakaline2copy_90")},
      {.className = "Squirrel4", .frames = 119, .labels = {{"fly", 1, 27}, {"sleep1", 30, 40}, {"sleep3", 80, 81}},
       .children = body(kHeads[2], "kojauzpakaline1copy2_227", "kojauzpakaline2copy2_225")},
      {.className = "Squirrel5", .frames = 119, .labels = {{"fly", 1, 27}, {"sleep1", 30, 40}, {"sleep3", 80, 81}},
       .children = body(kHeads[3], "kojauzpakaline1copy3_155", "kojauzpakaline2copy3_153")},
      {.className = fla("lukstasKrenta_4"), .frames = 89,
       .labels = {{"good", 2, 2}, {"bad", 15, 15}, {"konk", 29, 29}, {"pump", 44, 44}}},
      {.className = fla("photoFinal_361"), .frames = 142},
      {.className = fla("kirmele4_297"), .frames = 30},
      {.className = fla("spitcopy5_348"), .frames = 11},
      {.className = fla("SquirrelHeadcopy5_314"), .frames = 175, .children = {{"burna", ""}}},
  };
  for (const char* item : {"GoodNut", "BadNut", "Konk", "Musmire"})
    contracts.push_back({.className = names.player(item), .frames = 2});
  for (const char* leg : {"kojauzpakaline1copy4_23", "kojauzpakaline2copy4_21", "kojauzpakaline1copy_92",
                          "kojauzpakaline2copy_90", "kojauzpakaline1copy3_155", "kojauzpakaline2copy3_153",
                          "kojauzpakaline1copy2_227", "kojauzpakaline2copy2_225"})
    contracts.push_back({.className = fla(leg), .frames = 100, .labels = {{"intro", 2, 99}}});
  // The voiced heads; the second's frames stand four later from frame 2 on.
  for (const char* head : kHeads) {
    const int o = std::string(head) == "SquirrelHeadcopy_107" ? 4 : 0;
    ArtContract c{.className = fla(head), .frames = 154 + o + 34,
                  .labels = {{"stop", 1, 1}, {"happy", 2 + o, 21 + o}, {"still", 47 + o, 56 + o}, {"open", 47 + o, 56 + o},
                             {"close", 58 + o, 62 + o}, {"eat", 64 + o, 67 + o}, {"unhappy", 117 + o, 140 + o},
                             {"ziovauja", 153 + o, 154 + o}, {"sleeping", 155 + o, 1000}},
                  .children = {{"burna", ""}}};
    if (o) c.labels.push_back({"think2", 1, 1000});
    contracts.push_back(c);
  }
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract)) << contract.className;
}

TEST(SquirrelMovieTest, TheSceneLiesBackToFrontAsThePlayNeeds) {
  const movie::Symbol& scene = symbol(names.player("Voveres"));
  std::vector<std::string> order;
  for (const movie::TimelineChild& c : scene.children) order.push_back(c.name);
  const auto index = [&](std::string_view name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_EQ(index("back"), 0);
  for (const char* s : {"vovere1", "vovere2", "vovere3", "vovere4"}) EXPECT_LT(index(s), index("voveriukas")) << s;
  EXPECT_EQ(index("finalShot"), static_cast<long>(order.size()) - 1) << "the photo covers all";
  // The squirrels from left to right.
  double last = -1e9;
  for (const char* s : {"vovere1", "vovere2", "vovere3", "vovere4"}) {
    const double x = child(scene, s).placementAt(1).x;
    EXPECT_GT(x, last) << s;
    last = x;
  }
  // Frame N of the little squirrel's item shows kind N.
  const movie::Symbol& little = *child(scene, "voveriukas").symbol;
  const movie::Symbol& nut = *child(little, "nut").symbol;
  EXPECT_GE(nut.frames, 5);
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(nut.shapesOn(n).empty()) << n;
  const auto& labels = child(little, "headDO").symbol->labels;
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const auto& l) { return l.first == "down"; }));
}

// The little squirrel's tap area, in the page's space, with the little squirrel at x, y of the scene.
vantor_test::Area overOnPage(double x, double y) {
  const movie::Symbol& little = *child(symbol(names.player("Voveres")), "voveriukas").symbol;
  const movie::TimelineChild& over = child(little, "over");
  const movie::Box b = drawnBox(*over.symbol, 1);
  const Point a = toParent(over.placementAt(1), {b.left, b.top});
  const Point z = toParent(over.placementAt(1), {b.right, b.bottom});
  return {kSceneX + x + a.x, kSceneY + y + a.y, kSceneX + x + z.x, kSceneY + y + z.y};
}

TEST(SquirrelMovieTest, TheLittleSquirrelHangsInViewAndHidesAboveClearOfItsThrow) {
  const movie::Symbol& little = *child(symbol(names.player("Voveres")), "voveriukas").symbol;
  const movie::Box drawn = drawnBox(little, 1);
  for (double x : {-496.0, -275.0, -21.0, 211.0}) {
    SCOPED_TRACE(x);
    const vantor_test::Area shown = overOnPage(x, -597);
    // In view in the smallest view, wide enough and tall enough for a finger there.
    EXPECT_GE(std::min(shown.right, kViewRight) - std::max(shown.left, kViewLeft), 80);
    EXPECT_GE(shown.bottom - kViewTop, 80);
    // Out of the view above, at -882 and -900, in a wide window; in a tall one the canopy covers it.
    for (double y : {-882.0, -900.0}) EXPECT_LT(kSceneY + y + drawn.bottom, kViewTop) << y;
    // Clear of the throw point, where a new item lies on top.
    const vantor_test::Area over = overOnPage(x, -597);
    EXPECT_FALSE(over.holds(kSceneX + x + 140, kSceneY - 597 + 300));
  }
  // The canopy above the scene covers the window's top down to the hanging little squirrel's tap area.
  const movie::Symbol& game = symbol(names.game("SquirrelGame"));
  ASSERT_EQ(game.children.size(), 2u);
  const movie::TimelineChild& canopy = game.children[1];
  const Point at{canopy.placementAt(1).x, canopy.placementAt(1).y};
  for (double x = -200; x <= 1412; x += 40)
    for (double y = kWindowTop; y <= overOnPage(0, -882).bottom; y += 40)
      EXPECT_TRUE(vantor_test::draws(*canopy.symbol, 1, {x - at.x, y - at.y}, true)) << x << "," << y;
}

// From the landing on (the second squirrel: from its idle loop on), each squirrel sits wholly above
// the bottom edge of a wide window, its feet clear of it.
TEST(SquirrelMovieTest, TheSquirrelsSitClearOfAWideWindowsBottom) {
  const movie::Symbol& scene = symbol(names.player("Voveres"));
  for (const char* name : {"vovere1", "vovere2", "vovere3", "vovere4"}) {
    const movie::TimelineChild& squirrel = child(scene, name);
    const double y = kSceneY + squirrel.placementAt(1).y;
    for (int frame = 27; frame <= squirrel.symbol->frames; ++frame)
      EXPECT_LE(y + drawnBox(*squirrel.symbol, frame).bottom, kWideViewBottom - 10) << name << " on frame " << frame;
  }
}

TEST(SquirrelMovieTest, EachMouthAreaHoldsItsColumnAndNoOther) {
  const movie::Symbol& scene = symbol(names.player("Voveres"));
  const double columns[] = {-356, -135, 119, 351};
  for (int k = 0; k < 4; ++k) {
    const movie::TimelineChild& hit = child(scene, "hit" + std::to_string(k + 1));
    const auto holds = [&](double x, double y) {
      const Point local = vantor_test::toChild(hit.placementAt(1), {x, y});
      for (const movie::Shape& s : hit.symbol->shapes)
        if (s.contains(local.x, local.y)) return true;
      return false;
    };
    int tall = 0;
    for (double y = -297; y <= 291; ++y)
      if (holds(columns[k], y)) ++tall;
    EXPECT_GE(tall, 50) << "hit" << k + 1;
    for (int other = 0; other < 4; ++other) {
      if (other == k) continue;
      for (double y = -297; y <= 291; ++y) ASSERT_FALSE(holds(columns[other], y)) << "hit" << k + 1 << " at " << columns[other];
    }
  }
}

}  // namespace squirrel_movie
