#pragma once
// The clip classes of the spider movie: the spider with its head, the photo of the finished web, the
// three main lines that draw themselves, the hint arrow, and the small clips that only stop. They carry
// nothing but frame scripts; the art is the movie's.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/StopsAt.h"

namespace spider_minigame_fla {

using flash::display::Child;
using flash::display::MovieClip;

// The spider's head: it rests on frame 1; from "laizosi" it idles and licks itself (frame 96) in a
// loop; "web" is the look it gives the finished web.
class head_8 : public MovieClip {
  FLASH_CLASS("spider_minigame_fla:head_8")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame96();
  void frame147() { gotoAndPlay("laizosi"); }
  void frame170() { stop(); }

  Child<MovieClip> eye1{this, "eye1"};
  Child<MovieClip> eye2{this, "eye2"};
};

// The spider, facing down its +y at rotation 0: it rests on frame 1; "going2" walks in a loop;
// "part2" is the spider sitting upright on its finished web.
class spyder_4 : public MovieClip {
  FLASH_CLASS("spider_minigame_fla:spyder_4")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame90() { gotoAndPlay("swing"); }
  void frame95();
  void frame111() { gotoAndPlay("repeat"); }
  void frame141() { gotoAndPlay("going2"); }
  void frame153() { stop(); }
  void frame195() { gotoAndStop("part2"); }

  Child<head_8> head{this, "head"};
};

// The photo of the web: played from frame 2, it clicks on frame 17 and is "complete" on frame 132.
class photoFinal_90 : public MovieClip {
  FLASH_CLASS("spider_minigame_fla:photoFinal_90")

 public:
  void construct() override;
  void frame1() { stop(); }
  void frame17();
  void frame132();
};

// The main lines: each rests empty on frame 1 and draws itself when played from frame 2.
FLASH_STOPPING_CLIP(spider_minigame_fla, web_83, 1, 12);
FLASH_STOPPING_CLIP(spider_minigame_fla, webcopy_84, 1, 12);
FLASH_STOPPING_CLIP(spider_minigame_fla, webcopy2_81, 1, 12);
// The hint of the weaving, played once.
FLASH_STOPPING_CLIP(spider_minigame_fla, arrow2Move_86, 1, 65);
// A glint and a drop of spit: they play once where the art puts them.
FLASH_STOPPING_CLIP(spider_minigame_fla, whiteCircle_37, 10);
FLASH_STOPPING_CLIP(spider_minigame_fla, voroSeiles_18, 21);

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace spider_minigame_fla
