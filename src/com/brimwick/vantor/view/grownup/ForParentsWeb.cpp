/*
 * Sets the stage to its default orientation and turns a click on the exit button into an EXIT
 * event, leaving it to the listener to remove the page.
 */
#include "com/brimwick/vantor/view/grownup/ForParentsWeb.h"

#include "flash/Object.h"
#include "flash/display/Stage.h"

namespace com::brimwick::vantor::view::grownup {

using flash::events::MouseEvent;

void ForParentsWeb::init() {
  stage()->setOrientation(flash::display::StageOrientation::DEFAULT);
  exitButt->addEventListener(MouseEvent::CLICK, this, &ForParentsWeb::exitHandler, false, 0, true);
  exitButt->gotoAndStop(2);
}

void ForParentsWeb::exitHandler(MouseEvent&) { dispatchEvent(flash::create<flash::events::Event>(EXIT)); }

}  // namespace com::brimwick::vantor::view::grownup
