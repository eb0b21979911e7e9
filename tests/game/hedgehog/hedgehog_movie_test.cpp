// The hedgehog movie as shipped: the symbols, frames, labels and children the code uses, and the
// geometry the play relies on: the tap area over the hedgehog on the tree, the garden's backdrop under
// the whole view in play, the hedgehog and his hit areas on his stump and on the ground, the cloud's
// touch area on top, the plants' produce on every frame, and every plant of every layout watered with
// the cloud in view.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "support/Art.h"

namespace hedgehog_movie {

using vantor_test::ArtContract;
using vantor_test::childOf;
using vantor_test::keepsContract;
using vantor_test::mainMovie;
using vantor_test::Point;
using vantor_test::toParent;

const std::string kGame = "com.brimwick.vantor.view.minigame.hedgehog.";
std::string player(std::string_view name) { return kGame + "player." + std::string(name); }
std::string fla(std::string_view name) { return "heggehog_minigame_fla:" + std::string(name); }
const std::string kRabbitScene = "com.brimwick.project.view.minigame.hedgehog.player.rabbit.RabbitScene";

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }
const movie::TimelineChild& child(const movie::Symbol& owner, std::string_view name, int frame = 1) {
  for (const movie::TimelineChild& c : owner.children)
    if (c.name == name && c.onFrame(frame)) return c;
  throw std::runtime_error(owner.className + " has no child " + std::string(name) + " on frame " + std::to_string(frame));
}
// The garden's point of a point of the hedgehog's child on a frame.
Point inGarden(std::string_view part, int frame, Point local = {0, 0}) {
  const auto& hgh = child(symbol(player("HedgehogWorld")), "hgh");
  return toParent(hgh.placementAt(1), toParent(child(symbol(player("Hedgehog")), part, frame).placementAt(frame), local));
}

// Whether a press at the point meets the symbol's shapes on the frame, transparent ones included (a
// tap area is a shape nobody sees), its children as on their own first frame.
bool hits(const movie::Symbol& s, int frame, Point at) {
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (shape->contains(at.x, at.y)) return true;
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame) && hits(*c.symbol, 1, vantor_test::toChild(c.placementAt(frame), at))) return true;
  return false;
}

// The view in play (the garden at x 408), in the garden's space; the ground.
constexpr double kPlayX = 408, kViewLeft = 94 - kPlayX, kViewRight = 1118 - kPlayX, kViewTop = 42, kViewBottom = 724;
constexpr double kGround = 680;

const std::vector<std::string> kPlants = {"Strawberry", "gele", "Musmiremm", "blackberryTree", "raspberryBush",
                                          "Voveraites", "baravykas", player("Pumpotaukslis"), player("Uoga")};

TEST(HedgehogMovieTest, SymbolsHaveTheFramesLabelsAndChildrenTheCodeUses) {
  std::vector<ArtContract> contracts = {
      {.className = kGame + "HedgehogGame", .children = {{"hghOver", ""}, {"hedgehog", player("HedgehogWorld")}}},
      {.className = player("HedgehogWorld"),
       .children = {{"backPlius", ""}, {"rabbitDoors", kRabbitScene}, {"hgh", player("Hedgehog")}, {"shadowMc", ""},
                    {"finalShot", fla("photoFinal_73")}}},
      {.className = player("Hedgehog"), .frames = 383,
       .labels = {{"start", 1, 1}, {"rodo", 34, 34}, {"rodoOut", 43, 43}, {"cold1", 59, 59}, {"soka", 71, 71},
                  {"readEat", 111, 111}, {"stops", 172, 172}, {"eating", 173, 173}, {"flowerHover", 262, 262},
                  {"flower", 272, 272}, {"cold", 288, 288}, {"no", 327, 327}, {"yes", 362, 362}},
       .children = {{"leg", ""}, {"leg2", ""}, {"akys", ""}, {"arm", ""}, {"arm2", fla("HandShake2_18")},
                    {"kunas", fla("Body_24")}, {"spygliai", fla("Spygliai_60")}, {"hit", ""}, {"mouseHit", ""},
                    {"hedgeHit", ""}}},
      {.className = fla("Spygliai_60"), .frames = 8, .labels = {{"off", 8, 1000}}},
      {.className = fla("Body_24"), .frames = 2},
      {.className = fla("HandShake2_18"), .frames = 2},
      {.className = player("Cloud2"), .children = {{"cloud", fla("CloudMovie_160")}, {"over", ""}}},
      {.className = fla("CloudMovie_160"), .frames = 92,
       .labels = {{"greet", 2, 2}, {"awake", 51, 51}, {"sleeping", 60, 60}, {"farewell", 65, 65}}},
      {.className = kRabbitScene, .frames = 25, .children = {{"rabbitDO", fla("Rabbit_6")}}},
      {.className = fla("Rabbit_6"), .frames = 92, .labels = {{"nothing", 2, 2}, {"wow", 91, 91}}},
      {.className = fla("photoFinal_73"), .frames = 118},
      {.className = "pumpotaukslis", .frames = 2},
  };
  for (const auto& [plant, frames, items] : std::vector<std::tuple<std::string, int, std::vector<std::string>>>{
           {"Strawberry", 64, {"uoga1", "uoga2", "uoga3"}},
           {"gele", 47, {"gele"}},
           {"Musmiremm", 41, {"grybas"}},
           {"blackberryTree", 72, {"uoga1", "uoga2", "uoga3", "uoga4", "uoga5"}},
           {"raspberryBush", 55, {"uoga1", "uoga2", "uoga3", "uoga4", "uoga5"}},
           {"Voveraites", 49, {"grybas1", "grybas2", "grybas3"}},
           {"baravykas", 38, {"grybas1"}},
           {player("Pumpotaukslis"), 59, {"grybas"}},
           {player("Uoga"), 60, {"uoga1", "uoga2", "uoga3"}}}) {
    ArtContract c{.className = plant, .frames = frames, .children = {{"ovalas", ""}}};
    for (const auto& item : items) c.children.push_back({item, ""});
    contracts.push_back(c);
  }
  for (const ArtContract& contract : contracts) EXPECT_TRUE(keepsContract(*mainMovie(), contract)) << contract.className;
}

