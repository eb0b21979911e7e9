#include "main_mobile_fla/Clips.h"

#include <string_view>

#include "com/brimwick/vantor/Main.h"

namespace main_mobile_fla {

using namespace std::string_view_literals;

void Intro_3::construct() {
  MovieClip::construct();
  addFrameScript(8, &Intro_3::frame9);
  addFrameScript(65, &Intro_3::frame66);
  addFrameScript(79, &Intro_3::frame80);
  addFrameScript(89, &Intro_3::frame90);
  addFrameScript(137, &Intro_3::frame138);
}

void Intro_3::frame9() { clown->gotoAndPlay("eyes"sv); }

void Intro_3::frame66() { clown->gotoAndStop("after"sv); }

void Intro_3::frame80() { clown->gotoAndStop("fall"sv); }

void Intro_3::frame90() { clown->gotoAndPlay("smile"sv); }

void Intro_3::frame138() {
  stop();
  // The intro sits in the document's intro holder: its grandparent is the document.
  flash::as<com::brimwick::vantor::Main>(parent()->parent())->preloaderEnded();
}

void introBall_18::construct() {
  MovieClip::construct();
  addFrameScript(25, &introBall_18::frame26);
}

void introBall_18::frame26() { stop(); }

void introKlounascopy_4::construct() {
  MovieClip::construct();
  addFrameScript(0, &introKlounascopy_4::frame1);
  addFrameScript(6, &introKlounascopy_4::frame7);
  addFrameScript(27, &introKlounascopy_4::frame28);
}

void introKlounascopy_4::frame1() { stop(); }

void introKlounascopy_4::frame7() { stop(); }

void introKlounascopy_4::frame28() { stop(); }

void introPlay2_19::construct() {
  MovieClip::construct();
  addFrameScript(6, &introPlay2_19::frame7);
}

void introPlay2_19::frame7() { stop(); }

void burbuliukai_73::construct() {
  MovieClip::construct();
  addFrameScript(0, &burbuliukai_73::frame1);
}

void burbuliukai_73::frame1() { stop(); }

void slider_27::construct() {
  MovieClip::construct();
  addFrameScript(0, &slider_27::frame1);
  addFrameScript(1, &slider_27::frame2);
}

void slider_27::frame1() { stop(); }

void slider_27::frame2() { stop(); }

}  // namespace main_mobile_fla
