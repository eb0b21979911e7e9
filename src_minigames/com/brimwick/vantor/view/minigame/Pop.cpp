#include "com/brimwick/vantor/view/minigame/Pop.h"

namespace com::brimwick::vantor::view::minigame {

void pop::construct() {
  MovieClip::construct();
  // Only a burst: a press goes through it to whatever lies beneath.
  setMouseEnabled(false);
  setMouseChildren(false);
  addFrameScript(42, &pop::frame43);
}

void pop::frame43() { stop(); }

}  // namespace com::brimwick::vantor::view::minigame
