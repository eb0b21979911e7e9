#pragma once
// Reaching the movie's art from the display classes.

#include <string_view>
#include <vector>

#include "movie/Movie.h"

namespace flash::display {

// The symbol of the running movie linked to a class, or null.
const movie::Symbol* symbolOfClass(std::string_view className);
// The shapes a symbol draws on a frame (none for no symbol).
const std::vector<const movie::Shape*>& shapesOnFrame(const movie::Symbol* symbol, int frame);

}  // namespace flash::display
