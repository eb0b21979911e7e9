#pragma once
// A plant of the garden. Each frame of rain on it moves it one frame on, until its water is spent;
// then it plays the rest of its growth by itself. At frames of its timeline it offers its produce
// ("Complete") and arms the items: a press on one tells the garden to drag it ("StartDrag"), or bursts
// the puffball ("boom"). A plant never calls the garden; it only tells it by events on itself.
//
// The garden's words:
//   augalas, augalai   a plant, the plants; auga: it grows
//   uoga               a berry; gervuoge: a blackberry; gele: a flower
//   grybas, grybai     a mushroom, mushrooms; voveraite: a chanterelle; baravykas: a porcini;
//                      musmire: a toadstool; pumpotaukslis: a puffball
//   ovalas             the ring on the ground round a plant, shown while the cloud is held
//   puttetInPlace      delivered: all a plant has to give has been given

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "com/brimwick/vantor/view/minigame/hedgehog/player/DragItem.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class Augalas : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Augalas")

 public:
  static constexpr const char* TYPE_UOGA = "uoga";
  static constexpr const char* TYPE_GRYBAS = "grybas";
  static constexpr const char* TYPE_PUMPOTAUKSLIS = "PUMPOTAUKSLIS";
  static constexpr const char* TYPE_GELE = "typeGele";
  static constexpr const char* TYPE_MUSMIRE = "typeMusmire";

  // Once the garden has found it in its layout: the water count, no `egzp`, nothing given yet.
  virtual void init();
  virtual void reset();
  // A frame of rain on it.
  virtual void addWater();
  virtual void growUp();
  // Its produce is offered: grown, and "Complete" to the garden.
  virtual void initDragItems();
  // A press on one of its armed items.
  virtual void startDragItem(flash::events::MouseEvent& event);

  int32_t delay = 30;
  bool completed = false;
  bool growed = false;
  std::vector<flash::Ref<DragItem>> dragItems;
  flash::display::Child<flash::display::MovieClip> egzp{this, "egzp"};
  flash::display::Child<flash::display::MovieClip> ovalas{this, "ovalas"};
  bool puttetInPlace = false;
  std::string type;

 protected:
  // The item gets the plant's type and its press listener.
  void arm(const flash::Ref<DragItem>& item);
  // dragItems becomes the items, armed in order (a missing one stops the arming there).
  void armAll(std::initializer_list<flash::Ref<DragItem>> items);
  // Tells the garden which item was pressed.
  void tellStartDrag(flash::events::MouseEvent& event);
  // Whether none of its armed items is still its child.
  bool given() const;
  // Tells the garden, then counts the plant given away once none of its items is left on it (the
  // garden has taken the pressed one away before this looks).
  void tellAndCheck(flash::events::MouseEvent& event);
};

// A puffball: offered at frame 9; a press bursts it.
class Pumpotaukslis : public Augalas {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Pumpotaukslis")

 public:
  Pumpotaukslis() { type = TYPE_PUMPOTAUKSLIS; }
  void construct() override;
  void init() override;
  void initDragItems() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> grybas{this, "grybas"};
};

// A berry plant with three berries, offered at frame 48.
class Uoga : public Augalas {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Uoga")

 public:
  Uoga() { type = TYPE_UOGA; }
  void construct() override;
  void init() override;
  void initDragItems() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> uoga1{this, "uoga1"};
  flash::display::HeldChild<DragItem> uoga2{this, "uoga2"};
  flash::display::HeldChild<DragItem> uoga3{this, "uoga3"};
};

// A plant that offers its items one at a time, as its art's frames call initItem.
class OneByOne : public Augalas {
 public:
  // The kind's offering ("Complete"), then the item is added and armed.
  void initItem(const flash::Ref<DragItem>& item);
};

// A patch of up to three mushrooms.
class Grybai : public OneByOne {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Grybai")

 public:
  Grybai() { type = TYPE_GRYBAS; }
  void init() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> grybas1{this, "grybas1"};
  flash::display::HeldChild<DragItem> grybas2{this, "grybas2"};
  flash::display::HeldChild<DragItem> grybas3{this, "grybas3"};
};

// A flower: given away at its first press.
class Flower : public OneByOne {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Flower")

 public:
  Flower() { type = TYPE_GELE; }
  void init() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> gele{this, "gele"};
};

// A toadstool: given away as soon as it is offered.
class Musmire : public OneByOne {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.Musmire")

 public:
  Musmire() { type = TYPE_MUSMIRE; }
  void init() override;
  void initDragItems() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> grybas{this, "grybas"};
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
