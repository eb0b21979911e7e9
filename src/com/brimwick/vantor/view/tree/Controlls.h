#pragma once
// The tree's own clips: the exit button shown during a play, the controls at the right edge (two
// arrows and the page dots), and two library symbols that nothing places (a photo overlay and a
// bitmap).

#include <cstdint>

#include "flash/display/Bitmap.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::tree {

// Frame 1 is its look during a play (it stops there by itself); frame 2 is set whenever it is hidden.
class ExitButton : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.tree.ExitButton")

 public:
  void construct() override;
  void frame1();
};

class UpArrow : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.tree.UpArrow")
};

class DownArrow : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.tree.DownArrow")
};

class Controlls : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.tree.Controlls")

 public:
  flash::display::Child<UpArrow> upArrow{this, "upArrow"};
  flash::display::Child<DownArrow> downArrow{this, "downArrow"};
  // The page dots: frame n + 1 shows page n in view.
  flash::display::Child<flash::display::MovieClip> burbulai{this, "burbulai"};
};

class Fotos : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.tree.Fotos")

 public:
  void construct() override;
  void frame1();

  flash::display::Child<flash::display::MovieClip> over{this, "over"};
};

class ptchGr : public flash::display::BitmapData {
  FLASH_CLASS("com.brimwick.vantor.view.tree.ptchGr")

 public:
  explicit ptchGr(int32_t width = 64, int32_t height = 64) : BitmapData(width, height) {}
};

}  // namespace com::brimwick::vantor::view::tree
