#pragma once
// The garden, the whole play. After the start tap the garden slides in beside the hedgehog's stump,
// one of four layouts of plants is chosen and the rain cloud flies in. The child drags the cloud and
// it rains: each plant under the rain grows a frame, rain on the hedgehog makes him shiver. At the
// first grown plant the hedgehog jumps down at the cloud's next release; once every plant has grown
// the cloud leaves. The plants' produce is dragged to the hedgehog: berries to his mouth, the flower
// to him, mushrooms onto his back; the toadstool he refuses, and what he does not take falls to the
// ground. When all is given the photo is taken and the garden tells "gameFinish".
//
// The garden's words:
//   augalai, augalaiMc   the plants, the layout clip that holds them (see Augalas.h)
//   hgh                  the hedgehog; rabbitDoors: the rabbit's door in the garden's tree
//   ofs, ofsItem         where the finger holds the cloud, the dragged item
//   backPlius            the garden's backdrop, shown only in play
//   raain                it rains on the hedgehog

#include <memory>

#include "com/brimwick/vantor/view/minigame/hedgehog/player/Augalas.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Cloud2.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/DragItem.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Hedgehog.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/PlantEvent.h"
#include "flash/Array.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/MovieClip.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

class HedgehogWorld : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.hedgehog.player.HedgehogWorld")

 public:
  // Where the cloud comes from and goes to (out of sight beyond the left edge of the widest window,
  // with the garden moved to where it is played), and the ground the produce falls to.
  static constexpr double kCloudAwayX = -840;
  static constexpr double kCloudArrivalY = 253;
  static constexpr double kGroundY = 680;

  HedgehogWorld();
  void construct() override;

  // The reset: no play, no cloud, no layout, no produce; the hedgehog back on his stump.
  void startPosition();
  void createAugalai();
  void onDoorsKnock(flash::events::MouseEvent& event);
  // The start: the garden slides in, the cloud comes a second later.
  void startGame();
  void createCloud();
  // Whether every plant has grown.
  bool checkCloud() const;
  void initCloud();
  void onAugalaExplosion(PlantEvent& event);
  void onAugalasCompleted(flash::events::Event& event);
  void onAugalaStartDrag(PlantEvent& event);
  void stopDragItem(flash::events::MouseEvent& event);
  void onEnterFrame(flash::events::Event& event);
  void finishGame();
  void finalComplete(flash::events::Event& event);
  void startCloudDrag(flash::events::MouseEvent& event);
  void stopCloudDrag(flash::events::MouseEvent& event);
  void hghJump();
  void destroy();
  // Moves the child into the new parent without moving it on screen.
  static void changeParent(const flash::Ref<flash::display::DisplayObject>& child,
                           const flash::Ref<flash::display::DisplayObjectContainer>& newParent);

  flash::Ref<Cloud2> cloud;
  bool cloudMoving = false;
  bool growCompleted = false;
  flash::geom::Point ofs;
  flash::geom::Point ofsItem;
  std::vector<flash::Ref<Augalas>> augalai;
  flash::Ref<DragItem> dragItem;
  flash::display::Child<Hedgehog> hgh{this, "hgh"};
  flash::display::Child<flash::display::MovieClip> finalShot{this, "finalShot"};
  flash::display::Child<flash::display::MovieClip> shadowMc{this, "shadowMc"};
  flash::Ref<flash::display::MovieClip> augalaiMc;
  flash::display::Child<flash::display::MovieClip> rabbitDoors{this, "rabbitDoors"};
  flash::display::Child<flash::display::MovieClip> backPlius{this, "backPlius"};
  // Every item dragged in this play and neither eaten nor taken, in the order of first drag.
  std::shared_ptr<flash::Array> dropItems;
  double ofsX;
  double ofsY;
  bool needTojump = false;

 private:
  // The layout of plants taken off the world, its plants forgotten.
  void removeLayout();
  // Every plant's ring, shown or hidden.
  void showRings(bool shown) const;
  // The item of the list at i.
  flash::Ref<DragItem> dropItemAt(uint32_t i) const;
  // Takes the item away: off the garden and out of the list.
  void removeItem(const flash::Ref<DragItem>& item);
  // Whether the stage point is on the hedgehog's hit area, by its shape.
  static bool onArea(const flash::display::DisplayObject& area, const flash::geom::Point& at);
  void moveCloud();
  void moveItem();
  // The end test, with the falling of what was dropped.
  void dropAndCheck();
};

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
