/*
 * Hooks the intro's frame scripts, which steer the clown by frame label and, on the last one, stop
 * the clip and report to the document.
 */
#include "main_mobile_fla/Clips.h"

#include <string_view>

#include "com/brimwick/vantor/Main.h"

namespace main_mobile_fla {

using namespace std::string_view_literals;

void Intro_3::construct() {
  MovieClip::construct();
  // Frame scripts are indexed from 0 and the methods named from 1, so index 8 runs frame9.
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
  // Stopping comes first, as a clip left playing would loop and report the end again.
  stop();
  // The intro sits in the document's intro holder: its grandparent is the document.
  flash::as<com::brimwick::vantor::Main>(parent()->parent())->preloaderEnded();
}

}  // namespace main_mobile_fla
