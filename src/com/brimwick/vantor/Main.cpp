#include "com/brimwick/vantor/Main.h"

#include "flash/Trace.h"
#include "flash/display/Stage.h"

namespace com::brimwick::vantor {

using flash::events::Event;
using flash::events::MouseEvent;

void Main::construct() {
  MovieClip::construct();
  addFrameScript(4, &Main::frame5);
  addEventListener(Event::ADDED_TO_STAGE, this, &Main::init);
}

void Main::init(Event&) {
  removeEventListener(Event::ADDED_TO_STAGE, this, &Main::init);
  flash::trace("INIT");
  stage()->addEventListener(MouseEvent::CLICK, this, &Main::onTap);
}

void Main::frame5() {
  stop();
  flash::trace("navigator");
}

void Main::onTap(MouseEvent& e) { flash::trace("tap", e.stageX, e.stageY); }

}  // namespace com::brimwick::vantor
