/*
 * Stops a key clip on its first frame, so it does not run through the shapes.
 */
#include "com/brimwick/vantor/view/minigame/maze/ui/Raktas.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

void Raktas::construct() {
  MovieClip::construct();
  addFrameScript(0, &Raktas::frame1);
}

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
