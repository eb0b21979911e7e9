#pragma once
// The document class: the main movie's timeline. For now a stand-in that starts, plays its five
// frames and traces what reaches it, until the application shell takes its place.

#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor {

class Main : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.Main")

 public:
  void construct() override;

 private:
  void frame5();
  void init(flash::events::Event& e);
  void onTap(flash::events::MouseEvent& e);
};

}  // namespace com::brimwick::vantor
