#pragma once
// The art contract of a movie: what the code needs of a symbol, checked on the shipped data.

#include <gtest/gtest.h>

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

}  // namespace vantor_test
