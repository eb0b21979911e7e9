#pragma once
// The art contract of a movie: what the code needs of a symbol, checked on the shipped data.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "movie/Movie.h"

namespace vantor_test {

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
// A point of a child's space in its parent's space, and back.
Point toParent(const movie::Placement& p, Point local);
Point toChild(const movie::Placement& p, Point parent);

// Whether a shape shows: an outline, or a fill that is not fully transparent.
bool seen(const movie::Shape& shape);

// The box of what a symbol draws on a frame, its children drawn as on their own first frame.
movie::Box drawnBox(const movie::Symbol& s, int frame);

// Whether the symbol visibly draws the point on the frame (children as on their first frame); with
// `opaque`, only what is drawn at full alpha counts.
bool draws(const movie::Symbol& s, int frame, Point at, bool opaque = false);

// The fill and line colours a symbol uses on a frame, its children included.
std::multiset<movie::Argb> colours(const movie::Symbol& s, int frame);

// The children of a symbol on a frame, back to front.
std::vector<const movie::TimelineChild*> childrenOn(const movie::Symbol& s, int frame);

}  // namespace vantor_test
