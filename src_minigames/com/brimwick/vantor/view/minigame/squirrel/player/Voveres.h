#pragma once
// The squirrel scene, the whole play. Four squirrels sit side by side under a branch; a little
// squirrel slides down above one of those still awake, holding a nut, a wormy nut, a cone, a
// toadstool or a puffball. A tap on it throws what it holds; the item falls, and the squirrel
// below opens its mouth (or pulls a face at a toadstool) and eats what reaches its mouth. After
// its third good item a squirrel sleeps; when all four sleep the photo is taken and the scene
// tells "gameFinish".
//
// The game's words:
//   vovere, voveres    a squirrel, the squirrels; voveriukas: the little squirrel
//   riesutas           a nut (GoodNut; BadNut, the wormy one); konk: a pine cone; musmire: a
//                      toadstool; the puffball (5) throws nothing but its puff
//   lukstai            the shells the little squirrel drops as it throws
//   burna              a mouth; uodega: a tail; koja: a leg
//   poss               the places above the squirrels still awake, where the little one may come
//   ziovauja           it yawns; miega: it sleeps

#include <cstdint>
#include <vector>

#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

class Voveres : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.squirrel.player.Voveres")

 public:
  // A place of the little squirrel above an awake squirrel.
  struct Pos {
    int32_t id;  // the squirrel's index
    double x;    // the little squirrel's x there
  };

  void construct() override;

  // The reset: items, step and delays gone, squirrels back, only the second one shown.
  void init();
  void finalComplete(flash::events::Event& event);
  // The waiting state: the second squirrel idles.
  void activate();
  // The start: music, and the squirrels jump in one after another.
  void flyIn();
  // The throw.
  void voveriukasTouchBegin(flash::events::TouchEvent& event);
  void startDrops();
  void stopEating(flash::events::Event& event);
  void check();
  void onEnterFrame(flash::events::Event& event);
  // The little squirrel comes out, if it may.
  void creteDropSQR();
  void hideVoveriukas();
  void voveriukasEnd();
  void removeDropItem(const flash::Ref<DropItem>& item);
  void vovereTouchEnd(flash::events::TouchEvent& event);
  void vovereTouchBegin(flash::events::TouchEvent& event);
  void destroy();
  void vovere4Jump(flash::events::Event& event);
  void vovere3Jump(flash::events::Event& event);
  void vovere1Jump(flash::events::Event& event);

  // The column an item at x falls in: the index of the squirrel below it.
  static int32_t columnOf(double x);

  bool eating = false;
  int32_t nutId = 0;  // where the kinds' cycle stands; it runs on from play to play
  bool showing = false;
  flash::display::Child<Squirrel> vovere1{this, "vovere1"};
  flash::display::Child<Squirrel> vovere2{this, "vovere2"};
  flash::display::Child<Squirrel> vovere3{this, "vovere3"};
  flash::display::Child<Squirrel> vovere4{this, "vovere4"};
  flash::display::Child<flash::display::MovieClip> voveriukas{this, "voveriukas"};
  flash::display::Child<flash::display::Sprite> hit1{this, "hit1"};
  flash::display::Child<flash::display::Sprite> hit2{this, "hit2"};
  flash::display::Child<flash::display::Sprite> hit3{this, "hit3"};
  flash::display::Child<flash::display::Sprite> hit4{this, "hit4"};
  flash::display::Child<flash::display::MovieClip> finalShot{this, "finalShot"};
  flash::display::Child<flash::display::MovieClip> back{this, "back"};
  flash::display::Child<flash::display::MovieClip> lukstai{this, "lukstai"};
  std::vector<flash::Ref<DropItem>> dropItems;
  std::vector<flash::Ref<Squirrel>> voveres;
  flash::Ref<DropItem> nutt;
  std::vector<flash::Ref<flash::display::Sprite>> hits;
  std::vector<Pos> poss;

 private:
  // The little squirrel's child by name.
  flash::Ref<flash::display::MovieClip> littlePart(const char* name) const;
};

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player
