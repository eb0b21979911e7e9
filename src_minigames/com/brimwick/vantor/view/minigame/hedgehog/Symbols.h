#pragma once
// The garden's symbols of the movie's top-level package: the plants of the art, each of a kind (see
// player/Augalas.h) with the frames on which it offers its produce; the produce items; the four garden
// layouts.

#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/DragItem.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/plants/Gervuoge.h"
#include "flash/display/StopsAt.h"

// --- plants ----------------------------------------------------------------------------------------

// A strawberry: offers its berries at 46 and arms them again at 48; stops growing at 60.
class Strawberry : public com::brimwick::vantor::view::minigame::hedgehog::player::Uoga {
  FLASH_CLASS("Strawberry")

 public:
  void construct() override;
};

// A flower, offered at 47.
class gele : public com::brimwick::vantor::view::minigame::hedgehog::player::Flower {
  FLASH_CLASS("gele")

 public:
  void construct() override;
};

// A toadstool, offered at 41.
class Musmiremm : public com::brimwick::vantor::view::minigame::hedgehog::player::Musmire {
  FLASH_CLASS("Musmiremm")

 public:
  void construct() override;
};

// A blackberry bush, offering at 72.
class blackberryTree : public com::brimwick::vantor::view::minigame::hedgehog::player::plants::Gervuoge {
  FLASH_CLASS("blackberryTree")

 public:
  void construct() override;
};

// A raspberry bush, offering at 55.
class raspberryBush : public com::brimwick::vantor::view::minigame::hedgehog::player::plants::Gervuoge {
  FLASH_CLASS("raspberryBush")

 public:
  void construct() override;
};

// Chanterelles: one comes up at 2, one at 13, one at 25.
class Voveraites : public com::brimwick::vantor::view::minigame::hedgehog::player::Grybai {
  FLASH_CLASS("Voveraites")

 public:
  void construct() override;
};

// A porcini, up at 3.
class baravykas : public com::brimwick::vantor::view::minigame::hedgehog::player::Grybai {
  FLASH_CLASS("baravykas")

 public:
  void construct() override;
};

// --- produce ---------------------------------------------------------------------------------------

#define HEDGEHOG_ITEM(NAME, ...)                                                                                   \
  class NAME : public ::flash::display::StopsAt<com::brimwick::vantor::view::minigame::hedgehog::player::DragItem, \
                                                __VA_ARGS__> {                                                     \
    FLASH_CLASS(#NAME)                                                                                             \
  }
HEDGEHOG_ITEM(pumpotaukslis, 1);    // the puffball; its frame 2 is the burst
HEDGEHOG_ITEM(BlueBlossom, 8);      // a blossom that turns into a blueberry
HEDGEHOG_ITEM(StrawberryFruit, 20);  // a strawberry that ripens
HEDGEHOG_ITEM(blackberryWith, 9);
HEDGEHOG_ITEM(raspberry2, 9);
#undef HEDGEHOG_ITEM

#define HEDGEHOG_PLAIN_ITEM(NAME)                                                  \
  class NAME : public com::brimwick::vantor::view::minigame::hedgehog::player::DragItem { \
    FLASH_CLASS(#NAME)                                                             \
  }
HEDGEHOG_PLAIN_ITEM(GeleMc);         // the flower
HEDGEHOG_PLAIN_ITEM(MusmireMc);      // the toadstool
HEDGEHOG_PLAIN_ITEM(Voveraite);      // a chanterelle
HEDGEHOG_PLAIN_ITEM(baravyksaHead);  // a porcini
#undef HEDGEHOG_PLAIN_ITEM

// --- layouts ---------------------------------------------------------------------------------------

#define HEDGEHOG_LAYOUT(NAME)                                                     \
  class NAME : public ::flash::display::StopsAt<::flash::display::MovieClip, 1> { \
    FLASH_CLASS(#NAME)                                                            \
  }
HEDGEHOG_LAYOUT(augalaiMc1);
HEDGEHOG_LAYOUT(augalaiMc2);
HEDGEHOG_LAYOUT(augalaiMc3);
HEDGEHOG_LAYOUT(augalaiMc4);
#undef HEDGEHOG_LAYOUT