TEST(HedgehogMovieTest, TheTapAreaLiesOverTheHedgehogOnTheTree) {
  const movie::Symbol& shell = symbol(kGame + "HedgehogGame");
  const auto& world = child(shell, "hedgehog");
  EXPECT_EQ(world.placementAt(1), movie::Placement{}) << "the garden at the game's origin";
  EXPECT_EQ(shell.children.back().name, "hghOver") << "on top";
  const auto& over = child(shell, "hghOver");
  EXPECT_EQ(over.symbol->base, movie::Base::SimpleButton);
  // His body, his face and his stump are all under it, with a finger's margin.
  for (const Point p : {inGarden("kunas", 1), inGarden("kunas", 1, {-70, 0}), inGarden("kunas", 1, {50, -30}),
                        inGarden("kunas", 1, {0, 100})}) {
    const Point local = vantor_test::toChild(over.placementAt(1), p);
    EXPECT_TRUE(hits(*over.symbol, 1, local)) << p.x << "," << p.y;
  }
}

TEST(HedgehogMovieTest, TheGardenShowsTheWholeViewInPlayAndTheHedgehogInIt) {
  const movie::Symbol& world = symbol(player("HedgehogWorld"));
  EXPECT_EQ(world.children.front().name, "backPlius") << "at the back";
  EXPECT_TRUE(vantor_test::covers(*child(world, "backPlius").symbol, 1, {kViewLeft, kViewTop, kViewRight, kViewBottom}));
  const movie::Placement hgh = child(world, "hgh").placementAt(1);
  EXPECT_GE(hgh.x, 94);
  EXPECT_LE(hgh.x, 710);
  // On the ground after his jump, his body stands on it.
  const Point feet = inGarden("kunas", 120, {0, 42});
  EXPECT_NEAR(feet.y, kGround, 4);
  EXPECT_EQ(child(world, "finalShot").symbol->frames, 118);
}

TEST(HedgehogMovieTest, HisHitAreasAreOnHisBodyOnTheStumpAndOnTheGround) {
  const movie::Symbol& hgh = symbol(player("Hedgehog"));
  for (const char* area : {"hit", "mouseHit", "hedgeHit"}) {
    std::vector<const movie::TimelineChild*> instances;
    for (const auto& c : hgh.children)
      if (c.name == area) instances.push_back(&c);
    ASSERT_EQ(instances.size(), 1u) << area << ": one instance on every frame";
    EXPECT_EQ(instances.front()->first, 1);
    EXPECT_EQ(instances.front()->last, 383);
  }
  // Where his body is, his areas are: on the stump to 75, on the ground from 98.
  for (int frame : {1, 59, 75, 98, 111, 172, 288, 383}) {
    const movie::Placement body = child(hgh, "kunas", frame).placementAt(frame);
    for (const auto& [area, offset] : std::vector<std::pair<const char*, Point>>{
             {"hit", {0, 0}}, {"mouseHit", {-62, 8}}, {"hedgeHit", {28, -30}}}) {
      const movie::Placement at = child(hgh, area, frame).placementAt(frame);
      EXPECT_NEAR(at.x, body.x + offset.x, 0.5) << area << " on frame " << frame;
      EXPECT_NEAR(at.y, body.y + offset.y, 0.5) << area << " on frame " << frame;
    }
  }
  // The rain 100 below the cloud reaches his body: any point of it is a cloud's place away.
  const auto& body = child(hgh, "hit");
  EXPECT_TRUE(vantor_test::draws(*body.symbol, 1, {0, 0}));
  // arm2 and kunas are new instances from the jump on, so a reset builds them again.
  for (const char* part : {"arm2", "kunas"}) {
    EXPECT_EQ(child(hgh, part, 70).last, 70) << part;
    EXPECT_EQ(child(hgh, part, 71).first, 71) << part;
    EXPECT_EQ(child(hgh, part, 71).last, 383) << part;
  }
}

