/*
 * Attaches a stop to the first frame of two clips; addFrameScript counts from 0, so index 0 is
 * frame 1.
 */
#include "com/brimwick/vantor/view/tree/Controlls.h"

namespace com::brimwick::vantor::view::tree {

void ExitButton::construct() {
  MovieClip::construct();
  addFrameScript(0, &ExitButton::frame1);
}

void ExitButton::frame1() { stop(); }

void Fotos::construct() {
  MovieClip::construct();
  addFrameScript(0, &Fotos::frame1);
}

void Fotos::frame1() { stop(); }

}  // namespace com::brimwick::vantor::view::tree
