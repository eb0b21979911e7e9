#pragma once
// The clip classes of the butterfly movie: the tree caterpillar and its head holder, the cocoon's
// animation, the butterfly's body and head with their part clips, the light animations, the final
// photo and the three layers of the leaf. They carry nothing but frame scripts; the art is the movie's.

#include <limits>

#include "com/brimwick/vantor/view/minigame/butterfly/player/Pieces.h"
#include "flash/Value.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace butterfly_minigame_fla {

using flash::display::Child;
using flash::display::MovieClip;
using flash::display::StopsAt;
namespace player = com::brimwick::vantor::view::minigame::butterfly::player;

// The little caterpillar on the tree. It greets at frame 34 (from "intro") and crawls away from
// "out", telling the game by "complete" at frame 55. The game writes `wormId`, its colour.
class warmPurple_2 : public MovieClip {
  FLASH_CLASS("butterfly_minigame_fla:warmPurple_2")

 public:
  void construct() override;

  void frame34();
  void frame35();
  void frame55();

  Child<player::warmPurplePart1> nr1{this, "nr1"};
  Child<player::warmPurplePart2> nr2{this, "nr2"};
  Child<player::warmPurplePart1> nr3{this, "nr3"};
  Child<player::warmPurplePart2> nr4{this, "nr4"};
  Child<player::warmPurplePart1> nr6{this, "nr6"};
  Child<MovieClip> head{this, "head"};
  Child<player::warmPurplePart2> nr7{this, "nr7"};
  Child<MovieClip> over{this, "over"};  // the tap area
  flash::Value wormId;                  // the colour, 1 to 4
  flash::Ref<MovieClip> hd;             // the head of that colour, found at the greeting
};

// The tree caterpillar's head: frame N shows `head<N>`, the head of colour N.
class HeadHolder_9 : public StopsAt<MovieClip, 1> {
  FLASH_CLASS("butterfly_minigame_fla:HeadHolder_9")

 public:
  Child<player::warmPurpleHead> head1{this, "head1"};
  Child<player::warmPurpleHead2> head2{this, "head2"};
  Child<player::warmPurpleHead3> head3{this, "head3"};
  Child<player::warmPurpleHead4> head4{this, "head4"};
};

// A two-state clip of the tree caterpillar's art.
FLASH_STOPPING_CLIP(butterfly_minigame_fla, Symbol2_28, 1, 11);

// The cocoon's animation: spun by frame 100, where it tells the gameplay three levels up, then an
// idle loop from "loop", and the burst from "expl".
class cocoonTest_186 : public MovieClip {
  FLASH_CLASS("butterfly_minigame_fla:cocoonTest_186")

 public:
  void construct() override;

  void frame100();
  void frame101();
  void frame189();
  void frame248();
  void frame253();
};

// The butterfly's eyes, mouth and head; `id` is its colour, set by the gameplay.
class headButterfly_152 : public MovieClip {
  FLASH_CLASS("butterfly_minigame_fla:headButterfly_152")

 public:
  void construct() override;

  void frame2();
  void frame24();
  void frame82();

  Child<MovieClip> vokasLeft1{this, "vokasLeft1"};
  Child<MovieClip> vokasRight1{this, "vokasRight1"};
  Child<MovieClip> mouth{this, "mouth"};
  Child<MovieClip> head{this, "head"};
  Child<MovieClip> mouth2{this, "mouth2"};
  Child<MovieClip> vokasLeft{this, "vokasLeft"};
  Child<MovieClip> vokasRight{this, "vokasRight"};
  double id = std::numeric_limits<double>::quiet_NaN();
};

// The butterfly's body: waits looping from "again", flies looping from "fly".
class buterflyMain_140 : public MovieClip {
  FLASH_CLASS("butterfly_minigame_fla:buterflyMain_140")

 public:
  void construct() override;

  void frame75();
  void frame137();

  Child<MovieClip> usasRight{this, "usasRight"};
  Child<MovieClip> body{this, "body"};
  Child<MovieClip> legs{this, "legs"};
  Child<MovieClip> wingLeft{this, "wingLeft"};
  Child<headButterfly_152> head{this, "head"};
  Child<MovieClip> wingRight{this, "wingRight"};
  Child<MovieClip> usasLeft{this, "usasLeft"};
};

// The final photo: rests on an empty frame 1; played from frame 2 it sounds the camera, shows the
// photo of the caterpillar's colour at frame 7 and ends with "complete" at frame 119.
class photoFinal_134 : public MovieClip {
  FLASH_CLASS("butterfly_minigame_fla:photoFinal_134")

 public:
  void construct() override;

  void frame1();
  void frame4();
  void frame7();
  void frame119();

  Child<MovieClip> foto{this, "foto"};
  int32_t id = 0;  // the colour shown
};

// The leaf's layers: the veins (with `grc`), the pieces the caterpillar eats, and the copy the
// pieces' pictures are cut from. Frame N is the leaf of colour N.
class grauciai_119 : public StopsAt<MovieClip, 1> {
  FLASH_CLASS("butterfly_minigame_fla:grauciai_119")

 public:
  Child<MovieClip> grc{this, "grc"};
};

FLASH_STOPPING_CLIP(butterfly_minigame_fla, maskas_125, 1);

class copyLapas_127 : public StopsAt<MovieClip, 1> {
  FLASH_CLASS("butterfly_minigame_fla:copyLapas_127")

 public:
  Child<MovieClip> maske{this, "maske"};
};

// The clips that only stop: the photo's picture, the butterfly's parts and the lights.
FLASH_STOPPING_CLIP(butterfly_minigame_fla, foto1_136, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, wingBlue1_141, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, allLegs_145, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, butterflyLegs_146, 66);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, body_151, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, bodyPart1_153, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, Layer1_154, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, vokaicopy5_166, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, akisViduje_168, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, eyesAtsimerkia_169, 11);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, mouthcopy4_171, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, ragelis_173, 1);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, lights3Anime_175, 30);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, lights1Anime_177, 35);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, lights4Anime_179, 25);
FLASH_STOPPING_CLIP(butterfly_minigame_fla, lights2Anime_181, 22);

// Registers the movie's clip classes with the current run.
void registerClasses();

}  // namespace butterfly_minigame_fla
