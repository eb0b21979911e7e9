/*
 * Puts the frame scripts on the art's plants: each waits on frame 1, offers its produce at set
 * frames and halts further on. Every construct runs its kind's construct first and then adds its
 * own scripts.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/Symbols.h"

namespace {
// Stops whenever the clip reaches the frame (counted from 1).
template <class Clip>
void stopAt(Clip& clip, int32_t frame) {
  // addFrameScript counts frames from 0, so frame 64 becomes index 63. The script holds the clip
  // by reference and must not outlive it.
  clip.addFrameScript(frame - 1, [&clip] { clip.stop(); });
}
}  // namespace

void Strawberry::construct() {
  Uoga::construct();
  stopAt(*this, 1);
  addFrameScript(45, [this] { initDragItems(); });
  stopAt(*this, 64);
}

void gele::construct() {
  Flower::construct();
  stopAt(*this, 1);
  addFrameScript(46, [this] {
    stop();
    // The qualifier is needed: inside this class plain gele names the class itself and hides the
    // inherited item.
    initItem(Flower::gele.get());
  });
}

void Musmiremm::construct() {
  Musmire::construct();
  stopAt(*this, 1);
  addFrameScript(40, [this] {
    stop();
    initItem(grybas.get());
  });
}

void blackberryTree::construct() {
  Gervuoge::construct();
  stopAt(*this, 1);
  addFrameScript(71, [this] {
    stop();
    initDragItems();
  });
}

void raspberryBush::construct() {
  Gervuoge::construct();
  stopAt(*this, 1);
  addFrameScript(54, [this] {
    stop();
    initDragItems();
  });
}

void Voveraites::construct() {
  Grybai::construct();
  stopAt(*this, 1);
  // No stop here, so growth runs on. With a delay of 20 from frame 1, rain steps through frames 2
  // and 13 and ends on 21; frame 25 comes while the plant plays by itself.
  addFrameScript(1, [this] { initItem(grybas1.get()); });
  addFrameScript(12, [this] { initItem(grybas2.get()); });
  addFrameScript(24, [this] { initItem(grybas3.get()); });
  stopAt(*this, 49);
}

void baravykas::construct() {
  Grybai::construct();
  stopAt(*this, 1);
  addFrameScript(2, [this] { initItem(grybas1.get()); });
  stopAt(*this, 38);
}
