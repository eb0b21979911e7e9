// What the child sees of the screens on any window shape: the grown-ups and promotion screens cover
// the whole window, with no white band where the design box ends.

#include <gtest/gtest.h>

#include <string>

#include "com/brimwick/vantor/Main.h"
#include "com/brimwick/vantor/view/Navigator.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/grownup/More.h"
#include "com/brimwick/vantor/view/home/Home.h"
#include "game/GameFixture.h"
#include "player/Renderer.h"

namespace {

using com::brimwick::vantor::view::grownup::Grownup;
using com::brimwick::vantor::view::grownup::More;
using com::brimwick::vantor::view::home::Home;

struct Window {
  int32_t width, height;
};

class ScreensCoverTest : public vantor_test::GameTest, public ::testing::WithParamInterface<Window> {
 protected:
  // The window's corner pixels that the stage's white still shows through.
  std::string whiteCorners() {
    const auto [w, h] = GetParam();
    player::Renderer renderer(runtime(), w, h);
    renderer.render(stage());
    std::string white;
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
      if (renderer.pixel(x, y) == 0xffffffffu) white += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
    }
    return white;
  }
  static void ask(flash::display::DisplayObject& screen, const char* type) {
    screen.dispatchEvent(std::make_shared<flash::events::Event>(type));
  }
};

TEST_P(ScreensCoverTest, TheGrownUpsAndPromotionScreensCoverTheWindow) {
  start(GetParam().width, GetParam().height);
  tick(2);
  main->preloaderEnded();
  const auto nav = main->navigator;
  ASSERT_TRUE(nav);
  EXPECT_EQ(whiteCorners(), "") << "the start screen";
  ask(*nav->home, Home::SHOW_GROWNUP);
  ASSERT_TRUE(nav->grownup);
  EXPECT_EQ(whiteCorners(), "") << "the grown-ups screen";
  ask(*nav->grownup, Grownup::EXIT);
  ask(*nav->home, Home::SHOW_VOVOZAVO);
  ASSERT_TRUE(nav->brim);
  EXPECT_EQ(whiteCorners(), "") << "the promotion screen";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensCoverTest,
                         ::testing::Values(Window{1136, 640}, Window{480, 320}, Window{2048, 1536}, Window{1024, 768}),
                         [](const ::testing::TestParamInfo<Window>& w) {
                           return std::to_string(w.param.width) + "x" + std::to_string(w.param.height);
                         });

}  // namespace
