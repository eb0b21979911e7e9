// What every game's movie keeps, for each game in the games' table: its movie files and its tree page
// show no words, what the code binds by name is a clip, every frame script of its clips is on a frame
// the clip has, the backdrop of its play reaches past the page as far as any window shape from 9:21 to
// 21:9 shows, and its play, started, fills such windows edge to edge; and the art checks themselves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "TempDir.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "game/GameFixture.h"
#include "movie/Movie.h"
#include "support/Art.h"
#include "support/Games.h"
#include "support/Live.h"
#include "support/Support.h"

namespace {

using vantor_test::GameRow;
using vantor_test::mainMovie;

class MovieRulesTest : public ::testing::TestWithParam<GameRow> {
 protected:
  std::string page() const { return "com.brimwick.vantor.view.tree.TreePart" + std::to_string(GetParam().page); }
};

TEST_P(MovieRulesTest, TheMovieAndItsTreePageDrawNoWordsOnlyShapes) {
  for (const std::string_view file : GetParam().movies) {
    const auto symbols = vantor_test::symbolsFrom(*mainMovie(), file);
    EXPECT_FALSE(symbols.empty()) << file << " holds nothing";
    for (const movie::Symbol* s : symbols) EXPECT_TRUE(vantor_test::drawsNoWords(*s));
  }
  EXPECT_TRUE(vantor_test::drawsNoWords(vantor_test::symbolOf(*mainMovie(), page())));
}

TEST_P(MovieRulesTest, NamedChildrenAreClips) {
  for (const std::string_view file : GetParam().movies)
    for (const movie::Symbol* s : vantor_test::symbolsFrom(*mainMovie(), file))
      EXPECT_TRUE(vantor_test::namedChildrenAreClips(*s));
}

TEST_P(MovieRulesTest, EveryFrameScriptIsOnAFrameOfItsClip) {
  EXPECT_THAT(vantor_test::scriptsPastTheLastFrame(vantor_test::shippedAssets() / "movie", GetParam().movies),
              ::testing::IsEmpty());
}

// Whatever else the play shows, its scene has a backdrop at the back that leaves no point bare of the
// tree page and of what a window of any shape from 9:21 to 21:9 shows beside and below it (the page is
// fitted to the window's width up to 3:2 and to its height beyond, a little larger than the window
// either way); above the page a play may draw its own sky or leave the tree to show, as the mole's
// labyrinth does.
TEST_P(MovieRulesTest, ThePlaysBackdropCoversThePageAndWhatAnyWindowShowsAroundIt) {
  const movie::Symbol& scene = vantor_test::symbolOf(*mainMovie(), GetParam().scene);
  ASSERT_FALSE(scene.children.empty());
  const movie::TimelineChild& backdrop = scene.children.front();
  const movie::Placement at = backdrop.placementAt(1);
  // The page, in the backdrop's own space (placed unscaled and unturned).
  ASSERT_EQ(at.scaleX, 1);
  ASSERT_EQ(at.scaleY, 1);
  ASSERT_EQ(at.rotation, 0);
  const double x = -GetParam().sceneX - at.x, y = -GetParam().sceneY - at.y;
  EXPECT_TRUE(vantor_test::covers(*backdrop.symbol, 1, {x - 200, y, x + 1212 + 200, y + 767 + 820}));
}

INSTANTIATE_TEST_SUITE_P(Games, MovieRulesTest, ::testing::ValuesIn(vantor_test::games()),
                         [](const ::testing::TestParamInfo<GameRow>& row) {
                           return std::string(vantor_test::shortName(row.param.gameClass));
                         });

// The play started, on windows from 21:9 and wider to 9:16, and a small old phone: the game drawn on its
// own, and all that is drawn, paint every pixel of the window's edges.
struct PlayWindow {
  int32_t width, height;
};
class PlayFillsTheWindowTest : public ::testing::TestWithParam<std::tuple<GameRow, PlayWindow>>,
                               public vantor_test::GameFolders {};

TEST_P(PlayFillsTheWindowTest, ThePlayAsItStartsFillsTheWindow) {
  const auto& [row, window] = GetParam();
  vantor_test::LiveRun run(assets.path(), data.path(), 1, window.width, window.height);
  const auto game = run.openGame(row.page);
  ASSERT_TRUE(game);
  const auto start = run.find(vantor_test::startPath(row.page));
  ASSERT_TRUE(start);
  run.tap(*start);
  const std::string scene = vantor_test::gamePath(row.page) + "." + std::string(vantor_test::shortName(row.scene));
  ASSERT_TRUE(run.tickUntil([&] { return run.find(scene) != nullptr; }, 400)) << "no " << scene;
  run.tick(60);
  EXPECT_EQ(run.unpaintedEdges(*game), "") << "the game on its own";
  EXPECT_EQ(run.unpaintedEdges(*run.find("Main")), "") << "all that is drawn";
}

std::string playCaseName(const ::testing::TestParamInfo<std::tuple<GameRow, PlayWindow>>& p) {
  const GameRow& row = std::get<0>(p.param);
  const PlayWindow& window = std::get<1>(p.param);
  return std::string(vantor_test::shortName(row.gameClass)) + "_" + std::to_string(window.width) + "x" +
         std::to_string(window.height);
}

INSTANTIATE_TEST_SUITE_P(
    Games, PlayFillsTheWindowTest,
    ::testing::Combine(::testing::ValuesIn(vantor_test::games()),
                       ::testing::Values(PlayWindow{1024, 768}, PlayWindow{1136, 640}, PlayWindow{2560, 1080}, PlayWindow{2400, 1080},
                                         PlayWindow{800, 1280}, PlayWindow{768, 1024}, PlayWindow{480, 320})),
    playCaseName);

// The rule finds what it is for: a clip of the movie one frame shorter than its class's last script.
TEST(MovieRuleCheckTest, AScriptPastTheLastFrameIsFound) {
  const vantor_test::TempDir folder;
  folder.write("butterfly_minigame.json",
               R"({"symbols": [{"class": "butterfly_minigame_fla:Symbol2_28", "frames": 10}]})");
  EXPECT_THAT(vantor_test::scriptsPastTheLastFrame(folder.path(), {"butterfly_minigame.json"}),
              ::testing::ElementsAre("butterfly_minigame_fla:Symbol2_28: a script on frame 11 of 10"));
}

}  // namespace

