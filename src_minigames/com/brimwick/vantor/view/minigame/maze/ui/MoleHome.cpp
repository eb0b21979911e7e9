/*
 * Runs the key puzzle of the finale and then hands over to the photo. init() deals one combination
 * to the keys and, shuffled, to the keyholes. A press swaps a small key for its big twin, the
 * frame handler moves that twin and notes the keyhole under it in currentHole, and the release
 * compares their typeID. A match goes through moveKey() and unlock() towards openDoors(), a miss
 * through swapKeys() back to waiting for a press. init() has to follow construct(), which empties
 * the raktai list that the handlers index.
 */
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"

#include <string>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/ArrayUtil.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/ChangeParent.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Array.h"
#include "flash/Math.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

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
constexpr double kHeldAbove = 50;  // the dragged key is held this far above the finger
constexpr double kHoverScale = 1.4;

Ref<MovieClip> clipNamed(const DisplayObjectContainer& holder, std::string_view name) {
  return flash::as<MovieClip>(holder.getChildByName(name));
}
}  // namespace

Ref<MovieClip> MoleHome::hole(int n) const { return clipNamed(*doors.get(), "hole" + std::to_string(n)); }

Ref<Raktas> MoleHome::smallKey(int n) const {
  const auto bundle = clipNamed(*clipNamed(*mole.get(), "hand"), "raktai");
  return flash::as<Raktas>(clipNamed(*bundle, "raktas" + std::to_string(n))->getChildByName("raktas"));
}

void MoleHome::construct() {
  keysEnabled = true;
  raktai.clear();
  Sprite::construct();
  finalShot->addEventListener(Event::COMPLETE, this, &MoleHome::onComleteFinal, false, 0, true);
}

void MoleHome::init() {
  // random() stays below 1, so the index runs from 0 to 5: 0.99 gives 5.94, cut to 5.
  const auto& c = kCombinations[static_cast<int>(flash::Math::random() * 6)];
  unlocked = 0;
  moving = false;
  doorsOpen = false;
  raktai = {raktas1.get(), raktas2.get(), raktas3.get(), raktas4.get()};
  for (size_t i = 0; i < 4; ++i) {
    raktai[i]->typeID = c[i];
    raktai[i]->gotoAndStop(c[i]);
    raktai[i]->setVisible(false);
  }
  for (int n = 1; n <= 4; ++n) {
    const Ref<Raktas> key = smallKey(n);
    key->addEventListener(MouseEvent::MOUSE_DOWN, this, &MoleHome::onMouseDownF, false, 0, true);
    // The id is the index of the big twin in raktai, which is how onMouseDownF() finds it.
    key->id = n - 1;
    key->gotoAndStop(c[n - 1]);
  }
  addEventListener(Event::ENTER_FRAME, this, &MoleHome::onEnterFrameF, false, 0, true);
  auto shapes = flash::create<flash::Array>();
  for (int32_t shape : c) shapes->push(shape);
  // Only the keyholes get the shuffled order; the keys keep that of the combination. The four
  // shapes within a combination all differ, so each key has a single keyhole.
  const auto h = ArrayUtil::shuffle(shapes);
  for (int n = 1; n <= 4; ++n) {
    const Ref<MovieClip> keyhole = hole(n);
    clipNamed(*keyhole, "hole")->gotoAndStop(h->at(uint32_t(n - 1)));
    keyhole->setProperty("typeID", h->at(uint32_t(n - 1)));
  }
}

void MoleHome::onMouseDownF(MouseEvent& event) {
  // Blocks a second press while a key is dragged or flies back, since rkt and currentRkt describe
  // just one drag.
  if (!keysEnabled) return;
  keysEnabled = false;
  rkt = flash::as<Raktas>(event.currentTarget());
  rkt->setVisible(false);
  currentRkt = raktai[size_t(rkt->id)];
  currentRkt->setVisible(true);
  // Listened for on the stage, so that a release outside the home also ends the drag.
  stage()->addEventListener(MouseEvent::MOUSE_UP, this, &MoleHome::onMouseUpF, false, 0, true);
  moving = true;
  Point at = globalToLocal(rkt->localToGlobal(Point(rkt->x(), rkt->y())));
  at.x -= 34.5;
  at.y += 80;
  currentRkt->setX(at.x);
  currentRkt->setY(at.y);
  currentRkt->destPoint = at;
  currentRkt->setRotation(-90);
  TweenLite::to(currentRkt, 0.2, {.to = {{"rotation", 0}}});
  SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_Kurmis_Raktas, 0, 0, 1);
}

void MoleHome::onEnterFrameF(Event&) {
  if (!moving) return;
  currentRkt->setX(mouseX());
  currentRkt->setY(mouseY() - kHeldAbove);
  // Cleared in each frame of a drag, so a release away from the keyholes finds null here and
  // counts as a miss.
  currentHole = nullptr;
  const Point g = localToGlobal(Point(currentRkt->x(), currentRkt->y()));
  for (int n = 1; n <= 4; ++n) {
    const Ref<MovieClip> keyhole = hole(n);
    if (!keyhole) continue;  // the opening doors have let go of it
    const bool on = keyhole->getProperty("on").toBoolean();
    if (keyhole->hitTestPoint(g.x, g.y, true)) {
      currentHole = keyhole;
      // The `on` flag lets the tween start once, on entering the keyhole, instead of anew in every
      // frame the key stays over it.
      if (!on) {
        keyhole->setProperty("on", true);
        TweenLite::to(clipNamed(*keyhole, "hole"), 0.3, {.to = {{"scaleX", kHoverScale}, {"scaleY", kHoverScale}}});
      }
    } else if (on) {
      keyhole->setProperty("on", false);
      TweenLite::to(clipNamed(*keyhole, "hole"), 0.3, {.to = {{"scaleX", 1}, {"scaleY", 1}}});
    }
  }
}

