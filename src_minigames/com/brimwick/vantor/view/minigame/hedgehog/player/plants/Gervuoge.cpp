/*
 * Adds the bush's own steps after the base plant's: its delay, then its grown state and five armed
 * berries.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/plants/Gervuoge.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player::plants {

void Gervuoge::init() {
  Augalas::init();
  delay = 20;
}

void Gervuoge::initDragItems() {
  Augalas::initDragItems();
  // The garden's checkCloud() reads this when the cloud is released.
  growed = true;
  armAll({uoga1.get(), uoga2.get(), uoga3.get(), uoga4.get(), uoga5.get()});
}

void Gervuoge::startDragItem(flash::events::MouseEvent& event) { tellAndCheck(event); }

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player::plants
