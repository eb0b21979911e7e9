// What the child sees on any window shape, from 9:21 to 21:9: every screen, the hub at rest and
// scrolled, and the two games' scenes in their later phases fill the whole window (each game's play as
// it starts is checked with the rules every game keeps, in movie_rules_test). The scene on its own
// (the screen, the hub or the game, drawn alone into a clear picture the size of the window) paints
// every pixel of the window's edges, and so does the document as a whole: no white of the stage, no
// bar of anything drawn for a box smaller than the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "support/Support.h"

namespace {

namespace minigame = com::brimwick::vantor::view::minigame;
using flash::display::DisplayObject;

struct Window {
  int32_t width, height;
};

class ScreensCoverTest : public ::testing::TestWithParam<Window>, public vantor_test::GameFolders {
 protected:
  ScreensCoverTest() : run(assets.path(), data.path(), 1, GetParam().width, GetParam().height) {}

  std::shared_ptr<DisplayObject> find(std::string_view path) { return run.find(path); }
  template <class T>
  std::shared_ptr<T> find(std::string_view path) {
    return std::dynamic_pointer_cast<T>(run.find(path));
  }

  // The scene alone and the whole document both paint every edge of the window.
  void expectCovered(std::string_view scenePath, const std::string& what) {
    const auto scene = find(scenePath);
    ASSERT_TRUE(scene) << what << ": nothing at " << scenePath;
    EXPECT_EQ(run.unpaintedEdges(*scene), "") << what << " on its own";
    EXPECT_EQ(run.unpaintedEdges(*find("Main")), "") << what << ", all that is drawn";
  }

  void tapAt(std::string_view path) {
    const auto target = find(path);
    ASSERT_TRUE(target) << "nothing at " << path;
    run.tap(*target);
  }

  // The hub open and come to rest on its opening page, with its arrows shown.
  void openHubAtRest() {
    ASSERT_TRUE(run.openHub());
    ASSERT_TRUE(run.tickUntil([&] { return find("Main.Navigator.Tree.Controlls")->visible(); }, 200));
    run.tick(10);
  }

  vantor_test::LiveRun run;
};

TEST_P(ScreensCoverTest, TheStartGrownUpsAndPromotionScreensFillTheWindow) {
  ASSERT_TRUE(run.tickUntil([&] { return find("Main.Navigator.Home.playBut") != nullptr; }, 400));
  run.tick(20);
  expectCovered("Main.Navigator.Home", "the start screen");

  tapAt("Main.Navigator.Home.growBut");
  ASSERT_TRUE(run.tickUntil([&] { return find("Main.Navigator.Grownup") != nullptr; }, 60));
  run.tick(20);
  expectCovered("Main.Navigator.Grownup", "the grown-ups screen");
  tapAt("Main.Navigator.Grownup.exitButt");

  run.tick(10);
  tapAt("Main.Navigator.Home.brim");
  ASSERT_TRUE(run.tickUntil([&] { return find("Main.Navigator.More") != nullptr; }, 60));
  run.tick(20);
  expectCovered("Main.Navigator.More", "the promotion screen");
}

TEST_P(ScreensCoverTest, TheHubFillsTheWindowAtRestAndScrolled) {
  openHubAtRest();
  expectCovered("Main.Navigator.Tree", "the hub at rest");

  // Half-way up to the top page, then at rest there: the crown above.
  tapAt("Main.Navigator.Tree.Controlls.upArrow");
  run.tick(4);
  expectCovered("Main.Navigator.Tree", "the hub scrolling");
  run.tick(40);
  expectCovered("Main.Navigator.Tree", "the hub's top page");

  // Down to the bottom page: the roots below.
  for (int page = 0; page < 5; ++page) tapAt("Main.Navigator.Tree.Controlls.downArrow");
  run.tick(40);
  expectCovered("Main.Navigator.Tree", "the hub's bottom page");
}

TEST_P(ScreensCoverTest, TheButterflysSceneFillsTheWindowWithTheButterflyAndThePhoto) {
  constexpr std::string_view game = "Main.Navigator.Tree.TreePart1.ButterflyGame";
  openHubAtRest();
  tapAt("Main.Navigator.Tree.Controlls.upArrow");
  const auto butterfly = find<minigame::butterfly::ButterflyGame>(game);
  ASSERT_TRUE(butterfly);
  ASSERT_TRUE(run.tickUntil([&] { return butterfly->activated; }, 200));
  run.tap(*butterfly->worm->over.get());
  ASSERT_TRUE(run.tickUntil([&] { return butterfly->kirmele != nullptr; }, 120));
  const auto play = butterfly->kirmele.shared();
  ASSERT_TRUE(run.tickUntil([&] { return run.count("--startGame " + std::to_string(int(butterfly->wormId))) > 0; }, 120));
  run.tick(40);

  {
    const flash::Runtime::Activation active(run.player().runtime());
    play->createDrugelis();
  }
  run.tick(20);
  expectCovered(game, "the butterfly");
  const auto flier = find(std::string(game) + ".Kirmele.Drugelis");
  ASSERT_TRUE(flier);
  run.tap(*flier);
  run.tick(10);
  run.tap(*flier);
  run.tick(40);
  expectCovered(game, "the photo");
}

TEST_P(ScreensCoverTest, TheOwlsSceneFillsTheWindowWithThePhoto) {
  constexpr std::string_view game = "Main.Navigator.Tree.TreePart2.OwlGame";
  openHubAtRest();
  const auto owl = find<minigame::owl::OwlGame>(game);
  ASSERT_TRUE(owl);
  ASSERT_TRUE(run.tickUntil([&] { return owl->activated; }, 200));
  run.tap(*owl->bigOwl.get());
  ASSERT_TRUE(run.tickUntil([&] { return owl->night != nullptr; }, 400));
  run.tick(30);

  {
    const flash::Runtime::Activation active(run.player().runtime());
    owl->night->dispatchEvent(
        flash::create<minigame::MiniGameEvent>(minigame::MiniGameEvent::GAME_FINISH, false, false));
  }
  run.tick(40);
  expectCovered(game, "the photo");
}

// From 21:9 and wider through 4:3 to 9:16, and a small old phone.
INSTANTIATE_TEST_SUITE_P(Windows, ScreensCoverTest,
                         ::testing::Values(Window{1024, 768}, Window{1136, 640}, Window{2560, 1080}, Window{2400, 1080},
                                           Window{800, 1280}, Window{768, 1024}, Window{480, 320}),
                         [](const ::testing::TestParamInfo<Window>& w) {
                           return std::to_string(w.param.width) + "x" + std::to_string(w.param.height);
                         });

}  // namespace
