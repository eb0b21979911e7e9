/*
 * Stops the clip on frames 1 and 11, as addFrameScript counts frames from 0.
 */
#include "com/brimwick/vantor/view/minigame/spider/player/Fly.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

void Fly::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(10, [this] { stop(); });
}

}  // namespace com::brimwick::vantor::view::minigame::spider::player
