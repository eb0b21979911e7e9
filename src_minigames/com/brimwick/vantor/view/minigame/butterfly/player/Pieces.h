#pragma once
// The pieces of the playable caterpillar and what it meets on the way: the segment base Narelis (a
// plain one is an invisible joint of the body), the four heads, the two body segments, the guide
// path with its ball, the eating probe and the leaf's pieces.

#include <limits>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

using flash::display::Child;
using flash::display::MovieClip;

class Narelis : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.Narelis")

 public:
  // Where the piece was before this frame's move; the body's trail reads them.
  double oldX = std::numeric_limits<double>::quiet_NaN();
  double oldY = std::numeric_limits<double>::quiet_NaN();
  double oldRotation = std::numeric_limits<double>::quiet_NaN();
  Child<MovieClip> leg1{this, "leg1"};
  Child<MovieClip> leg2{this, "leg2"};
  // On a head: not in the middle of a bite.
  bool ended = true;
  // On a head: its inner part clip, restarted after each bite.
  Child<MovieClip> parts{this, "parts"};
};

// What every head does: "top" at rest, "startSmile" (the tree caterpillar's smile, stopping at 53),
// "eating" (a bite that ends at 84, ready for the next).
class Head : public Narelis {
 public:
  void construct() override;

  void frame1();
  void frame53();
  void frame84();
};

class warmPurpleHead : public Head {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurpleHead")
};

class warmPurpleHead2 : public Head {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurpleHead2")
};

class warmPurpleHead3 : public Head {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurpleHead3")
};

// The fourth head also sends its parts back to their first frame two frames before the bite ends.
class warmPurpleHead4 : public Head {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurpleHead4")

 public:
  void construct() override;

  void frame82();
};

// A body segment: frame N is colour N.
class Segment : public Narelis {
 public:
  void construct() override;

  void frame1();
};

class warmPurplePart1 : public Segment {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurplePart1")
};

class warmPurplePart2 : public Segment {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.warmPurplePart2")
};

// The ball the head follows while the caterpillar comes in.
class NarelisBoll : public Narelis {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.NarelisBoll")
};

// The caterpillar's way in: rests on frame 1; played from 2, its ball runs the path and at frame 79
// it stops and says "complete".
class Pacth2 : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.Pacth2")

 public:
  void construct() override;

  void frame1();
  void frame79();

  Child<NarelisBoll> ball{this, "ball"};
};

// The point ahead of the head that eats; never on the display list.
class HitHead : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.HitHead")
};

// One piece of the leaf. Its first child is a placeholder that the gameplay replaces by the piece's
// picture.
class HittBubble : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.HittBubble")
};

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
