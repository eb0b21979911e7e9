#pragma once
// The clip classes of the main movie: the intro with the clown, its small clips, and the page dots
// and scroll knob of the later screens. They carry nothing but frame scripts; the art is the movie's.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace main_mobile_fla {

// The intro, played inside the document's intro holder while the game gets ready. Its last frame
// tells the document that the intro has ended.
class Intro_3 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:Intro_3")

 public:
  void construct() override;

  void frame9();
  void frame66();
  void frame80();
  void frame90();
  void frame138();

  flash::display::Child<flash::display::MovieClip> clown{this, "clown"};
};

class introBall_18 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:introBall_18")

 public:
  void construct() override;

  void frame26();
};

class introKlounascopy_4 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:introKlounascopy_4")

 public:
  void construct() override;

  void frame1();
  void frame7();
  void frame28();
};

class introPlay2_19 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:introPlay2_19")

 public:
  void construct() override;

  void frame7();
};

// A row of page dots; frame n highlights the n-th.
class burbuliukai_73 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:burbuliukai_73")

 public:
  void construct() override;

  void frame1();
};

// A scroll knob: frame 1 normal, frame 2 pressed.
class slider_27 : public flash::display::MovieClip {
  FLASH_CLASS("main_mobile_fla:slider_27")

 public:
  void construct() override;

  void frame1();
  void frame2();
};

}  // namespace main_mobile_fla
