// The tree's symbols in the shipped movie: what the tree and the placeholder game reach in their art.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameFixture.h"
#include "movie/Movie.h"
#include "support/Support.h"

namespace {

using vantor_test::mainMovie;

const movie::Symbol& symbol(std::string_view className) { return vantor_test::symbolOf(*mainMovie(), className); }
using vantor_test::childOf;

TEST(TreeMovieTest, EveryPageIsOneFullScreenPageOfItsOwnColour) {
  std::set<movie::Argb> colours;
  for (int i = 1; i <= 6; ++i) {
    const movie::Symbol& page = symbol("com.brimwick.vantor.view.tree.TreePart" + std::to_string(i));
    SCOPED_TRACE(page.className);
    EXPECT_EQ(page.base, movie::Base::Sprite);
    ASSERT_FALSE(page.shapes.empty());
    const movie::Shape& background = page.shapes.front();
    EXPECT_EQ(background.kind, movie::Shape::Kind::Rect);
    EXPECT_EQ(background.points, (std::vector<double>{0, 0, 1212, 767}));
    ASSERT_TRUE(background.fill);
    EXPECT_TRUE(colours.insert(*background.fill).second) << "a colour of an earlier page";
  }
}

TEST(TreeMovieTest, ExitButtonHasItsPlayAndHiddenLooks) {
  EXPECT_EQ(symbol("com.brimwick.vantor.view.tree.ExitButton").frames, 2);
}

TEST(TreeMovieTest, ControlsHoldTheArrowsAndSixPageDots) {
  EXPECT_TRUE(
      vantor_test::keepsContract(*mainMovie(), {.className = "com.brimwick.vantor.view.tree.Controlls",
                                                .children = {{"upArrow", "com.brimwick.vantor.view.tree.UpArrow"},
                                                             {"downArrow", "com.brimwick.vantor.view.tree.DownArrow"},
                                                             {"burbulai", "main_mobile_fla:burbuliukai_73"}}}));
  EXPECT_EQ(symbol("main_mobile_fla:burbuliukai_73").frames, 6);
}

TEST(TreeMovieTest, PhotoOverlayHasItsOverClip) {
  EXPECT_NE(childOf(symbol("com.brimwick.vantor.view.tree.Fotos"), "over"), nullptr);
}

TEST(TreeMovieTest, PlaceholderGameHasATwoFrameSignAndATitle) {
  const movie::Symbol& game = symbol("com.brimwick.vantor.view.minigame.PlaceholderGame");
  const movie::TimelineChild* sign = childOf(game, "sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->symbol->frames, 2);
  const movie::TimelineChild* title = childOf(game, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->symbol->base, movie::Base::TextField);
}

}  // namespace
