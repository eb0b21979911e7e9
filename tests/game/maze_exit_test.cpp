// The tree's exit button acts on the press, and it stands over the maze while the mole digs: a child
// leading the mole into a corridor under it would end the play. On every window shape, from 21:9 and
// wider through 4:3 to 9:16 and a small old phone, no point of the button lies over a corridor of any
// of the three mazes: each such point is wall or earth outside the maze.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "support/Support.h"

namespace maze_exit {

namespace maze = com::brimwick::vantor::view::minigame::maze;
using flash::display::DisplayObject;

struct Shape {
  int32_t width, height;
};

class MazeUnderTheExitTest : public ::testing::TestWithParam<Shape>, public vantor_test::GameFolders {
 protected:
  MazeUnderTheExitTest() : run(assets.path(), data.path(), 1, GetParam().width, GetParam().height) {}

  // The points of the stage, every 3 px, where a press lands on the exit button and the mole could be:
  // not on a wall, and within the maze's walls and the earth around them.
  std::vector<std::string> corridorsUnder(const DisplayObject& exit, const maze::ui::Labyrinth& lab) {
    const flash::Runtime::Activation active(run.player().runtime());
    const auto& stage = run.player().stage();
    const auto button = exit.getBounds(&stage);
    const auto walls = lab.roots.get();
    const auto earth = walls->getBounds(&stage);
    std::vector<std::string> found;
    for (double y = std::floor(button.y); y <= button.y + button.height; y += 3)
      for (double x = std::floor(button.x); x <= button.x + button.width; x += 3) {
        if (!exit.hitTestPoint(x, y, true)) continue;
        const bool inMaze = x >= earth.x && x <= earth.x + earth.width && y >= earth.y && y <= earth.y + earth.height;
        if (inMaze && !walls->hitTestPoint(x, y, true))
          found.push_back("(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")");
      }
    return found;
  }

  vantor_test::LiveRun run;
};

TEST_P(MazeUnderTheExitTest, NoCorridorOfAnyMazeLiesUnderTheExitButton) {
  const auto game = run.openGame<maze::MazeGame>(6);
  ASSERT_TRUE(game);
  const auto exit = run.find("Main.Navigator.Tree.ExitButton");
  ASSERT_TRUE(exit);
  // The three mazes come in turn, one a play.
  for (int play = 1; play <= 3; ++play) {
    ASSERT_TRUE(run.waitForRest(*game)) << "play " << play;
    const int32_t layout = game->id;
    run.tap(*game->moleBigMc->over.get());
    ASSERT_TRUE(run.tickUntil([&] { return game->labyrinth && std::abs(game->labyrinth->y()) < 0.01; }, 200)) << "play " << play;
    ASSERT_TRUE(exit->visible());
    EXPECT_EQ(corridorsUnder(*exit, *game->labyrinth.get()), std::vector<std::string>{}) << "maze " << layout;
    run.leave(vantor_test::LiveRun::Leave::ExitButton);
    run.tick(30);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, MazeUnderTheExitTest,
                         ::testing::Values(Shape{1024, 768}, Shape{1136, 640}, Shape{2560, 1080}, Shape{2400, 1080},
                                           Shape{800, 1280}, Shape{768, 1024}, Shape{480, 320}),
                         [](const ::testing::TestParamInfo<Shape>& w) {
                           return std::to_string(w.param.width) + "x" + std::to_string(w.param.height);
                         });

}  // namespace maze_exit
