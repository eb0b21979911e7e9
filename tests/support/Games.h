#pragma once
// The tree's pages and their games: what the tests that cross the hub need to find a page's game,
// start its play and check its art. Each game has its row in games().

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vantor_test {

// The tree's pages, top to bottom (TreePart1 to TreePart6), by the class of the game each one builds.
extern const std::array<std::string_view, 6> kTreePages;
// The page the hub opens on.
constexpr int kStartPage = 2;

struct GameRow {
  int page;                    // its tree page, 1 at the top
  std::string_view gameClass;  // the qualified name the tree builds it by
  const char* start;           // the element whose tap starts a play, as a path from the game
  // Its art: its movie files in assets/movie (its own first, then any it borrows from), and the
  // scene of its play, whose backmost child covers the page, with where the scene's origin stands on
  // the page.
  std::vector<std::string_view> movies;
  const char* scene;
  double sceneX, sceneY;
  // Whether a player tapping and dragging at random reaches the play's end in a long run (a maze
  // wants its corridors followed, which random drags do not do).
  bool endsByRandomPlay = true;
};

// A row in a test's name or failure message: its game's short class name.
void PrintTo(const GameRow& row, std::ostream* out);

// The games, in page order.
const std::vector<GameRow>& games();
// The row of the game on the page (1 to 6); throws std::out_of_range for any other page.
const GameRow& gameOn(int page);

// Dotted paths from the stage (as the input scripts take them) to the page's game, and to what a tap
// starts its play on, the game's start element.
std::string gamePath(int page);
std::string startPath(int page);
// The short name of a qualified class name ("OwlGame").
std::string_view shortName(std::string_view qualifiedName);

// Input-script lines from `frame` on that start every page's game in turn, from the top page down,
// each left by the exit button and the hub moved on by its down arrow: 90 frames a page, the hub
// resting on the top page at `frame`. `frame` ends after the last page's.
std::string everyGameInTurn(int& frame);

}  // namespace vantor_test
