#pragma once
// A berry bush with five berries (a blackberry or a raspberry bush of the art says when it offers them).

#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player::plants {

class Gervuoge : public Augalas {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.plants.Gervuoge")

 public:
  Gervuoge() { type = TYPE_UOGA; }
  void init() override;
  void initDragItems() override;
  void startDragItem(flash::events::MouseEvent& event) override;

  flash::display::HeldChild<DragItem> uoga1{this, "uoga1"};
  flash::display::HeldChild<DragItem> uoga2{this, "uoga2"};
  flash::display::HeldChild<DragItem> uoga3{this, "uoga3"};
  flash::display::HeldChild<DragItem> uoga4{this, "uoga4"};
  flash::display::HeldChild<DragItem> uoga5{this, "uoga5"};
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player::plants
