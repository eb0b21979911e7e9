/*
 * Holds the fall shared by the dropped items and the traits that tell the kinds apart. The scene
 * calls init once as it adds an item, then move each frame, and reads good, eatable and id to
 * decide what a catch means.
 */
#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"

#include "flash/Trace.h"
#include "flash/Value.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

DropItem::DropItem() { setCacheAsBitmap(true); }

void DropItem::init() {
  flash::trace(flash::Value(self<DropItem>()).toString() + " init");
  speedY = 0;
}

// The speed grows after the step, so the first call does not move the item: three calls from rest
// add 0, 1.2 and 2.4, which is 3.6 in all.
void DropItem::move() {
  setY(y() + speedY);
  speedY += 1.2;
}

void GoodNut::construct() {
  DropItem::construct();
  addFrameScript(0, &GoodNut::frame1);
  id = 1;
}

void BadNut::construct() {
  DropItem::construct();
  addFrameScript(0, &BadNut::frame1);
  id = 2;
  good = false;
}

void Konk::construct() {
  DropItem::construct();
  addFrameScript(0, &Konk::frame1);
  id = 3;
}

void Musmire::construct() {
  DropItem::construct();
  addFrameScript(0, &Musmire::frame1);
  id = 4;
  good = false;
  eatable = false;
}

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player
