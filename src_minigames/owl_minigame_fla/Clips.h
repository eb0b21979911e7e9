#pragma once
// The clip classes of the owl movie: the shell's big owl, sun and photo; the walks of the parade's
// animals; the animals' bodies (the caught-animal classes, top-level classes of the movie, which the
// night scene also makes by code for the puzzle) and their parts; and the clips that only stop.
// They carry nothing but frame scripts, and the night light its caching as a bitmap; the art is the
// movie's.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace owl_minigame_fla {

using flash::display::Child;
using flash::display::MovieClip;
using flash::display::StopsAt;

// --- the caught animals' bodies --------------------------------------------------------------------

class driezasInside : public MovieClip {
  FLASH_CLASS("driezasInside")

 public:
  Child<MovieClip> body{this, "body"};
  Child<MovieClip> head{this, "head"};  // holds h1, with the eyes e1 and e2
  Child<MovieClip> hands{this, "hands"};
  Child<MovieClip> arrow{this, "arrow"};  // the hint on the first walk
};

// Flutters looping 1-48; from "stop", loops to 113.
class drugelisInside : public MovieClip {
  FLASH_CLASS("drugelisInside")

 public:
  void construct() override;
  void frame48();
  void frame113();

  Child<MovieClip> e1{this, "e1"};
  Child<MovieClip> e2{this, "e2"};
};

// Poses "sit", "prejump", "jump" and "on", each ending on a stop.
class ziogasInside : public StopsAt<MovieClip, 1, 12, 40, 71, 81> {
  FLASH_CLASS("ziogasInside")

 public:
  Child<MovieClip> e1{this, "e1"};
  Child<MovieClip> wing2{this, "wing2"};
  Child<MovieClip> wing{this, "wing"};
};

// Walks from frame 2 to 178 and from "socond" to 362, then hands its outer clip to the night scene.
class meskenasInside : public MovieClip {
  FLASH_CLASS("meskenasInside")

 public:
  void construct() override;
  void frame1();
  void frame178();
  void frame362();

  Child<MovieClip> destp{this, "destp"};  // where the animal's body is
};

// Walks from frame 2 to 124 (yawning, then smiling), then hands its outer clip to the night scene.
class peliukasInside : public MovieClip {
  FLASH_CLASS("peliukasInside")

 public:
  void construct() override;
  void frame1();
  void frame20();
  void frame42();
  void frame94();
  void frame124();

  Child<MovieClip> akis1{this, "akis1"};
  Child<MovieClip> akis2{this, "akis2"};
  Child<MovieClip> mouth{this, "mouth"};
};

// The bat: flies from frame 2 to 113 and from "socond" to 232, then hands itself to the night scene.
class sisknosparnisInside : public MovieClip {
  FLASH_CLASS("sisknosparnisInside")

 public:
  void construct() override;
  void frame1();
  void frame113();
  void frame120();
  void frame232();

  Child<MovieClip> head{this, "head"};    // holds the eyes e1 and e2
  Child<MovieClip> destp{this, "destp"};  // where the animal's body is
};

class paukstisInside : public StopsAt<MovieClip, 1, 13> {
  FLASH_CLASS("paukstisInside")

 public:
  Child<MovieClip> wing1{this, "wing1"};
  Child<MovieClip> wing2{this, "wing2"};
  Child<MovieClip> head{this, "head"};  // holds the eye e1
};

// --- the shell's clips ----------------------------------------------------------------------------

// The big owl: idles 2-94, jumps from "click", says "jumpComplete" at 99 and at 155.
class owl_5 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:owl_5")

 public:
  void construct() override;
  void frame1();
  void frame2();
  void frame94();
  void frame99();
  void frame155();
  void frame172();
  void frame184();
  void frame223();
};

FLASH_STOPPING_CLIP(owl_minigame_fla, owlSunHide_2, 1, 31);

// The final photo: from frame 2 it sounds the camera at 3 and ends with "complete" at 118.
class photoFinal_26 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:photoFinal_26")

 public:
  void construct() override;
  void frame1();
  void frame3();
  void frame118();
};

// --- the parade's walks ---------------------------------------------------------------------------

class driezas_84 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:driezas_84")

 public:
  void construct() override;
  void frame1();
  void frame2();
  void frame68();
  void frame161();
  void frame213();

  Child<driezasInside> animal{this, "animal"};

 private:
  void handsGoHeadStill();
};

class butterfly_85 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:butterfly_85")

 public:
  void construct() override;
  void frame1();
  void frame99();
  void frame192();
  void frame240();

  Child<drugelisInside> animal{this, "animal"};
};

class owlZiogas1_138 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:owlZiogas1_138")

 public:
  void construct() override;
  void frame1();
  void wingsGo();
  void sit();
  void wingsStill();
  void prejump();
  void jump();
  void hide();

  Child<ziogasInside> animal{this, "animal"};
};

class owlBirdFly_83 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:owlBirdFly_83")

 public:
  void construct() override;
  void frame1();
  void jumpWingsStillHeadMoves();
  void jumpWingsGoHeadStill();
  void jumpWingsStill();
  void hide();
  void frame235();

  Child<paukstisInside> animal{this, "animal"};
};

// --- the animals' parts ---------------------------------------------------------------------------

class owlDriezasHands_39 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:owlDriezasHands_39")

 public:
  void construct() override;
  void frame1();
  void frame21();
};

class ziogasSparnas2_140 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:ziogasSparnas2_140")

 public:
  void construct() override;
  void frame1();
  void frame5();
};

FLASH_STOPPING_CLIP(owl_minigame_fla, peleMouth_94, 1, 60, 88);

class owlBirdHead_66 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:owlBirdHead_66")

 public:
  void construct() override;
  void frame150();

  Child<MovieClip> e1{this, "e1"};
};

// --- the clips that only stop ---------------------------------------------------------------------

FLASH_STOPPING_CLIP(owl_minigame_fla, akyscopy4_76, 1, 13);
FLASH_STOPPING_CLIP(owl_minigame_fla, eyeLightss_77, 1, 10);
FLASH_STOPPING_CLIP(owl_minigame_fla, Symbol2_79, 1, 25);
FLASH_STOPPING_CLIP(owl_minigame_fla, owl_snapas_156, 6, 41);
FLASH_STOPPING_CLIP(owl_minigame_fla, Symbol3_158, 1);
FLASH_STOPPING_CLIP(owl_minigame_fla, Symbol4copy_160, 1, 10);
FLASH_STOPPING_CLIP(owl_minigame_fla, lights1Anime_171, 35);
FLASH_STOPPING_CLIP(owl_minigame_fla, lights2Anime_175, 22);
FLASH_STOPPING_CLIP(owl_minigame_fla, lights3Anime_169, 30);
FLASH_STOPPING_CLIP(owl_minigame_fla, lights4Anime_173, 25);

// --- the night's light ----------------------------------------------------------------------------

// The forest as the owl's sight lights it, under the spot that masks it: cached as a bitmap, as the
// spot is once the eyes open, so that the spot's soft edge fades the light out.
class naktiesSviesa_368 : public MovieClip {
  FLASH_CLASS("owl_minigame_fla:naktiesSviesa_368")

 public:
  void construct() override;
};

// Registers the movie's clip classes with the current run.
void registerClasses();

}  // namespace owl_minigame_fla
