#pragma once
// The clip classes of the squirrel movie: the squirrels' heads, the shells the little squirrel
// drops as it throws, the photo, the hind legs, and the small clips that only stop. They carry
// nothing but frame scripts; the art is the movie's.

#include <cstdint>
#include <string_view>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace squirrel_minigame_fla {

using flash::display::Child;
using flash::display::MovieClip;

// A squirrel's head with its voice. From "open" the mouth opens, from "close" it shuts; from "eat"
// it chews what its squirrel caught (shown in `burna`) and tells the squirrel when it is done;
// then "happy" or "unhappy" plays and tells the squirrel again at its end. "ziovauja" yawns into
// "sleeping". The second squirrel's head has every frame but the first four frames later.
class VoicedHead : public MovieClip {
 public:
  struct Voice {
    std::string_view ouu;      // the exclamation
    std::string_view kramto;   // chewing
    std::string_view spjauna;  // spitting
    std::string_view miega;    // asleep
  };

  VoicedHead(int32_t later, Voice voice) : later_(later), voice_(voice) {}
  void construct() override;

  Child<MovieClip> burna{this, "burna"};

 private:
  // The frame of the common layout, in this head.
  int32_t at(int32_t frame) const { return frame == 1 ? 1 : frame + later_; }
  void script(int32_t frame, void (VoicedHead::*method)());
  void exclaim();
  void reacted();
  void rest();
  void showNut();
  void chew();
  void chewed();
  void spit();
  void spat();
  void asleep();

  int32_t later_;
  Voice voice_;
};

class SquirrelHeadcopy4_38 : public VoicedHead {
  FLASH_CLASS("squirrel_minigame_fla:SquirrelHeadcopy4_38")

 public:
  SquirrelHeadcopy4_38();
};

class SquirrelHeadcopy_107 : public VoicedHead {
  FLASH_CLASS("squirrel_minigame_fla:SquirrelHeadcopy_107")

 public:
  SquirrelHeadcopy_107();
};

class SquirrelHeadcopy2_242 : public VoicedHead {
  FLASH_CLASS("squirrel_minigame_fla:SquirrelHeadcopy2_242")

 public:
  SquirrelHeadcopy2_242();
};

class SquirrelHeadcopy3_170 : public VoicedHead {
  FLASH_CLASS("squirrel_minigame_fla:SquirrelHeadcopy3_170")

 public:
  SquirrelHeadcopy3_170();
};

// A quiet head: it only yawns.
class SquirrelHeadcopy5_314 : public MovieClip {
  FLASH_CLASS("squirrel_minigame_fla:SquirrelHeadcopy5_314")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame23() { stop(); }
  void frame56() { stop(); }
  void frame82() { stop(); }
  void frame88() { stop(); }
  void frame92();
  void frame141();
  void frame173() { gotoAndStop("stop"); }
  void frame175();

  Child<MovieClip> burna{this, "burna"};
};

// The shells: "good", "bad", "konk" and "pump", each with its sound, each stopping at its end.
class lukstasKrenta_4 : public MovieClip {
  FLASH_CLASS("squirrel_minigame_fla:lukstasKrenta_4")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame2();
  void frame14() { stop(); }
  void frame15();
  void frame28() { stop(); }
  void frame29();
  void frame43() { stop(); }
  void frame44();
  void frame89() { stop(); }
};

// The photo of the four sleepers: played from frame 2, it clicks at 27 and is "complete" at 142.
class photoFinal_361 : public MovieClip {
  FLASH_CLASS("squirrel_minigame_fla:photoFinal_361")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame27();
  void frame142();
};

// A hind leg: played from "intro", it keeps repeating up to frame 100.
class Leg : public MovieClip {
 public:
  void construct() override;
  void frame1() { stop(); }
  void frame100() { gotoAndPlay("intro"); }
};

#define SQUIRREL_LEG(NAME)                          \
  class NAME : public Leg {                         \
    FLASH_CLASS("squirrel_minigame_fla:" #NAME)     \
  }
SQUIRREL_LEG(kojauzpakaline1copy4_23);
SQUIRREL_LEG(kojauzpakaline2copy4_21);
SQUIRREL_LEG(kojauzpakaline1copy_92);
SQUIRREL_LEG(kojauzpakaline2copy_90);
SQUIRREL_LEG(kojauzpakaline1copy3_155);
SQUIRREL_LEG(kojauzpakaline2copy3_153);
SQUIRREL_LEG(kojauzpakaline1copy2_227);
SQUIRREL_LEG(kojauzpakaline2copy2_225);
#undef SQUIRREL_LEG

FLASH_STOPPING_CLIP(squirrel_minigame_fla, kirmele4_297, 15, 30);  // the worm
FLASH_STOPPING_CLIP(squirrel_minigame_fla, spitcopy5_348, 11);     // the spit
// Eyes, blinks, ears, tails, the nut being eaten and a shell piece: they rest on their first frame.
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyescopy4_58, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyescopy_124, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyescopy3_190, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyescopy2_259, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyescopy5_334, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyesBlink2copy3_59, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyesBlink2_125, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyesBlink2copy2_191, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEyesBlink2copy_260, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellEyeBlink_126, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellEyeBlinkcopy2_192, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellEyeBlinkcopy_261, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEarscopy4_61, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEarscopy_127, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEarscopy3_195, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEarscopy2_262, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, squirellEarscopy5_316, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellTailcopy8_86, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellTailcopy_89, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellTailcopy5_149, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellTailcopy7_221, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, SquirellTailcopy6_287, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, nutEatcopy_65, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, nutEatcopy4_339, 1);
FLASH_STOPPING_CLIP(squirrel_minigame_fla, lukstas_291, 1);

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace squirrel_minigame_fla
