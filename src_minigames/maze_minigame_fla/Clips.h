#pragma once
// The clip classes of the maze movie: the little mole on the tree and the mole's head, the eyes,
// the door clip of the home with its keyholes and handle, the key bundle and the hand, the keys'
// turning animations, the photo, and the clips that only stop. They carry nothing but frame
// scripts; the art is the movie's.

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/StopsAt.h"

namespace maze_minigame_fla {

using flash::display::Child;
using flash::display::MovieClip;

// A mole head: greets from "hey", says no from "no", is glad from "right_key", and sniffs in a loop
// from "kvepuoja".
class moleHead_8 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:moleHead_8")

 public:
  void construct() override;
  void frame1();
  void frame6();
  void frame80();
  void frame83();
  void frame116();
  void frame119();
  void frame135();
  void frame216();

  Child<MovieClip> eye1{this, "eye1"};
  Child<MovieClip> eye2{this, "eye2"};
};

// The little mole on the tree: waves from "initState" (its head greets at 34), dives from "diving".
class MoleLittle_3 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:MoleLittle_3")

 public:
  void construct() override;
  void frame1();
  void frame34();
  void frame92();
  void frame106();
  void frame115();

  Child<MovieClip> body{this, "body"};
  Child<moleHead_8> moleHeadDO{this, "moleHeadDO"};
  Child<flash::display::SimpleButton> over{this, "over"};  // the tap area
};

// The eyes blink in a loop back to "start".
class moleEye1_28 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:moleEye1_28")

 public:
  void construct() override;
  void frame80();
};

class moleEye2_27 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:moleEye2_27")

 public:
  void construct() override;
  void frame80();
};

// Still until played; then it loops over frames 2 to 40.
class spyneleBlink_95 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:spyneleBlink_95")

 public:
  void construct() override;
  void frame1();
  void frame40();
};

// The home's doors: played from 2 they open, letting go of the keyholes at 29 and the handle at 30.
class DoorsAll_114 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:DoorsAll_114")

 public:
  void construct() override;
  void frame1();
  void frame29();
  void frame30();
  void frame45();

  Child<MovieClip> hole1{this, "hole1"};
  Child<MovieClip> hole2{this, "hole2"};
  Child<MovieClip> hole3{this, "hole3"};
  Child<MovieClip> hole4{this, "hole4"};
  Child<MovieClip> rankena{this, "rankena"};
};

// The mole's bundle of keys: the rings in front let presses through to the keys.
class raktuRysulys_138 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:raktuRysulys_138")

 public:
  void construct() override;
  void frame1();

  Child<MovieClip> prl1{this, "prl1"};
  Child<MovieClip> raktas1{this, "raktas1"};
  Child<MovieClip> prl2{this, "prl2"};
  Child<MovieClip> raktas2{this, "raktas2"};
  Child<MovieClip> prl3{this, "prl3"};
  Child<MovieClip> raktas3{this, "raktas3"};
  Child<MovieClip> prl4{this, "prl4"};
  Child<MovieClip> raktas4{this, "raktas4"};
};

// A hand that takes no presses.
class ranka_196 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:ranka_196")

 public:
  void construct() override;
  void frame1();
};

// The photo: played from 2, the camera sounds at 4; at 119 it stops and says "complete".
class photoFinal_199 : public MovieClip {
  FLASH_CLASS("maze_minigame_fla:photoFinal_199")

 public:
  void construct() override;
  void frame1();
  void frame4();
  void frame119();
};

// The clips that only stop.
FLASH_STOPPING_CLIP(maze_minigame_fla, MoleBody2_33, 1);
FLASH_STOPPING_CLIP(maze_minigame_fla, Root0_101, 1);
FLASH_STOPPING_CLIP(maze_minigame_fla, Root0copy_111, 1);
FLASH_STOPPING_CLIP(maze_minigame_fla, Root2_109, 1);
FLASH_STOPPING_CLIP(maze_minigame_fla, holeMc_117, 1);
FLASH_STOPPING_CLIP(maze_minigame_fla, moleThrowing_44, 12);
FLASH_STOPPING_CLIP(maze_minigame_fla, lights4Anime_66, 21);
FLASH_STOPPING_CLIP(maze_minigame_fla, lights2Anime_68, 22);
FLASH_STOPPING_CLIP(maze_minigame_fla, lights3Anime_62, 22);
FLASH_STOPPING_CLIP(maze_minigame_fla, lights1Anime_64, 23);
FLASH_STOPPING_CLIP(maze_minigame_fla, Handle_119, 1, 31);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasKlink_155, 42);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDrag_142, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragOval_150, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragTriangle_156, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragForm_161, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragRombas_166, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragTrioval_171, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragPenta_176, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragStar_181, 1, 34);
FLASH_STOPPING_CLIP(maze_minigame_fla, raktasDragMoon_186, 1, 34);

// Registers the movie's classes (these and the symbols without a package) with the run's registry.
void registerClasses();

}  // namespace maze_minigame_fla
