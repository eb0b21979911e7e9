// A whole visit through the real host and its input path: the intro, the start screen, the tree
// (dragged and moved by its arrows), a game started and left by the exit button, the grown-ups
// screen, the promotion screen, and the application sent away and brought back; checked by what a
// person would see (the screens shown at the end), hear (the music) and what the services were told.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Headless.h"
#include "TempDir.h"
#include "flash/Trace.h"

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> jsonLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class PlayTest : public ::testing::Test {
 protected:
  PlayTest() {
    // The shipped movie, beside a setup file whose promotion document is a local file that is
    // missing: the visit never reaches the network.
    fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "assets" / "movie", assets.path() / "movie");
    assets.write("setup.xml",
                 "<setup><music_xml>promotion.xml</music_xml><more>true</more>"
                 "<flox_id>id</flox_id><flox_key>key</flox_key><flurry_id>key</flurry_id></setup>");
    flash::setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
  }
  ~PlayTest() override { flash::setTraceSink(nullptr); }

  int play(const std::string& script, int frames) {
    assets.write("script.txt", script);
    vantor::Options options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = data.path();
    options.input = assets.path() / "script.txt";
    return vantor::runHeadless(options, assets.path(), err);
  }

  size_t at(const std::string& line, size_t from = 0) const {
    const auto found = std::find(trace.begin() + static_cast<std::ptrdiff_t>(from), trace.end(), line);
    return static_cast<size_t>(found - trace.begin());
  }

  std::vector<std::string> pages() const {
    std::vector<std::string> result;
    for (const auto& line : jsonLines(data.path() / "analytics.jsonl"))
      if (line["operation"] == "logEvent" && line["name"] == "PageOpen") result.push_back(line["properties"]["page"]);
    return result;
  }
  std::vector<std::string> backendEvents() const {
    std::vector<std::string> result;
    for (const auto& line : jsonLines(data.path() / "backend.jsonl"))
      if (line["operation"] == "logEvent") result.push_back(line["name"]);
    return result;
  }
  std::vector<std::string> musicStarted() const {
    std::vector<std::string> result;
    for (const auto& line : jsonLines(data.path() / "sounds.jsonl"))
      if (line["event"] == "start" && (line["sound"] == "Paukstukai" || line["sound"] == "Tevams"))
        result.push_back(line["sound"]);
    return result;
  }

  vantor_test::TempDir assets, data;
  std::vector<std::string> trace;
  std::ostringstream err;
};

TEST_F(PlayTest, FromTheIntroThroughEveryScreenAndBack) {
  const std::string dump = (data.path() / "end.json").string();
  const std::string script =
      "# the intro ends on frame 138\n"
      "150 tap Main.Navigator.Home.playBut\n"
      "# the opening scroll takes 2 s; then a drag up to the next part, and the arrow back\n"
      "230 drag 500 600 500 250 8\n"
      "300 tap Main.Navigator.Tree.Controlls.upArrow\n"
      "360 tap Main.Navigator.Tree.TreePart2.PlaceholderGame\n"
      "400 tap Main.Navigator.Tree.ExitButton\n"
      "# sent away: back on the start screen\n"
      "430 deactivate\n"
      "440 activate\n"
      "460 tap Main.Navigator.Home.growBut\n"
      "500 drag Main.Navigator.Grownup 512 100 6\n"
      "540 tap Main.Navigator.Grownup.exitButt\n"
      "560 tap Main.Navigator.Home.brim\n"
      "600 tap Main.Navigator.More.exitButt\n"
      "620 deactivate\n"
      "630 activate\n"
      "640 dump " + dump + "\n";
  ASSERT_EQ(play(script, 645), 0) << err.str();

  // The screens, in order, through the real input path.
  const size_t tree = at("-showTree null");
  ASSERT_LT(tree, trace.size());
  EXPECT_LT(at("initNavigator"), tree);
  const size_t dragged = at("PartID:: 2", tree);  // the drag brought the next part into view
  EXPECT_LT(dragged, trace.size());
  EXPECT_LT(at("gotoPart::: -767 [object TweenLite]", dragged), trace.size());  // and the arrow took it back
  const size_t started = at("::exitHandler", tree);
  EXPECT_LT(started, trace.size()) << "the game was started and left by the exit button";
  EXPECT_LT(at("stop", started), trace.size());

  // The analytics session ends with the first deactivation: later pages are not reported.
  EXPECT_EQ(pages(), (std::vector<std::string>{"Home", "Tree"}));
  const auto events = backendEvents();
  for (const char* event : {"HOME init", "TREE init", "MG Start"})
    EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;

  // The start screen's music, the grown-ups screen's, and the start screen's again on leaving it
  // and on leaving the promotion screen.
  auto music = musicStarted();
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

}  // namespace
