#pragma once
// The clip classes of the main movie: the intro with the clown, its small clips, and the page dots
// and scroll knob of the later screens. They carry nothing but frame scripts; the art is the movie's.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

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

// The intro's small clips: the ball, the clown and the play button.
FLASH_STOPPING_CLIP(main_mobile_fla, introBall_18, 26);
FLASH_STOPPING_CLIP(main_mobile_fla, introKlounascopy_4, 1, 7, 28);
FLASH_STOPPING_CLIP(main_mobile_fla, introPlay2_19, 7);

// A row of page dots; frame n highlights the n-th.
FLASH_STOPPING_CLIP(main_mobile_fla, burbuliukai_73, 1);

// A scroll knob: frame 1 normal, frame 2 pressed.
FLASH_STOPPING_CLIP(main_mobile_fla, slider_27, 1, 2);

}  // namespace main_mobile_fla