// A mushroom held by its middle and let go with the finger anywhere on his back sits on his spines,
// never over his eyes: on the stump, on the ground and while he says yes.
TEST(HedgehogMovieTest, AMushroomLetGoOnHisBackLeavesHisEyesClear) {
  const movie::Symbol& hgh = symbol(player("Hedgehog"));
  const movie::Symbol& back = *child(hgh, "hedgeHit").symbol;
  const movie::Box area = vantor_test::drawnBox(back, 1);
  for (const char* mushroom : {"Voveraite", "baravyksaHead"}) {
    const movie::Box cap = vantor_test::drawnBox(symbol(mushroom), 1, true);
    for (int frame : {1, 98, 172, 362}) {
      const auto& eyes = child(hgh, "akys", frame);
      const movie::Box seen = vantor_test::drawnBox(*eyes.symbol, 1, true);
      const Point eyeTopLeft = toParent(eyes.placementAt(frame), {seen.left, seen.top});
      const Point eyeBottomRight = toParent(eyes.placementAt(frame), {seen.right, seen.bottom});
      int fingers = 0;
      for (double y = area.top; y <= area.bottom; y += 2)
        for (double x = area.left; x <= area.right; x += 2) {
          if (!hits(back, 1, {x, y})) continue;
          ++fingers;
          const Point at = toParent(child(hgh, "hedgeHit", frame).placementAt(frame), {x, y});
          const bool covers = at.x + cap.left < eyeBottomRight.x && at.x + cap.right > eyeTopLeft.x &&
                              at.y + cap.top < eyeBottomRight.y && at.y + cap.bottom > eyeTopLeft.y;
          EXPECT_FALSE(covers) << mushroom << " let go at (" << x << ", " << y << ") of his back on frame " << frame;
          if (covers) break;
        }
      EXPECT_GT(fingers, 200) << "his back is a finger wide";
    }
  }
}

TEST(HedgehogMovieTest, TheCloudsTouchAreaIsOnTopAndUnturned) {
  const movie::Symbol& cloud = symbol(player("Cloud2"));
  EXPECT_EQ(cloud.children.back().name, "over");
  for (const auto& c : cloud.children) {
    const movie::Placement p = c.placementAt(1);
    EXPECT_EQ(p.scaleX, 1);
    EXPECT_EQ(p.rotation, 0);
  }
  EXPECT_TRUE(hits(*child(cloud, "over").symbol, 1, {0, 0}));
  EXPECT_TRUE(hits(*child(cloud, "over").symbol, 1, {100, 40})) << "a finger's margin round the cloud";
}

TEST(HedgehogMovieTest, PlantsCarryTheirProduceOnEveryFrame) {
  for (const std::string& plant : kPlants) {
    const movie::Symbol& s = symbol(plant);
    for (const auto& c : s.children) {
      if (c.name.empty() || c.name == "ovalas") continue;
      EXPECT_EQ(c.first, 1) << plant << "." << c.name;
      EXPECT_EQ(c.last, s.frames) << plant << "." << c.name;
      // A produce item is a finger wide.
      EXPECT_TRUE(hits(*c.symbol, 1, {18, 18})) << plant << "." << c.name;
    }
  }
}

TEST(HedgehogMovieTest, EveryLayoutHoldsThreeToFivePlantsWateredWithTheCloudInView) {
  std::set<std::string> used;
  for (const char* layout : {"augalaiMc1", "augalaiMc2", "augalaiMc3", "augalaiMc4"}) {
    const movie::Symbol& s = symbol(layout);
    int plants = 0;
    bool scenery = true;  // scenery lies beneath the plants
    for (const auto& c : s.children) {
      const bool isPlant = std::find(kPlants.begin(), kPlants.end(), c.symbolName) != kPlants.end();
      if (!isPlant) {
        EXPECT_TRUE(scenery) << layout << ": scenery over a plant";
        continue;
      }
      scenery = false;
      ++plants;
      used.insert(c.symbolName);
      const movie::Placement at = c.placementAt(1);
      // The cloud that waters it stands 152 above it, within 90 across: well in view.
      EXPECT_GT(at.x - 90, kViewLeft) << layout << " " << c.symbolName;
      EXPECT_LT(at.x + 90, kViewRight) << layout << " " << c.symbolName;
      EXPECT_GT(at.y - 152 - 70, kViewTop) << layout << " " << c.symbolName;
      EXPECT_LT(at.y - 152 + 70, kViewBottom) << layout << " " << c.symbolName;
      // Clear of the hedgehog on the ground.
      EXPECT_LT(at.x + 60, inGarden("kunas", 120, {-58, 0}).x) << layout << " " << c.symbolName;
    }
    EXPECT_GE(plants, 3) << layout;
    EXPECT_LE(plants, 5) << layout;
  }
  EXPECT_EQ(used, std::set<std::string>(kPlants.begin(), kPlants.end())) << "every plant in a layout";
}

}  // namespace hedgehog_movie
