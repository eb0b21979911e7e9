/*
 * Shows two press targets over the start screen and answers the first press on either one.
 * construct attaches both handlers and hides the gate, so it stays out of sight until Home makes
 * it visible.
 */
#include "com/brimwick/vantor/view/home/KidLock.h"

#include <memory>

#include "com/brimwick/vantor/Constants.h"
#include "flash/Trace.h"
#include "flash/errors/Error.h"
#include "flash/net/NavigateToURL.h"
#include "flash/net/URLRequest.h"

namespace com::brimwick::vantor::view::home {

using flash::events::MouseEvent;

void KidLock::construct() {
  Sprite::construct();
  bad->addEventListener(MouseEvent::MOUSE_DOWN, this, &KidLock::badonMouseDownH, false, 0, true);
  tru->addEventListener(MouseEvent::MOUSE_DOWN, this, &KidLock::truonMouseSownH, false, 0, true);
  setVisible(false);
}

void KidLock::truonMouseSownH(MouseEvent&) {
  // Closing comes first, so the gate is gone even when opening the page throws.
  setVisible(false);
  // The address is read now, so a changed setting is the one opened.
  auto request = flash::create<flash::net::URLRequest>(Constants::BRIM_FACEBOOK);
  try {
    flash::net::navigateToURL(request, "_blank");
  } catch (const flash::errors::Error&) { flash::trace("Error occurred!"); }
}

void KidLock::badonMouseDownH(MouseEvent&) { setVisible(false); }

}  // namespace com::brimwick::vantor::view::home
