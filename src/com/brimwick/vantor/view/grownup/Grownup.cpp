/*
 * Runs a page that scrolls under the finger and opens links. init places the page at its top limit
 * and listens for presses on the whole stage; a press adds the move and release listeners, each
 * move clamps the page and moves the knob, and the release removes them. The exit button
 * dispatches EXIT, and the owner must call destroy before it drops the screen.
 */
#include "com/brimwick/vantor/view/grownup/Grownup.h"

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/grownup/Links.h"
#include "flash/Object.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"

namespace com::brimwick::vantor::view::grownup {

using flash::Ref;
using flash::display::DisplayObject;
using flash::events::MouseEvent;

namespace {

// The page may rise until its bottom stands this far above the bottom of the design area.
constexpr double kBottomMargin = 100;

}  // namespace

void Grownup::destroy() {
  // Taken from the runtime rather than from the display list, so it does not depend on the screen
  // still being on the stage.
  const auto theStage = flash::Runtime::current().stage();
  theStage->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Grownup::onTouchBegin);
  exitButt->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Grownup::exitHandler);
  // A finger still down must not keep the screen alive, nor scroll it after it has gone.
  stopDragging();
}

void Grownup::exitHandler(MouseEvent&) { dispatchEvent(flash::create<flash::events::Event>(EXIT)); }

void Grownup::init() {
  stage()->addEventListener(MouseEvent::MOUSE_DOWN, this, &Grownup::onTouchBegin, false, 0, true);
  exitButt->addEventListener(MouseEvent::MOUSE_DOWN, this, &Grownup::exitHandler, false, 0, true);
  exitButt->gotoAndStop(2);
  stageUpdate();
  // The page rests 50 units below the visible top: a window y of 40 gives 90.
  startY = StageProxy::window->y + 50;
  content->setY(startY);
  updateControlers();
  FcButt->addEventListener(MouseEvent::CLICK, this, &Grownup::gotoFacebook, false, 0, true);
  NpButt->addEventListener(MouseEvent::CLICK, this, &Grownup::gotoNewsletter, false, 0, true);
  RtButt->addEventListener(MouseEvent::CLICK, this, &Grownup::gotoRateApp, false, 0, true);
  content->getChildByName("videoBut")->addEventListener(MouseEvent::CLICK, this, &Grownup::gotoVideo, false, 0, true);
  content->getChildByName("brimBut")->addEventListener(MouseEvent::CLICK, this, &Grownup::gotoBrim, false, 0, true);
}

void Grownup::gotoBrim(MouseEvent&) { openLink(Constants::BRIM_WEB); }
void Grownup::gotoVideo(MouseEvent&) { openLink(Constants::VIDEO_URL); }
// Read at the click, so an address that setup.xml brought in is the one used.
void Grownup::gotoRateApp(MouseEvent&) { openLink(Constants::RATE); }
void Grownup::gotoNewsletter(MouseEvent&) { openLink(Constants::BRIM_NEWSLETTER); }
void Grownup::gotoFacebook(MouseEvent&) { openLink(Constants::BRIM_FACEBOOK); }

void Grownup::onTouchBegin(MouseEvent&) {
  const auto theStage = stage();
  theStage->addEventListener(MouseEvent::MOUSE_MOVE, this, &Grownup::onTouchMove);
  theStage->addEventListener(MouseEvent::MOUSE_UP, this, &Grownup::onTouchEnd);
  // Remembers which point of the page is under the finger. With the page at 90 and the finger at
  // 300 this is 210; a move to 250 then asks for y 40, so the page rises by the same 50.
  lastY = content->mouseY();
}

void Grownup::onTouchEnd(MouseEvent&) { stopDragging(); }

void Grownup::onTouchMove(MouseEvent& e) {
  const double target = mouseY() - lastY;
  // The lowest y the page may take. With a stage height of 700 and a page of 1500 it is -900.
  const double lower = Constants::STAGE_HEIGHT - content->height() - kBottomMargin;
  content->setY(target < lower ? lower : target > startY ? startY : target);
  updateControlers();
  // Draws the move at once instead of waiting for the next frame.
  e.updateAfterEvent();
}

void Grownup::updateControlers() {
  const Ref<DisplayObject> slider = controlers->getChildByName("slider");
  const Ref<DisplayObject> sliderBg = controlers->getChildByName("sliderBg");
  // startY less the lower scroll limit; zero for a page that cannot scroll, whose knob stays on top.
  const double range = content->height() - Constants::STAGE_HEIGHT + kBottomMargin + startY;
  // The page's y falls as it scrolls, hence the minus. With startY 90 and a lower limit of -900
  // the range is 990, so a page at -405 gives 0.5 and the knob stands halfway along its free
  // travel.
  const double fraction = range == 0 ? 0 : -(content->y() - startY) / range;
  slider->setY(fraction * (sliderBg->height() - slider->height()));
}

void Grownup::stageUpdate() {
  // The window's width is already the right edge, so its x is not added.
  exitButt->setX(StageProxy::window->width - 60);
  exitButt->setY(StageProxy::window->y + 60);
}

// destroy calls this with or without a drag going on; removing a listener that is not there does
// nothing.
void Grownup::stopDragging() {
  const auto theStage = flash::Runtime::current().stage();
  theStage->removeEventListener(MouseEvent::MOUSE_MOVE, this, &Grownup::onTouchMove);
  theStage->removeEventListener(MouseEvent::MOUSE_UP, this, &Grownup::onTouchEnd);
}

}  // namespace com::brimwick::vantor::view::grownup
