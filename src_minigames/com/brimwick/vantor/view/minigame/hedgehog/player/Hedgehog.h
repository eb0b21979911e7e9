#pragma once
// The hedgehog: one long timeline of his animations, reached by labels. He idles on his stump on the
// tree, points at the cloud when touched, shivers in the rain, jumps down from the stump after the
// first plant has grown, and shows what he thinks of each produce item dragged over him. Three hidden
// hit areas (body, mouth, back) answer the garden's shape tests where his current frame has them.
//
// His words:
//   ezys, eziukas      the hedgehog; kelmas: his stump
//   kunas              his body; spygliai: his spines; akys: his eyes; ranka, arm: an arm; koja, leg: a leg
//   rodo               he points (at the cloud); soka: he jumps; nusoka nuo kelmo: he jumps off the stump
//   kalena dantimis    his teeth chatter (in the rain); valgo: he eats; paima gele: he takes the flower
//   nenori musmires    he does not want the toadstool

#include <cstdint>
#include <string_view>

#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class Hedgehog : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Hedgehog")

 public:
  Hedgehog() { movedOut = true; }
  void construct() override;

  void onUp(flash::events::MouseEvent& event);
  void onDownH(flash::events::MouseEvent& event);
  void startPosition();
  void activate();
  void jumpIn();
  void still();
  void uogaOver();
  void flowerOver();
  void moveOutDelay(double seconds);
  void moveOut();
  void stops();
  void takeFlower();
  void eating();
  void over();
  void mosmireOver();
  void yes();
  void rain();
  void stopRain();
  void initFinger();

  bool flowerOverB = false;
  bool spygliaiOver = false;
  bool overPlay = false;
  flash::display::Child<flash::display::MovieClip> leg{this, "leg"};
  flash::display::Child<flash::display::MovieClip> hit{this, "hit"};
  flash::display::Child<flash::display::MovieClip> mouseHit{this, "mouseHit"};
  flash::display::Child<flash::display::MovieClip> hedgeHit{this, "hedgeHit"};
  flash::display::Child<flash::display::MovieClip> leg2{this, "leg2"};
  flash::display::Child<flash::display::MovieClip> arm{this, "arm"};
  flash::display::Child<flash::display::MovieClip> spygliai{this, "spygliai"};
  flash::display::Child<flash::display::MovieClip> kunas{this, "kunas"};
  flash::display::Child<flash::display::MovieClip> arm2{this, "arm2"};
  flash::display::Child<flash::display::MovieClip> akys{this, "akys"};
  bool movedOut = false;
  bool jumped = false;
  bool uogaOverB = false;
  bool raining = false;
  bool floverTaked = false;
  // 0: waiting, no cloud yet; 1: the cloud is there and he sits on his stump; 2: he has jumped down.
  int32_t state = 0;
  bool jumping = false;

 private:
  // A reaction shown from the label: playing on, or held there.
  void playFrom(std::string_view label);
  void stopAt(std::string_view label);
  // Once he holds the flower, his arm shows it again.
  void showFlower();
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
