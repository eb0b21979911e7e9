/*
 * Runs the start screen: init attaches the button handlers and lays the screen out from
 * StageProxy, and each later tap becomes an event for the navigator or, for btnFb, the showing of
 * the gate. stageUpdate can be called again at any time after a resize, since it sets scales and
 * positions outright. StageProxy must hold its sizes before init runs.
 */
#include "com/brimwick/vantor/view/home/Home.h"

#include <memory>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "flash/Ref.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/geom/Rectangle.h"
#include "services/Flox.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::home {

using com::greensock::TweenLite;
using flash::events::Event;
using flash::events::MouseEvent;

namespace {

// Corner buttons are kept this far from the edges of the visible area.
constexpr double kMargin = 25;
// Devices whose larger side is shorter than this (inches) get larger corner buttons.
constexpr double kSmallDevice = 4;
constexpr double kSmallDeviceScale = 1.4;

}  // namespace

void Home::init() {
  flash::trace("Home init");
  services::Flox::logEvent("HOME init");
  // The play button grows on the press and shrinks on release. MOUSE_OUT shrinks it too, because a
  // finger that slides off and lifts elsewhere sends the button no MOUSE_UP. Only CLICK leads on
  // to the tree.
  playBut->addEventListener(MouseEvent::MOUSE_DOWN, this, &Home::butDown, false, 0, true);
  playBut->addEventListener(MouseEvent::MOUSE_OUT, this, &Home::butUp, false, 0, true);
  playBut->addEventListener(MouseEvent::MOUSE_UP, this, &Home::butUp, false, 0, true);
  playBut->addEventListener(MouseEvent::CLICK, this, &Home::showTree, false, 0, true);
  growBut->addEventListener(MouseEvent::CLICK, this, &Home::growButClick, false, 0, true);
  brim->addEventListener(MouseEvent::CLICK, this, &Home::brimClick, false, 0, true);
  btnFb->addEventListener(MouseEvent::CLICK, this, &Home::btnFbClick, false, 0, true);
  stageUpdate();
  flash::trace("INIT HOme", StageProxy::scale);
  // init has to run before the screen is put on the stage, or this event is missed and versionText
  // never gets its read-out.
  addEventListener(Event::ADDED_TO_STAGE, this, &Home::onAdded, false, 0, true);
  flash::trace("Constants.MORE", Constants::MORE);
}

void Home::btnFbClick(MouseEvent&) {
  // Re-adding puts the gate above everything else on the screen.
  addChild(kidLock.get());
  kidLock->setVisible(true);
}

void Home::brimClick(MouseEvent&) { dispatchEvent(std::make_shared<Event>(SHOW_VOVOZAVO)); }

void Home::growButClick(MouseEvent&) { dispatchEvent(std::make_shared<Event>(SHOW_GROWNUP)); }

void Home::onAdded(Event&) {
  // Handled once: a second run would replace the text, including what showTree has appended to it.
  removeEventListener(Event::ADDED_TO_STAGE, this, &Home::onAdded);
  versionText->setText("Native-: " + flash::Value(StageProxy::realWidth).toString() + ":" +
                       flash::Value(StageProxy::realHeight).toString());
}

void Home::butUp(MouseEvent&) { TweenLite::to(playBut.get(), 0.2, {.to = {{"scaleX", 1}, {"scaleY", 1}}}); }

void Home::butDown(MouseEvent& e) { TweenLite::to(e.currentTarget(), 0.2, {.to = {{"scaleX", 1.3}, {"scaleY", 1.3}}}); }

void Home::stageUpdate() {
  // Whichever side is longer decides, so turning the device changes nothing: 3.5 by 2 inches gives
  // 3.5, which is below 4, and the buttons are enlarged.
  const double larger = StageProxy::realWidth > StageProxy::realHeight ? StageProxy::realWidth : StageProxy::realHeight;
  if (larger < kSmallDevice) {
    // Set, not multiplied: every later call leaves them as they are.
    growBut->setScaleY(kSmallDeviceScale);
    growBut->setScaleX(kSmallDeviceScale);
    brim->setScaleY(kSmallDeviceScale);
    brim->setScaleX(kSmallDeviceScale);
    btnFb->setScaleY(kSmallDeviceScale);
    btnFb->setScaleX(kSmallDeviceScale);
  }
  // The window's width and height are its right and bottom edges.
  const flash::geom::Rectangle& w = *flash::Ref<flash::geom::Rectangle>(StageProxy::window);
  growBut->setY(w.y + kMargin);
  // Scaling must come before this, because width() includes the scale. A button 100 wide becomes
  // 140, and in a window 1024 wide its x is 1024 - 140 - 25 = 859.
  growBut->setX(w.width - growBut->width() - kMargin);
  brim->setY(w.height - brim->height() - kMargin);
  brim->setX(w.width - brim->width() - kMargin);
  btnFb->setX(w.x + kMargin);
  btnFb->setY(w.y + kMargin);
}

void Home::showTree(MouseEvent&) {
  dispatchEvent(std::make_shared<Event>(SHOW_TREE));
  // Each tap on the play button appends another line here.
  versionText->appendText("\n " + flash::Value(StageProxy::screen_width).toString() + "   " +
                          flash::Value(StageProxy::screenScale).toString());
}

}  // namespace com::brimwick::vantor::view::home
