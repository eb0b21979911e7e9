/*
 * Runs the garden's play as a chain of delayed calls, listeners and a frame loop. startGame()
 * leads by one-second delays to createCloud() and then initCloud(); from there onEnterFrame()
 * moves whatever is held, lets dropped items fall and tests for the end. The press and release
 * handlers set the state that loop reads: cloudMoving, dragItem, and the dropping and
 * puttetInPlace flags of the items in dropItems. startPosition() belongs before each new play,
 * since it cancels the delays and tweens left from the last one and takes its produce away.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/ArrayUtil.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/ChangeParent.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/Symbols.h"
#include "flash/Math.h"
#include "flash/Object.h"
#include "flash/Trace.h"
#include "flash/geom/Matrix.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/Easing.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::utils::ArrayUtil;
using com::brimwick::vantor::utils::Time;
using com::greensock::TweenLite;
using flash::Ref;
using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::geom::Point;
using lt::qo::lib::sound::SoundManager;

namespace {
// The rain window of a plant: the cloud's rain falls this far below it, and waters within these
// reaches of the plant's place.
constexpr double kRainDrop = 152, kRainReachY = 70, kRainReachX = 90;
// The rain point on the hedgehog, below the cloud.
constexpr double kRainPointY = 100;
// The shadow's place relative to the cloud: with the cloud at (300, 100) it lies at (220, 210).
constexpr double kShadowX = -80, kShadowY = 110;
constexpr double kPlayX = 408;
// A held item is this many times its resting size, so a scale of 0.5 becomes 0.7.
constexpr double kHoldScale = 1.4;
// The hedgehog relaxes this long after a drop he does not take.
constexpr double kRelax = 0.5;

std::shared_ptr<flash::Array> emptyList() { return flash::create<flash::Array>(); }
}  // namespace

// The shadow's offset is not a number until createCloud() sets it; the cloud drag that reads it
// can start only after that.
HedgehogWorld::HedgehogWorld()
    : dropItems(emptyList()),
      ofsX(std::numeric_limits<double>::quiet_NaN()),
      ofsY(std::numeric_limits<double>::quiet_NaN()) {}

void HedgehogWorld::construct() {
  MovieClip::construct();
  finalShot->setVisible(false);
  backPlius->setVisible(false);
}

// --- the reset -------------------------------------------------------------------------------------

void HedgehogWorld::startPosition() {
  // Comes first, so that the frame loop and the press on the cloud are off before the state they
  // use is taken apart.
  destroy();
  // A drag the reset cuts short ends with it: its release, whenever it comes, finds nothing to move.
  removeEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopCloudDrag);
  removeEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopDragItem);
  cloudMoving = false;
  dragItem = nullptr;
  finalShot->setVisible(false);
  backPlius->setVisible(false);
  finalShot->gotoAndStop(1);
  growCompleted = false;
  // The slide has to be stopped before x is set, or its next tick would carry the garden off
  // again.
  TweenLite::killTweensOf(self<HedgehogWorld>());
  setX(0);
  hgh->startPosition();
  // The play is chained by delays (createCloud, initCloud, the jump, finishGame); none of them may
  // fire into the reset garden.
  Time::clearAllDelays();
  if (cloud) {
    TweenLite::killTweensOf(cloud);
    cloud->setVisible(false);
  }
  TweenLite::killTweensOf(shadowMc.get());
  shadowMc->setVisible(false);
  // The shadow lies above the plants, so it must let presses through to them.
  shadowMc->setMouseEnabled(false);
  shadowMc->setMouseChildren(false);
  // A new list is put in place first and the old one walked. Each item in it is a child of the
  // world: onAugalaStartDrag() moves it here before listing it, and removeItem() takes it out of
  // both.
  const auto dropped = dropItems;
  dropItems = emptyList();
  for (const auto& value : dropped->elements()) removeChild(value.as<DisplayObject>());
  hgh->state = 0;
  // This has to come before removeLayout(), which empties the list and leaves no way to reach the
  // plants.
  for (const auto& plant : augalai) {
    plant->gotoAndStop(1);
    plant->reset();
    if (const auto ring = plant->ovalas.get()) ring->setVisible(false);
    plant->removeEventListener(PlantEvent::COMPLETE, this, &HedgehogWorld::onAugalasCompleted);
    plant->removeEventListener(PlantEvent::START_DRAG, this, &HedgehogWorld::onAugalaStartDrag);
  }
  removeLayout();
  SoundManager::getInstance()->stopAllSfx();
  rabbitDoors->setProperty("amazing", false);
  // The door's listener outlives the reset, so it is added only if it is not there yet.
  if (!rabbitDoors->hasEventListener(MouseEvent::CLICK))
    rabbitDoors->addEventListener(MouseEvent::CLICK, this, &HedgehogWorld::onDoorsKnock, false, 0, true);
}

void HedgehogWorld::destroy() {
  if (cloud) {
    if (const auto touch = cloud->over.get())
      touch->removeEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogWorld::startCloudDrag);
    // After an earlier reset the cloud is already off the world, and in Flash removing something
    // that is not a child is an error; adding it first makes the removal valid either way. The Ref
    // is kept, so createCloud() can use the same cloud again.
    addChild(cloud);
    removeChild(cloud);
  }
  if (hasEventListener(Event::ENTER_FRAME))
    removeEventListener(Event::ENTER_FRAME, this, &HedgehogWorld::onEnterFrame);
}

// --- the start, the layout and the cloud's arrival -------------------------------------------------

void HedgehogWorld::startGame() {
  backPlius->setVisible(true);
  TweenLite::to(self<HedgehogWorld>(), 1, {.to = {{"x", kPlayX}}});
  // The delay equals the length of the slide, so the cloud is made when the garden stands in its
  // place.
  Time::delay(flash::weakly(this, [](HedgehogWorld& world) { world.createCloud(); }), 1);
  hgh->still();
}

void HedgehogWorld::createAugalai() {
  removeLayout();
  // The random number is at least 0 and below 1, so the result is 0 to 3: 0.6 * 4 = 2.4 picks case
  // 2, and the default takes 3.
  switch (static_cast<int32_t>(std::floor(flash::Math::random() * 4))) {
    case 0:
      augalaiMc = flash::create<augalaiMc1>();
      break;
    case 1:
      augalaiMc = flash::create<augalaiMc2>();
      break;
    case 2:
      augalaiMc = flash::create<augalaiMc3>();
      break;
    default:
      augalaiMc = flash::create<augalaiMc4>();
      break;
  }
  addChild(augalaiMc);
  flash::trace("---Start position", augalaiMc.shared(), augalaiMc->numChildren());
  augalaiMc->setVisible(true);
  for (int32_t i = 0; i < augalaiMc->numChildren(); ++i) {
    // Children of the layout that are not plants give null here and are left out of the list.
    const auto plant = flash::as<Augalas>(augalaiMc->getChildAt(i));
    if (!plant) continue;
    flash::trace("--augalas", plant.shared(), i);
    augalai.push_back(plant);
    plant->init();
    if (const auto ring = plant->ovalas.get()) ring->setVisible(false);
  }
}

void HedgehogWorld::createCloud() {
  createAugalai();
  // The order of adding is the order of depth: the shadow goes over the layout, the cloud over the
  // shadow.
  addChild(shadowMc.get());
  shadowMc->setVisible(true);
  hgh->state = 1;
  if (cloud)
    cloud->setVisible(true);
  else
    cloud = flash::create<Cloud2>();
  addChild(cloud);
  cloud->setX(kCloudAwayX);
  cloud->setY(kCloudArrivalY);
  ofsX = kShadowX;
  ofsY = kShadowY;
  shadowMc->setX(cloud->x() + ofsX);
  shadowMc->setY(cloud->y() + ofsY);
  // Only x is tweened, so the cloud flies level at its arrival height. The shadow starts at -920
  // to the cloud's -840 and keeps that distance.
  TweenLite::to(cloud, 1, {.to = {{"x", cloud->startPos.x}}});
  TweenLite::to(shadowMc.get(), 1, {.to = {{"x", cloud->startPos.x + ofsX}}});
  // The cloud cannot be caught in flight, because initCloud() adds the press listener only as the
  // flight ends.
  Time::delay(flash::weakly(this, [](HedgehogWorld& world) { world.initCloud(); }), 1);
  for (const auto& plant : augalai) plant->setVisible(true);
  showRings(false);
  hgh->initFinger();
}

// One plant not yet grown is enough for false; an empty list gives true.
bool HedgehogWorld::checkCloud() const {
  bool grown = true;
  for (const auto& plant : augalai)
    if (!plant->growed) grown = false;
  return grown;
}

void HedgehogWorld::initCloud() {
  cloud->over->addEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogWorld::startCloudDrag, false, 0, true);
  addEventListener(Event::ENTER_FRAME, this, &HedgehogWorld::onEnterFrame, false, 0, true);
  for (const auto& plant : augalai) {
    plant->addEventListener(PlantEvent::COMPLETE, this, &HedgehogWorld::onAugalasCompleted, false, 0, true);
    plant->addEventListener(PlantEvent::START_DRAG, this, &HedgehogWorld::onAugalaStartDrag, false, 0, true);
    plant->addEventListener(PlantEvent::BOOM, this, &HedgehogWorld::onAugalaExplosion, false, 0, true);
  }
  cloud->init();
}

// --- the door and the plants' news -----------------------------------------------------------------

void HedgehogWorld::onDoorsKnock(MouseEvent&) { rabbitDoors->gotoAndPlay(2); }

// Setting the flag after the playback has started is still in time: the door reads it only on
// reaching frame 24.
void HedgehogWorld::onAugalaExplosion(PlantEvent&) {
  rabbitDoors->gotoAndPlay(2);
  rabbitDoors->setProperty("boom", true);
}

// Acts for the first plant alone; growCompleted turns the later ones away until the reset. The
// jump is only noted in needTojump, and stopCloudDrag() uses the note up.
void HedgehogWorld::onAugalasCompleted(Event&) {
  if (growCompleted) return;
  growCompleted = true;
  needTojump = true;
  rabbitDoors->setProperty("amazing", true);
}

// --- the cloud -------------------------------------------------------------------------------------

void HedgehogWorld::removeLayout() {
  augalai.clear();
  if (augalaiMc) {
    removeChild(augalaiMc);
    augalaiMc = nullptr;
  }
}

void HedgehogWorld::showRings(bool shown) const {
  for (const auto& plant : augalai)
    if (const auto ring = plant->ovalas.get()) ring->setVisible(shown);
}

void HedgehogWorld::startCloudDrag(MouseEvent&) {
  SoundManager::getInstance()->play(SoundsAssets::SOUND_RAIN, 0, 0, INT32_MAX, 1);
  showRings(true);
  // The cloud may be caught on its way home, and a tween left running would pull it against the
  // finger.
  TweenLite::killTweensOf(cloud);
  TweenLite::killTweensOf(shadowMc.get());
  addEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopCloudDrag, false, 0, true);
  cloudMoving = true;
  // Taken in the cloud's own coordinates. Caught 30 to the right of its origin, with the finger at
  // 400 in the world, the cloud is put at x 370.
  ofs = Point(cloud->mouseX(), cloud->mouseY());
  cloud->startRain();
}

void HedgehogWorld::stopCloudDrag(MouseEvent&) {
  SoundManager::getInstance()->stopSfx(SoundsAssets::SOUND_RAIN);
  showRings(false);
  removeEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopCloudDrag);
  cloudMoving = false;
  // How long the jump waits: not at all when the cloud goes home, two seconds when it leaves, one
  // for the tweens' delay and one for the flight.
  double wait = 0;
  if (!checkCloud()) {
    cloud->stopRain();
    TweenLite::to(cloud, 1, {.to = {{"x", cloud->startPos.x}, {"y", cloud->startPos.y}}});
    TweenLite::to(shadowMc.get(), 1, {.to = {{"x", cloud->startPos.x + ofsX}, {"y", cloud->startPos.y + ofsY}}});
  } else {
    cloud->over->removeEventListener(MouseEvent::MOUSE_DOWN, this, &HedgehogWorld::startCloudDrag);
    cloud->goOut();
    TweenLite::to(cloud, 1, {.to = {{"x", kCloudAwayX}}, .delay = 1, .ease = com::greensock::easing::Back::easeIn});
    TweenLite::to(shadowMc.get(), 1,
                  {.to = {{"x", ofsX + kCloudAwayX}}, .delay = 1, .ease = com::greensock::easing::Back::easeIn});
    wait = 2;
  }
  if (needTojump) {
    needTojump = false;
    Time::delay(flash::weakly(this, [](HedgehogWorld& world) { world.hghJump(); }), wait);
  }
}

// A jump still pending from an earlier play is carried out only while he sits on his stump.
void HedgehogWorld::hghJump() {
  if (!hgh->jumped) hgh->jumpIn();
}

// --- each frame ------------------------------------------------------------------------------------

void HedgehogWorld::onEnterFrame(Event&) {
  // Without a held cloud stopRain() is called on every frame, so the rain on the hedgehog ends
  // with the first frame after the release.
  if (cloudMoving)
    moveCloud();
  else
    hgh->stopRain();
  if (dragItem) moveItem();
  dropAndCheck();
}

bool HedgehogWorld::onArea(const DisplayObject& area, const Point& at) { return area.hitTestPoint(at.x, at.y, true); }

void HedgehogWorld::moveCloud() {
  cloud->setX(mouseX() - ofs.x);
  cloud->setY(mouseY() - ofs.y);
  shadowMc->setX(cloud->x() + ofsX);
  shadowMc->setY(cloud->y() + ofsY);
  // The edges of the window do not count: a plant at (300, 500) is watered while the cloud's x is
  // between 210 and 390 and its y between 278 and 418. Plant and cloud can be compared directly
  // because the layout stays at the world's origin.
  const double cx = cloud->x(), rainY = cloud->y() + kRainDrop;
  // By index: watering runs the plants' frame scripts, which tell the garden what has grown.
  for (size_t i = 0; i < augalai.size(); ++i) {
    const Ref<Augalas> plant = augalai[i];
    if (rainY > plant->y() - kRainReachY && rainY < plant->y() + kRainReachY && cx > plant->x() - kRainReachX &&
        cx < plant->x() + kRainReachX)
      plant->addWater();
  }
  // The hit test takes stage coordinates, while the cloud's are the world's, and the world itself
  // is shifted by kPlayX in play.
  const Point rainPoint = localToGlobal({cx, cloud->y() + kRainPointY});
  if (onArea(*hgh->hit.get(), rainPoint)) {
    hgh->rain();
    flash::trace("raain");
  } else {
    hgh->stopRain();
  }
}

// The hedgehog responds by type while an item is carried. For the toadstool it matters whether the
// finger is over him; for the other three types the call is the same wherever the finger is.
void HedgehogWorld::moveItem() {
  dragItem->setX(mouseX() - ofsItem.x);
  dragItem->setY(mouseY() - ofsItem.y);
  const Point finger = localToGlobal({mouseX(), mouseY()});
  const std::string& type = dragItem->type;
  if (type == Augalas::TYPE_UOGA) {
    hgh->uogaOver();
  } else if (type == Augalas::TYPE_GELE) {
    hgh->flowerOver();
  } else if (type == Augalas::TYPE_MUSMIRE) {
    if (onArea(*hgh->hit.get(), finger))
      hgh->mosmireOver();
    else
      hgh->moveOut();
  } else if (type == Augalas::TYPE_GRYBAS) {
    hgh->over();
  }
}

Ref<DragItem> HedgehogWorld::dropItemAt(uint32_t i) const { return dropItems->at(i).as<DragItem>(); }

// The play is done when every plant and every listed item is marked as in place. Eaten berries and
// taken flowers have left the list, so they hold nothing up.
void HedgehogWorld::dropAndCheck() {
  bool done = true;
  for (const auto& plant : augalai)
    if (!plant->puttetInPlace) done = false;
  for (uint32_t i = 0; i < dropItems->length(); ++i) {
    const Ref<DragItem> item = dropItemAt(i);
    if (!item->puttetInPlace) done = false;
    if (!item->dropping) continue;
    // The step is taken before the speed grows, so a fall begins with a step of 0 and covers 22.5
    // in its first ten frames.
    item->setY(item->y() + item->speed);
    item->speed += 0.5;
    item->setRotation(item->rotation() + 2);
    // The item rests where its last step took it: from 675 with speed 8 it stops at 683, not at
    // 680.
    if (item->y() >= kGroundY) item->dropping = false;
  }
  // An empty list of plants would pass as done, so it is ruled out. The loop is removed at once,
  // so that finishGame() is scheduled a single time.
  if (done && !augalai.empty()) {
    removeEventListener(Event::ENTER_FRAME, this, &HedgehogWorld::onEnterFrame);
    Time::delay(flash::weakly(this, [](HedgehogWorld& world) { world.finishGame(); }), 2);
  }
}

// --- the produce -----------------------------------------------------------------------------------

void HedgehogWorld::onAugalaStartDrag(PlantEvent& event) {
  flash::trace("Start drag");
  addEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopDragItem, false, 0, true);
  SoundManager::getInstance()->play(SoundsAssets::SOUND_Gele_Uoga_01);
  dragItem = event.data.object()->getProperty("dragItem").as<DragItem>();
  // An item caught again may still be shrinking or falling. Both are stopped, and speed 0 lets its
  // next fall start afresh.
  TweenLite::killTweensOf(dragItem);
  dragItem->speed = 0;
  dragItem->dropping = false;
  SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_POP);
  // Has to precede the offset taken below: as a child of the world, the item has its x and y in
  // the same coordinates as mouseX() and mouseY().
  changeParent(dragItem, self<HedgehogWorld>());
  // A scale of 0 means not yet noted. The resting size is noted once, so an item caught in
  // mid-tween does not grow further with each drag.
  if (dragItem->scale == 0) dragItem->scale = dragItem->scaleX();
  const double held = dragItem->scale * kHoldScale;
  TweenLite::to(dragItem, 0.1, {.to = {{"scaleX", held}, {"scaleY", held}}});
  ofsItem = Point(mouseX() - dragItem->x(), mouseY() - dragItem->y());
  if (dropItems->indexOf(dragItem.shared()) < 0) dropItems->push(dragItem.shared());
}

void HedgehogWorld::removeItem(const Ref<DragItem>& item) {
  removeChild(item);
  ArrayUtil::removeElementByReference(dropItems, item.shared());
}

// Each type has its own target: mouseHit for berries, hit for the flower, hedgeHit for mushrooms.
// Eaten and taken items are removed, while an accepted mushroom stays listed, marked as in place.
void HedgehogWorld::stopDragItem(MouseEvent&) {
  const Ref<DragItem> item = dragItem;
  const Point finger = localToGlobal({mouseX(), mouseY()});
  TweenLite::to(item, 0.1, {.to = {{"scaleX", item->scale}, {"scaleY", item->scale}}});
  bool accepted = false;
  if (item->type == Augalas::TYPE_UOGA) {
    if (onArea(*hgh->mouseHit.get(), finger)) {
      hgh->eating();
      removeItem(item);
      accepted = true;
    }
  } else if (item->type == Augalas::TYPE_GELE) {
    if (onArea(*hgh->hit.get(), finger)) {
      hgh->takeFlower();
      removeItem(item);
      accepted = true;
    }
  }
  if (onArea(*hgh->hedgeHit.get(), finger) && item->type == Augalas::TYPE_GRYBAS) {
    hgh->moveOut();
    hgh->yes();
    item->puttetInPlace = true;
    accepted = true;
  }
  // A toadstool counts as in place wherever it is let go, so the end never waits for the hedgehog
  // to take it.
  if (item->type == Augalas::TYPE_MUSMIRE) {
    item->puttetInPlace = true;
    item->dropping = true;
    hgh->moveOutDelay(kRelax);
  } else if (!accepted) {
    // A missed item holds up the end until it is dragged again and accepted.
    item->puttetInPlace = false;
    item->dropping = true;
    hgh->moveOutDelay(kRelax);
  }
  removeEventListener(MouseEvent::MOUSE_UP, this, &HedgehogWorld::stopDragItem);
  dragItem = nullptr;
}

// --- the end ---------------------------------------------------------------------------------------

void HedgehogWorld::finishGame() {
  flash::trace(">>>finishGame");
  removeEventListener(Event::ENTER_FRAME, this, &HedgehogWorld::onEnterFrame);
  for (uint32_t i = 0; i < dropItems->length(); ++i) dropItemAt(i)->setMouseEnabled(false);
  finalShot->setVisible(true);
  // Adding it again brings it to the front, over the items that were moved into the world during
  // play.
  addChild(finalShot.get());
  finalShot->gotoAndPlay(2);
  if (!finalShot->hasEventListener(Event::COMPLETE))
    finalShot->addEventListener(Event::COMPLETE, this, &HedgehogWorld::finalComplete, false, 0, true);
}

void HedgehogWorld::finalComplete(Event&) {
  // The event bubbles, so a listener on a parent hears it.
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

void HedgehogWorld::changeParent(const Ref<DisplayObject>& child, const Ref<DisplayObjectContainer>& newParent) {
  // The qualified name reaches the free function; the bare name would find this method and recurse
  // without end.
  minigame::changeParent(child, newParent);
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
