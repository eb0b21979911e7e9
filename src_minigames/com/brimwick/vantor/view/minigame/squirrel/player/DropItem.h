#pragma once
// What the little squirrel throws and the squirrels catch: a good nut, a wormy nut, a cone or a
// toadstool. An item rests on frame 1 until the scene shows its falling look (frame 2); then it
// falls faster and faster, straight down, one step a frame.

#include <cstdint>

#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

class DropItem : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.DropItem")

 public:
  DropItem();

  // Just placed and added: it starts from rest.
  void init();
  // One frame of the fall.
  void move();

  int32_t id = 0;
  bool good = true;     // eating it counts toward sleep
  bool eatable = true;  // a squirrel can catch it
  double speedY = 0;

 protected:
  // The kinds rest on frame 1 until shown falling.
  void frame1() { stop(); }
};

class GoodNut : public DropItem {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.GoodNut")

 public:
  void construct() override;
};

class BadNut : public DropItem {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.BadNut")

 public:
  void construct() override;
};

class Konk : public DropItem {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.Konk")

 public:
  void construct() override;
};

class Musmire : public DropItem {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.Musmire")

 public:
  void construct() override;
};

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player
