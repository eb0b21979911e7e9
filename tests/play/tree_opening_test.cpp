// Coming back to the tree while its opening scroll still runs: until the scroll has ended the tree
// takes no touch and no arrow, and then it wakes its game as on a first visit; every game stays
// playable afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/Support.h"

namespace {

// The tree's down arrow at 1024 x 768.
constexpr const char* kDownArrow = "964 539";

struct Case {
  const char* name;
  const char* early;  // what the child does at frame 165, while the opening scroll runs
};

class TreeOpeningTest : public vantor_test::PlayFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(TreeOpeningTest, AComebackDuringTheOpeningScrollLeavesEveryGamePlayable) {
  // Then up to the top page, and every page's game started and left in turn.
  int frame = 380;
  const std::string everyGame = vantor_test::everyGameInTurn(frame);
  const std::string script = std::string() +
                             "150 tap Main.Navigator.Home.playBut\n"
                             "155 deactivate\n"
                             "157 activate\n"
                             "160 tap Main.Navigator.Home.playBut\n"
                             "165 " +
                             GetParam().early +
                             "\n"
                             "260 tap " +
                             kDownArrow +
                             "\n"
                             "300 tap Main.Navigator.Tree.Controlls.upArrow\n"
                             "340 tap Main.Navigator.Tree.Controlls.upArrow\n" +
                             everyGame;
  ASSERT_EQ(play(script, frame), 0) << err.str();

  // The second visit, from its "-showTree" line on.
  const auto second = std::find_if(trace.begin(), trace.end(), [](const std::string& line) {
    return line.starts_with("-showTree ") && line != "-showTree null";
  });
  ASSERT_NE(second, trace.end());
  // The game a scroll wakes, whichever game it is.
  const auto wakes = [](const std::string& line) { return line.ends_with("] ACTIVATE"); };
  const auto activated = std::find_if(second, trace.end(), wakes);
  ASSERT_NE(activated, trace.end()) << "the scroll's end woke the game in view";
  EXPECT_TRUE(std::none_of(second, activated, [](const std::string& line) {
    return line.starts_with("gotoPart:::") || line.starts_with("PartID::");
  })) << "nothing moved the tree during its opening scroll";
  const auto scrolls = [](const std::string& line) { return line.starts_with("gotoPart:::"); };
  const auto arrow = std::find_if(activated, trace.end(), scrolls);
  ASSERT_NE(arrow, trace.end());
  EXPECT_EQ(std::count_if(activated, std::find_if(arrow + 1, trace.end(), scrolls), wakes), 2)
      << "the arrow afterwards scrolls to the next game and wakes it";
  const auto events = backendEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "MG Start"), std::ssize(vantor_test::kTreePages))
      << "a game did not start";
}

INSTANTIATE_TEST_SUITE_P(Tree, TreeOpeningTest,
                         ::testing::Values(Case{"Arrow", "tap 964 539"}, Case{"Drag", "drag 500 600 500 250 8"}),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

}  // namespace
