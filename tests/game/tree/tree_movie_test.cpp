// The tree's symbols in the shipped movie: what the tree reaches in its art.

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

// The pages are drawn on one tree that scrolls with them: from the sky above the crown to the earth
// under the roots, reaching past the six pages on every side as far as a 9:21 or 21:9 window shows.
TEST(TreeMovieTest, TheTreeBehindThePagesReachesPastEveryWindowShape) {
  const movie::TimelineChild* backdrop = childOf(symbol("com.brimwick.vantor.view.tree.Tree"), "backdrop");
  ASSERT_NE(backdrop, nullptr);
  const movie::Box box = vantor_test::drawnBox(*backdrop->symbol, 1);
  EXPECT_LE(box.left, -320);
  EXPECT_GE(box.right, 1212 + 320);
  EXPECT_LE(box.top, -900);
  EXPECT_GE(box.bottom, 6 * 767 + 900);
  for (int i = 1; i <= 6; ++i) {
    const movie::Symbol& page = symbol("com.brimwick.vantor.view.tree.TreePart" + std::to_string(i));
    SCOPED_TRACE(page.className);
    EXPECT_EQ(page.base, movie::Base::Sprite);
    // What a page draws of its own sits on the tree: it leaves the tree to show at its corners.
    EXPECT_FALSE(vantor_test::draws(page, 1, {0, 0}));
    EXPECT_FALSE(vantor_test::draws(page, 1, {1211, 766}));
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

}  // namespace
