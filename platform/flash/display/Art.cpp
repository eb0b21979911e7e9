/*
 * Looks up the running movie's art, answering a missing runtime, library or frame with null or an
 * empty list.
 */
#include "flash/display/Art.h"

#include "flash/Runtime.h"

namespace flash::display {

const movie::Symbol* symbolOfClass(std::string_view className) {
  Runtime* rt = Runtime::currentOrNull();
  const movie::Library* library = rt ? rt->library() : nullptr;
  return library ? library->symbol(className) : nullptr;
}

const std::vector<const movie::Shape*>& shapesOnFrame(const movie::Symbol* symbol, int frame) {
  static const std::vector<const movie::Shape*> none;
  // Frames count from 1, so frame 1 reads frameShapes[0].
  if (!symbol || frame < 1 || static_cast<size_t>(frame) > symbol->frameShapes.size()) return none;
  return symbol->frameShapes[static_cast<size_t>(frame) - 1];
}

}  // namespace flash::display
