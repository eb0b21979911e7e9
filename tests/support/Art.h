#pragma once
// The art contract of a movie: what the code needs of a symbol, checked on the shipped data, and the
// rules every game's movie keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "movie/Movie.h"

namespace vantor_test {

// The class names of a game's symbols: the game's own classes (game("OwlGame"),
// player("NightVision")) and its movie's clip classes (fla("owl_5")).
class GameNames {
 public:
  // The game's folder name ("owl"); its movie is "<name>_minigame".
  explicit GameNames(std::string_view name)
      : package_("com.brimwick.vantor.view.minigame." + std::string(name) + "."),
        movie_(std::string(name) + "_minigame_fla:") {}
  std::string game(std::string_view name) const { return package_ + std::string(name); }
  std::string player(std::string_view name) const { return package_ + "player." + std::string(name); }
  std::string fla(std::string_view name) const { return movie_ + std::string(name); }

 private:
  std::string package_, movie_;
};

// The symbol of that class; throws when the library has none.
const movie::Symbol& symbolOf(const movie::Library& library, std::string_view className);
// The timeline child of that instance name, or null.
const movie::TimelineChild* childOf(const movie::Symbol& symbol, std::string_view name);

// What code needs of one symbol: at least `frames` frames, each label on a frame within its range,
// each named child present, of the symbol given (any symbol when empty).
struct ArtContract {
  struct Label {
    std::string name;
    int first, last;
  };
  struct Child {
    std::string name;
    std::string symbol;
  };
  std::string className{};
  int frames = 1;
  std::vector<Label> labels{};
  std::vector<Child> children{};
};

::testing::AssertionResult keepsContract(const movie::Library& library, const ArtContract& contract);

// ---- the drawings, through the placements of the children --------------------------------------

struct Point {
  double x, y;
};

// A box of a symbol's space.
struct Area {
  double left, top, right, bottom;
  bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool holds(const movie::Box& b) const { return holds(b.left, b.top) && holds(b.right, b.bottom); }
  bool meets(const movie::Box& b) const {
    return b.right >= left && b.left <= right && b.bottom >= top && b.top <= bottom;
  }
};
// A point of a child's space in its parent's space, and back.
Point toParent(const movie::Placement& p, Point local);
Point toChild(const movie::Placement& p, Point parent);

// Whether a shape shows: an outline, or a fill that is not fully transparent.
bool seen(const movie::Shape& shape);

// The box of what a symbol draws on a frame, its children drawn as on their own first frame (mask layers
// are not drawn); with `seenOnly`, see-through shapes (hit areas) left out.
movie::Box drawnBox(const movie::Symbol& s, int frame, bool seenOnly = false);

// Whether the symbol visibly draws the point on the frame (children as on their first frame; a child
// under a mask layer only where the mask's fills cover the point); with `opaque`, only what is drawn at
// full alpha counts.
bool draws(const movie::Symbol& s, int frame, Point at, bool opaque = false);

// The fill and line colours a symbol uses on a frame, its children included (mask layers are not drawn).
std::multiset<movie::Argb> colours(const movie::Symbol& s, int frame);

// The children of a symbol on a frame, back to front.
std::vector<const movie::TimelineChild*> childrenOn(const movie::Symbol& s, int frame);

// ---- the rules of every game's movie ------------------------------------------------------------

// The symbols that came from the movie file, in class name order.
std::vector<const movie::Symbol*> symbolsFrom(const movie::Library& library, std::string_view file);

// No words: neither a text field nor a text shape (the art shows a child nothing to read).
::testing::AssertionResult drawsNoWords(const movie::Symbol& s);
// Every named child is a clip or a sprite, as the fields the code binds to it take it for, or a button
// (a tap area the code binds as a button: the maze's little mole has one).
::testing::AssertionResult namedChildrenAreClips(const movie::Symbol& s);
// The symbol draws every point of a grid of 25 x 17 over the area, on the frame.
::testing::AssertionResult covers(const movie::Symbol& s, int frame, const Area& area);

// The frame scripts that the game's classes of the movie files' clips have past their clips' last
// frames, where they would never run: "class: a script on frame N of M" each, none when every script
// is on a frame of its clip. Each class is built in a run of its own on the movie of the folder whose
// clips of those files have twice their frames and more, and sent to each frame past its own.
std::vector<std::string> scriptsPastTheLastFrame(const std::filesystem::path& movieFolder,
                                                 const std::vector<std::string_view>& files);

}  // namespace vantor_test