// The art checks see a mask layer as the player draws it: not drawn itself, and what it masks only under
// its fills.
TEST(MovieRuleCheckTest, AMaskLayerIsNotDrawnAndHidesWhatItMasksOutsideItsFills) {
  const auto library = movie::Library::loadTexts({{"test.json", R"({"symbols": [
    { "class": "t.Plate", "base": "Shape",
      "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 60, "h": 60, "fill": "#00f" } ] },
    { "class": "t.Window", "base": "Shape",
      "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#f00" } ] },
    { "class": "t.Masked", "children": [
      { "name": "plate", "symbol": "t.Plate", "keys": [ { "x": 20, "y": 20 } ] },
      { "symbol": "t.Window", "masks": "plate", "keys": [ { "x": 40, "y": 40, "scaleX": 4 } ] } ] }
  ]})"}});
  const movie::Symbol& masked = vantor_test::symbolOf(*library, "t.Masked");
  EXPECT_TRUE(vantor_test::draws(masked, 1, {50, 50})) << "the plate under the mask";
  EXPECT_FALSE(vantor_test::draws(masked, 1, {25, 25})) << "the plate outside the mask";
  EXPECT_FALSE(vantor_test::draws(masked, 1, {100, 50})) << "the mask beyond the plate";
  EXPECT_EQ(vantor_test::colours(masked, 1), std::multiset<movie::Argb>{0xff0000ff});
  const movie::Box box = vantor_test::drawnBox(masked, 1);
  EXPECT_EQ(std::tuple(box.left, box.top, box.right, box.bottom), std::tuple(20.0, 20.0, 80.0, 80.0));
}
