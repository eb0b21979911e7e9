#pragma once
// The parental gate of the start screen: an overlay with two targets standing between the child and
// the maker's social-network page. Pressing the right target closes the gate and opens the page;
// pressing the wrong one only closes it. The gate starts closed; the start screen opens it.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::home {

class KidLock : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.home.KidLock")

 public:
  void construct() override;

  flash::display::Child<flash::display::MovieClip> tru{this, "tru"};
  flash::display::Child<flash::display::MovieClip> bad{this, "bad"};

 private:
  void truonMouseSownH(flash::events::MouseEvent& e);
  void badonMouseDownH(flash::events::MouseEvent& e);
};

}  // namespace com::brimwick::vantor::view::home
