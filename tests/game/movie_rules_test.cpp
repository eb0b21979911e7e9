// What every game's movie keeps, for each game in the games' table: its movie files and its tree page
// show no words, what the code binds by name is a clip, every frame script of its clips is on a frame
// the clip has, and the backdrop of its play covers the whole page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "game/GameFixture.h"
#include "movie/Movie.h"
#include "support/Art.h"
#include "support/Games.h"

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

// Whatever else the play shows, its scene has a backdrop at the back that leaves no point of the tree
// page bare.
TEST_P(MovieRulesTest, ThePlaysBackdropCoversTheWholePage) {
  const movie::Symbol& scene = vantor_test::symbolOf(*mainMovie(), GetParam().scene);
  ASSERT_FALSE(scene.children.empty());
  const movie::TimelineChild& backdrop = scene.children.front();
  const movie::Placement at = backdrop.placementAt(1);
  // The page, in the backdrop's own space (placed unscaled and unturned).
  ASSERT_EQ(at.scaleX, 1);
  ASSERT_EQ(at.scaleY, 1);
  ASSERT_EQ(at.rotation, 0);
  const double x = -GetParam().sceneX - at.x, y = -GetParam().sceneY - at.y;
  EXPECT_TRUE(vantor_test::covers(*backdrop.symbol, 1, {x, y, x + 1212, y + 767}));
}

INSTANTIATE_TEST_SUITE_P(Games, MovieRulesTest, ::testing::ValuesIn(vantor_test::games()),
                         [](const ::testing::TestParamInfo<GameRow>& row) {
                           return std::string(vantor_test::shortName(row.param.gameClass));
                         });

// The rule finds what it is for: a clip of the movie one frame shorter than its class's last script.
TEST(MovieRuleCheckTest, AScriptPastTheLastFrameIsFound) {
  const vantor_test::TempDir folder;
  folder.write("butterfly_minigame.json",
               R"({"symbols": [{"class": "butterfly_minigame_fla:Symbol2_28", "frames": 10}]})");
  EXPECT_THAT(vantor_test::scriptsPastTheLastFrame(folder.path(), {"butterfly_minigame.json"}),
              ::testing::ElementsAre("butterfly_minigame_fla:Symbol2_28: a script on frame 11 of 10"));
}

}  // namespace
