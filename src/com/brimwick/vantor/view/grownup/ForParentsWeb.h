#pragma once
// A page for parents with one exit button (acts on a full click). No screen switch leads here.

#include "com/brimwick/vantor/view/iScreen.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::grownup {

class ForParentsWeb : public flash::display::Sprite, public iScreen {
  FLASH_CLASS("com.brimwick.vantor.view.grownup.ForParentsWeb")

 public:
  static constexpr const char* EXIT = "exit";

  // Needs the screen on the stage.
  void init() override;
  // The page does not follow resizes.
  void stageUpdate() override {}
  // The exit listener is weak: nothing to remove.
  void destroy() override {}

  flash::display::Child<flash::display::MovieClip> exitButt{this, "exitButt"};

 private:
  void exitHandler(flash::events::MouseEvent& e);
};

}  // namespace com::brimwick::vantor::view::grownup
