// The tree's symbols in the shipped movie: what the tree and the placeholder game reach in their art.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameFixture.h"
#include "movie/Movie.h"

namespace {

using vantor_test::mainMovie;

const movie::Symbol& symbol(std::string_view className) {
  const movie::Symbol* s = mainMovie()->symbol(className);
  if (!s) throw std::runtime_error("no symbol " + std::string(className));
  return *s;
}

// The child of that instance name, or null.
const movie::TimelineChild* child(const movie::Symbol& parent, std::string_view name) {
  for (const movie::TimelineChild& c : parent.children)
    if (c.name == name) return &c;
  return nullptr;
}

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
  const movie::Symbol& controls = symbol("com.brimwick.vantor.view.tree.Controlls");
  const struct {
    const char* name;
    const char* symbol;
  } children[] = {{"upArrow", "com.brimwick.vantor.view.tree.UpArrow"},
                  {"downArrow", "com.brimwick.vantor.view.tree.DownArrow"},
                  {"burbulai", "main_mobile_fla:burbuliukai_73"}};
  for (const auto& expected : children) {
    const movie::TimelineChild* c = child(controls, expected.name);
    ASSERT_NE(c, nullptr) << expected.name;
    EXPECT_EQ(c->symbol->className, expected.symbol);
  }
  EXPECT_EQ(child(controls, "burbulai")->symbol->frames, 6);
}

TEST(TreeMovieTest, PhotoOverlayHasItsOverClip) {
  EXPECT_NE(child(symbol("com.brimwick.vantor.view.tree.Fotos"), "over"), nullptr);
}

TEST(TreeMovieTest, PlaceholderGameHasATwoFrameSignAndATitle) {
  const movie::Symbol& game = symbol("com.brimwick.vantor.view.minigame.PlaceholderGame");
  const movie::TimelineChild* sign = child(game, "sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->symbol->frames, 2);
  const movie::TimelineChild* title = child(game, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->symbol->base, movie::Base::TextField);
}

}  // namespace
