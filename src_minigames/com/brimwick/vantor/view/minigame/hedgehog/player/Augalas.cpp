/*
 * Grows the garden's plants and hands out their produce. Rain calls addWater until the water count
 * is spent and the plant plays on by itself; frame scripts then reach initDragItems or initItem,
 * which report the offer and arm the items. A press on an armed item comes back to the kind's
 * startDragItem, which tells the garden and decides whether the plant now counts as given away
 * through puttetInPlace.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"

#include <string>

#include "com/brimwick/vantor/view/minigame/hedgehog/player/PlantEvent.h"
#include "flash/Object.h"
#include "flash/events/Event.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

using flash::Ref;
using flash::events::Event;
using flash::events::MouseEvent;

// --- a plant -------------------------------------------------------------------------------------

void Augalas::init() {
  // A default; the kinds call this first and then set their own count.
  delay = 30;
  if (const auto extra = egzp.get()) removeChild(extra);
  puttetInPlace = false;
}

void Augalas::reset() {
  delay = 30;
  completed = false;
  growed = false;
}

void Augalas::addWater() {
  // A delay of 5 gives five single-frame steps, from frame 1 to frame 6; the sixth call finds 0
  // and starts the free growth. Once completed is set, further rain changes nothing.
  if (delay > 0 && !completed) {
    --delay;
    nextFrame();
  } else if (!completed) {
    completed = true;
    growed = true;
    growUp();
  }
}

void Augalas::growUp() { play(); }

void Augalas::initDragItems() {
  growed = true;
  dispatchEvent(flash::create<Event>(PlantEvent::COMPLETE));
}

void Augalas::startDragItem(MouseEvent&) {}

void Augalas::arm(const Ref<DragItem>& item) {
  item->type = type;
  // startDragItem is virtual, so the press reaches the kind's own override through this one
  // pointer.
  item->addEventListener(MouseEvent::MOUSE_DOWN, this, &Augalas::startDragItem, false, 0, true);
}

void Augalas::armAll(std::initializer_list<Ref<DragItem>> items) {
  // The list is replaced, not extended, so a plant that offers twice does not hold its items
  // twice.
  dragItems.assign(items.begin(), items.end());
  for (const auto& item : dragItems) arm(item);
}

void Augalas::tellStartDrag(MouseEvent& event) {
  // currentTarget is the item the listener sits on, even when the press landed on a clip inside
  // it.
  const Ref<DragItem> item = flash::as<DragItem>(event.currentTarget());
  auto data = flash::create<flash::Object>();
  data->setProperty("dragItem", item.shared());
  dispatchEvent(flash::create<PlantEvent>(PlantEvent::START_DRAG, data, true, true));
}

bool Augalas::given() const {
  // Items are looked up by name among the plant's children. With three berries, two taken still
  // gives false; an empty list gives true.
  for (const auto& item : dragItems)
    if (getChildByName(item->name())) return false;
  return true;
}

void Augalas::tellAndCheck(MouseEvent& event) {
  tellStartDrag(event);
  if (given()) puttetInPlace = true;
}

// --- the kinds -----------------------------------------------------------------------------------

void Pumpotaukslis::construct() {
  Augalas::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(8, [this] { initDragItems(); });
  addFrameScript(58, [this] { stop(); });
}

void Pumpotaukslis::init() {
  Augalas::init();
  delay = 50;
}

void Pumpotaukslis::initDragItems() {
  Augalas::initDragItems();
  growed = true;
  armAll({grybas.get()});
}

// The burst: whatever was pressed, it is the puffball.
void Pumpotaukslis::startDragItem(MouseEvent&) {
  const Ref<DragItem> puff = grybas.get();
  // The listener goes first, so a second press cannot burst the puffball again. It must be named
  // as in arm to match.
  puff->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Augalas::startDragItem);
  puff->gotoAndStop(2);
  completed = true;
  puttetInPlace = true;
  dispatchEvent(flash::create<PlantEvent>(PlantEvent::BOOM, nullptr, true, true));
}

void Uoga::construct() {
  Augalas::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(47, [this] { initDragItems(); });
  addFrameScript(59, [this] { stop(); });
}

void Uoga::init() {
  Augalas::init();
  delay = 20;
}

void Uoga::initDragItems() {
  Augalas::initDragItems();
  armAll({uoga1.get(), uoga2.get(), uoga3.get()});
}

void Uoga::startDragItem(MouseEvent& event) { tellAndCheck(event); }

void OneByOne::initItem(const Ref<DragItem>& item) {
  // The call is virtual, so a toadstool runs its own version here. The offer is sent before the
  // item is listed and armed, once for each item.
  initDragItems();
  growed = true;
  dragItems.push_back(item);
  arm(item);
}

void Grybai::init() {
  Augalas::init();
  delay = 20;
}

void Grybai::startDragItem(MouseEvent& event) { tellAndCheck(event); }

void Flower::init() {
  Augalas::init();
  delay = 20;
}

void Flower::startDragItem(MouseEvent& event) {
  tellStartDrag(event);
  // No look at the remaining items is needed, since the first press settles it.
  puttetInPlace = true;
}

void Musmire::init() {
  Augalas::init();
  delay = 5;
}

void Musmire::initDragItems() {
  Augalas::initDragItems();
  // initItem arms the toadstool only after this, so it counts as given before it can be pressed.
  puttetInPlace = true;
}

void Musmire::startDragItem(MouseEvent& event) { tellStartDrag(event); }

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
