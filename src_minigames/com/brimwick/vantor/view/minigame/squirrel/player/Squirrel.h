#pragma once
// One of the four squirrels: it jumps in, opens its mouth with its voice while something eatable
// falls towards it (or a finger holds it), eats what reaches its mouth, and after its third good
// item it falls asleep. It tells the scene "endJump" when it has landed and "stopEating" when it
// is done with an item.
//
// The four symbol classes add only the body's frame scripts; Squirrel2 is the one with the idle
// loop, the squirrel the game waits with.

#include <cstdint>
#include <string>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

class DropItem;

class Squirrel : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.Squirrel")

 public:
  // Back to the start of the jump, counters and flags cleared; the head and legs settle a little
  // later, at a random moment within a second.
  void init();
  // The counters and flags only. A voice still looping is stopped, and a finger still on it is
  // forgotten, so nothing of a play carries into the next.
  void reset();
  void flyIn();
  void open();
  void close();
  void unhappy();
  void gotoSleep();
  void sleepEnd();
  void eat(const DropItem& item);
  // The head has chewed.
  void stopEating();
  // The head has reacted.
  void stopEatingAll();
  void activate();
  // From the scene each frame, while no finger holds it.
  void update();
  bool hitting() const { return _hitting; }
  void setHitting(bool v) { _hitting = v; }
  void endJump();
  // An item fell out: the face rests again, unless it chews or sleeps.
  void resetView();

  bool playing = false;
  int32_t id = 0;
  bool bussy = false;
  bool _hitting = false;
  bool goodNut = true;
  int32_t nutsEated = 0;
  bool sleeping = false;
  bool touched = false;
  int32_t nutId = 0;
  bool musmire = false;
  flash::display::Child<flash::display::MovieClip> headDO{this, "headDO"};
  flash::display::Child<flash::display::MovieClip> tailDO{this, "tailDO"};
  flash::display::Child<flash::display::MovieClip> leg1{this, "leg1"};
  flash::display::Child<flash::display::MovieClip> leg2{this, "leg2"};
  std::string sound = "Aaaaaa1";

 private:
  // Step 3 of init, all of reset.
  void clearState();
};

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player

// The squirrels' symbols, in the movie's top-level package.

// The idle one: it loops from "loop", rests on "still", and has two sleep sequences of its own.
class Squirrel2 : public com::brimwick::vantor::view::minigame::squirrel::player::Squirrel {
  FLASH_CLASS("Squirrel2")

 public:
  void construct() override;
  void frame28() { endJump(); }
  void frame129() { headDO->gotoAndStop("think2"); }
  void frame166() { headDO->gotoAndStop("still"); }
  void frame172() { gotoAndPlay("loop"); }
  void frame173() { stop(); }
  void frame183() { headDO->gotoAndPlay("ziovauja"); }
  void frame217() { headDO->gotoAndStop("sleeping"); }
  void frame222();
  void frame224() { headDO->gotoAndPlay("ziovauja"); }
  void frame253() { headDO->gotoAndStop("sleeping"); }
  void frame262();
};

// The three that jump in; their bodies are alike.
class SquirrelBody : public com::brimwick::vantor::view::minigame::squirrel::player::Squirrel {
 public:
  void construct() override;
  void frame28() { endJump(); }
  void frame29() { stop(); }
  void frame40() { headDO->gotoAndPlay("ziovauja"); }
  void frame74() { headDO->gotoAndStop("sleeping"); }
  void frame79();
  void frame81() { headDO->gotoAndPlay("ziovauja"); }
  void frame110() { headDO->gotoAndStop("sleeping"); }
  void frame119();
};

class Squirrel3 : public SquirrelBody {
  FLASH_CLASS("Squirrel3")
};
class Squirrel4 : public SquirrelBody {
  FLASH_CLASS("Squirrel4")
};
class Squirrel5 : public SquirrelBody {
  FLASH_CLASS("Squirrel5")
};
