// A whole visit through the real host and its input path: the intro, the start screen, the tree
// (dragged and moved by its arrows), every game started and left by the exit button, the grown-ups
// screen, the promotion screen, and the application sent away and brought back; checked by what a
// person would see (the screens shown at the end), hear (the music) and what the services were told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/Support.h"

namespace {

using PlayTest = vantor_test::PlayFixture;

std::vector<std::string> musicStarted(const std::vector<std::string>& sounds) {
  std::vector<std::string> music;
  for (const auto& sound : sounds)
    if (sound == "Paukstukai" || sound == "Tevams") music.push_back(sound);
  return music;
}

TEST_F(PlayTest, FromTheIntroThroughEveryScreenAndBack) {
  const std::string dump = (data.path() / "end.json").string();
  std::ostringstream script;
  script << "# the intro ends on frame 138\n"
            "150 tap Main.Navigator.Home.playBut\n"
            "# the opening scroll takes 2 s; then a drag up to the next part, and the arrow back\n"
            "230 drag 500 600 500 250 8\n"
            "300 tap Main.Navigator.Tree.Controlls.upArrow\n"
            "# up to the first part, then down the tree: each game started and left by the exit button\n"
            "360 tap Main.Navigator.Tree.Controlls.upArrow\n";
  int frame = 420;
  script << vantor_test::everyGameInTurn(frame);
  script << "# sent away: back on the start screen\n"
         << frame << " deactivate\n"
         << frame + 10 << " activate\n"
         << frame + 30 << " tap Main.Navigator.Home.growBut\n"
         << frame + 70 << " drag Main.Navigator.Grownup 512 100 6\n"
         << frame + 110 << " tap Main.Navigator.Grownup.exitButt\n"
         << frame + 130 << " tap Main.Navigator.Home.brim\n"
         << frame + 170 << " tap Main.Navigator.More.exitButt\n"
         << frame + 190 << " deactivate\n"
         << frame + 200 << " activate\n"
         << frame + 210 << " dump " << dump << "\n";
  ASSERT_EQ(play(script.str(), frame + 215), 0) << err.str();

  // The screens, in order, through the real input path.
  const size_t tree = at("-showTree null");
  ASSERT_LT(tree, trace.size());
  EXPECT_LT(at("initNavigator"), tree);
  const size_t dragged = at("PartID:: 2", tree);  // the drag brought the next part into view
  EXPECT_LT(dragged, trace.size());
  EXPECT_LT(at("gotoPart::: -767 [object TweenLite]", dragged), trace.size());  // and the arrow took it back

  // Every part's game, top to bottom, was started and left by the exit button.
  std::vector<std::string> started;
  for (const auto& event : vantor_test::jsonLines(data.path() / "backend.jsonl"))
    if (event.value("name", "") == "MG Start") started.push_back(event["properties"].value("game", ""));
  std::vector<std::string> everyGame;
  for (const std::string_view game : vantor_test::kTreePages)
    everyGame.push_back("[object " + std::string(vantor_test::shortName(game)) + "]");
  EXPECT_EQ(started, everyGame);
  size_t left = tree;
  for (const std::string_view game : vantor_test::kTreePages) {
    SCOPED_TRACE(game);
    left = at("::exitHandler", left + 1);
    ASSERT_LT(left, trace.size()) << "the game was left by the exit button";
  }

  // The analytics session ends with the first deactivation: later pages are not reported.
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Tree"}));
  const auto events = backendEvents();
  for (const char* event : {"HOME init", "TREE init", "MG Start"})
    EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;

  // The start screen's music, the grown-ups screen's, and the start screen's again on leaving it
  // and on leaving the promotion screen.
  auto music = musicStarted(soundsStarted());
  ASSERT_GE(music.size(), 3u);
  EXPECT_EQ(music.front(), "Paukstukai");
  const auto grownUps = std::find(music.begin(), music.end(), "Tevams");
  ASSERT_NE(grownUps, music.end());
  EXPECT_EQ(std::vector<std::string>(grownUps, music.end()),
            (std::vector<std::string>{"Tevams", "Paukstukai", "Paukstukai"}));

  // At the end the start screen is what the child sees.
  std::ifstream in(dump);
  const auto list = nlohmann::json::parse(in);
  std::vector<std::string> shown;
  for (const auto& child : list["children"][0]["children"]) {
    if (child["class"] != "com.brimwick.vantor.view.Navigator") continue;
    for (const auto& screen : child["children"])
      if (screen["visible"] == true && screen["class"].get<std::string>().find(".view.") != std::string::npos)
        shown.push_back(screen["class"]);
  }
  EXPECT_EQ(shown, std::vector<std::string>{"com.brimwick.vantor.view.home.Home"});
}

// The top of the grown-ups page ("content") in a display-list dump, or NaN when it is not there.
double grownUpsPageTop(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  const auto list = nlohmann::json::parse(in);
  std::function<double(const nlohmann::json&, bool)> find = [&](const nlohmann::json& node, bool inGrownUps) {
    const bool here = inGrownUps || node.value("class", "") == "com.brimwick.vantor.view.grownup.Grownup";
    if (here && node.value("name", "") == "content") return node.at("bounds").at(1).get<double>();
    if (node.contains("children")) {
      for (const auto& child : node.at("children")) {
        const double top = find(child, here);
        if (!std::isnan(top)) return top;
      }
    }
    return std::nan("");
  };
  return find(list, false);
}

TEST_F(PlayTest, TheGrownUpsAndPromotionScreensAreReportedAndTheGrownUpsPageMovesWhenDragged) {
  const auto before = data.path() / "before.json", after = data.path() / "after.json";
  const std::string script =
      "150 tap Main.Navigator.Home.growBut\n"
      "190 dump " +
      before.string() +
      "\n"
      "200 drag Main.Navigator.Grownup 512 100 6\n"
      "215 dump " +
      after.string() +
      "\n"
      "240 tap Main.Navigator.Grownup.exitButt\n"
      "260 tap Main.Navigator.Home.brim\n"
      "300 tap Main.Navigator.More.exitButt\n";
  ASSERT_EQ(play(script, 320), 0) << err.str();
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Grown-Ups Stuff", "Home", "More From Brim Wick", "Home"}));
  const double top = grownUpsPageTop(before), moved = grownUpsPageTop(after);
  ASSERT_FALSE(std::isnan(top));
  EXPECT_LT(moved, top - 100) << "dragged up, the page went up with the finger";
}

}  // namespace