void MoleHome::onMouseUpF(MouseEvent& event) {
  // A release after a reset that came mid-drag: the home is gone from the game.
  if (!stage()) {
    if (const auto from = event.currentTarget())
      from->removeEventListener(MouseEvent::MOUSE_UP, this, &MoleHome::onMouseUpF);
    return;
  }
  stage()->removeEventListener(MouseEvent::MOUSE_UP, this, &MoleHome::onMouseUpF);
  moving = false;
  const Ref<MovieClip> headClip = clipNamed(*mole.get(), "moleHeadDO");
  if (currentHole && flash::toInt32(currentHole->getProperty("typeID").toNumber()) == currentRkt->typeID) {
    const Ref<MovieClip> shape = clipNamed(*currentHole, "hole");
    const Point p = globalToLocal(currentHole->localToGlobal(Point(shape->x(), shape->y())));
    // Adding the keyhole again lifts it above its siblings, and with it the key that moveKey()
    // will put inside.
    doors->addChild(currentHole);
    currentRkt->setRotation(0);
    // The callback holds its own references to key and keyhole: the keys are enabled again at
    // once, so a new drag may change currentRkt and currentHole before this flight ends.
    TweenLite::to(currentRkt, 0.25,
                  {.to = {{"x", p.x + 70}, {"y", p.y - 10}},
                   .onComplete = [self = self<MoleHome>(), key = currentRkt, keyhole = currentHole] {
                     self->moveKey(key, keyhole);
                   }});
    keysEnabled = true;
    headClip->gotoAndPlay("right_key");
  } else {
    // The head refuses only a wrong keyhole; a key dropped beside them all just flies back.
    if (currentHole) headClip->gotoAndPlay("no");
    // The keys stay disabled until swapKeys() runs, so it can still rely on rkt and currentRkt
    // meaning this drag.
    TweenLite::to(currentRkt, 0.3,
                  {.to = {{"x", currentRkt->destPoint.x}, {"y", currentRkt->destPoint.y + 10}, {"rotation", -90}},
                   .onComplete = [self = self<MoleHome>()] { self->swapKeys(); }});
  }
  for (int n = 1; n <= 4; ++n)
    if (const Ref<MovieClip> keyhole = hole(n))
      TweenLite::to(clipNamed(*keyhole, "hole"), 0.3, {.to = {{"scaleX", 1}, {"scaleY", 1}}});
}

void MoleHome::swapKeys() {
  keysEnabled = true;
  currentRkt->setVisible(false);
  rkt->setVisible(true);
}

void MoleHome::moveKey(const Ref<Raktas>& key, const Ref<MovieClip>& keyhole) {
  // Inside the holder the key belongs to the keyhole and moves along with it; the slide to x 0
  // then pushes it in.
  changeParent(key, flash::as<DisplayObjectContainer>(clipNamed(*keyhole, "hole")->getChildByName("holder")));
  TweenLite::to(key, 0.5, {.to = {{"x", 0}}, .onComplete = [self = self<MoleHome>(), key] { self->unlock(key); }});
}

void MoleHome::unlock(const Ref<Raktas>& key) {
  key->key->gotoAndPlay(2);
  // Compares the count before the increment: the first three keys see 0, 1 and 2, the fourth sees
  // 3 and opens the doors a second later.
  if (unlocked++ == 3) Time::delay([self = self<MoleHome>()] { self->openDoors(); }, 1);
}

void MoleHome::openDoors() {
  if (doorsOpen) return;
  doorsOpen = true;
  doors->gotoAndPlay(2);
  const Ref<MovieClip> handle = clipNamed(*doors.get(), "rankena");
  doors->addChild(handle);
  handle->gotoAndPlay(2);
  auto frame = flash::create<flash::Array>();
  frame->push(2);
  Time::delay([shot = finalShot.get()](const std::shared_ptr<flash::Array>& args) { shot->gotoAndPlay(args->at(0)); },
              3, frame);
}

void MoleHome::onComleteFinal(Event&) {
  // The hub's reset, which this event brings, drops the home from the game while this runs.
  const auto keep = self<MoleHome>();
  flash::trace("**MazeGame", "function Function() {}");
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

void MoleHome::destroy() {
  // This also drops delays the labyrinth has set, such as the end of an eating pause, not just
  // those of the home.
  Time::clearAllDelays();
  TweenLite::killTweensOf(currentRkt);
  finalShot->gotoAndStop(1);
}

void MoleHome::changeParent(const Ref<DisplayObject>& child, const Ref<DisplayObjectContainer>& newParent) {
  minigame::changeParent(child, newParent);
}

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
