/*
 * Adds the frame scripts that make the pieces wait for the gameplay. Heads, segments and the path
 * stop on frame 1 until they are sent elsewhere, and the head and the path stop again where their
 * animations end. Each construct calls its base first, so the fourth head keeps the common scripts
 * and adds one.
 */
#include "com/brimwick/vantor/view/minigame/butterfly/player/Pieces.h"

#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

void Head::construct() {
  Narelis::construct();
  addFrameScript(0, &Head::frame1);
  addFrameScript(52, &Head::frame53);
  addFrameScript(83, &Head::frame84);
}

void Head::frame1() { stop(); }

void Head::frame53() { stop(); }

void Head::frame84() {
  // Lets Kirmele::hit start the next bite, as it cleared the flag when it began this one.
  ended = true;
  stop();
  if (parts) parts->gotoAndPlay(2);
}

void warmPurpleHead4::construct() {
  Head::construct();
  addFrameScript(81, &warmPurpleHead4::frame82);
}

void warmPurpleHead4::frame82() {
  if (parts) parts->gotoAndPlay(1);
}

void Segment::construct() {
  Narelis::construct();
  addFrameScript(0, &Segment::frame1);
}

void Segment::frame1() { stop(); }

void Pacth2::construct() {
  MovieClip::construct();
  addFrameScript(0, &Pacth2::frame1);
  addFrameScript(78, &Pacth2::frame79);
}

void Pacth2::frame1() { stop(); }

void Pacth2::frame79() {
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
