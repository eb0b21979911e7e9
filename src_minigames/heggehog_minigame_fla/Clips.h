#pragma once
// The clip classes of the hedgehog movie: the cloud's face, the rabbit, the photo, and the small clips
// that only stop. They carry nothing but frame scripts; the art is the movie's.

#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace heggehog_minigame_fla {

using flash::display::MovieClip;

// The cloud's face: greets from "greet" and wakes ("awake") at 50; sleeps while it rains
// ("sleeping"); from "farewell" says goodbye at 66.
class CloudMovie_160 : public MovieClip {
  FLASH_CLASS("heggehog_minigame_fla:CloudMovie_160")

 public:
  void construct() override;
};

// The rabbit: shrugs from "nothing", marvels from "wow" with its cry at 92.
class Rabbit_6 : public MovieClip {
  FLASH_CLASS("heggehog_minigame_fla:Rabbit_6")

 public:
  void construct() override;
};

// The photo: played from frame 2, it clicks at 3 and is "complete" at 118.
class photoFinal_73 : public MovieClip {
  FLASH_CLASS("heggehog_minigame_fla:photoFinal_73")

 public:
  void construct() override;
};

FLASH_STOPPING_CLIP(heggehog_minigame_fla, HandShake2_18, 1);      // a hand
FLASH_STOPPING_CLIP(heggehog_minigame_fla, Body_24, 1, 2);         // his body: on the stump, on the ground
FLASH_STOPPING_CLIP(heggehog_minigame_fla, Spygliai_60, 1, 7);     // his spines: raised from 2, "off" after 7
FLASH_STOPPING_CLIP(heggehog_minigame_fla, smokeExplosion_88, 55);  // the puffball's puff
FLASH_STOPPING_CLIP(heggehog_minigame_fla, strawberryBlossom2_142, 20);
FLASH_STOPPING_CLIP(heggehog_minigame_fla, lapasBlack2_126, 26);  // leaves that unfold
FLASH_STOPPING_CLIP(heggehog_minigame_fla, lapasBlack1_128, 27);
FLASH_STOPPING_CLIP(heggehog_minigame_fla, BlackLapasAnime_132, 27);
FLASH_STOPPING_CLIP(heggehog_minigame_fla, lapasGrow2_101, 15);
FLASH_STOPPING_CLIP(heggehog_minigame_fla, lapasGrow3_104, 15);
FLASH_STOPPING_CLIP(heggehog_minigame_fla, Lapasgrow_108, 15);

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace heggehog_minigame_fla
