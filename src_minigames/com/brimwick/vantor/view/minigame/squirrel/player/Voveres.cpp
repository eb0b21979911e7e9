/*
 * Runs the play from the jump in to the final photo. The landings of the first, third and fourth
 * squirrels chain the start; after the last one onEnterFrame drives everything: it brings out the
 * little squirrel, moves the items, feeds mouths and sets faces. The flags showing and eating,
 * together with an empty dropItems, decide when the next appearance may come. poss shrinks as
 * squirrels fall asleep, and the "stopEating" that finds all four asleep starts the photo.
 */
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Math.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/display/DisplayObject.h"
#include "flash/geom/Point.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/TweenLite.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::utils::Time;
using com::greensock::TweenLite;
using flash::Ref;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::events::Event;
using flash::events::TouchEvent;
using lt::qo::lib::sound::SoundManager;

namespace {
// Where the little squirrel hangs: out in view, and out of sight above (before the first
// appearance of a play, and after each hide).
constexpr double kShownY = -597, kFirstY = -882, kHiddenY = -900;
// The throw point, from the little squirrel's place.
constexpr double kThrowDX = 140, kThrowDY = 300;
// Below this an item has fallen past every mouth.
constexpr double kFallenOut = 291;

// These must match the event names that Squirrel dispatches.
const char* const kEndJump = "endJump";
const char* const kStopEating = "stopEating";
}  // namespace

void Voveres::construct() {
  Sprite::construct();
  vovere1->sound = SoundsAssets::SOUND_AAAAAAAA1;
  vovere2->sound = SoundsAssets::SOUND_AAAAAAAA2;
  vovere3->sound = SoundsAssets::SOUND_AAAAAAAA4;
  vovere4->sound = SoundsAssets::SOUND_AAAAAAAA3;
  finalShot->setVisible(false);
  lukstai->setVisible(false);
  // The shells are drawn over the scene, so they must not take touches meant for what lies
  // beneath.
  lukstai->setMouseEnabled(false);
  lukstai->setMouseChildren(false);
  back->setVisible(false);
  // The mouth areas stay invisible and serve only the hit test in onEnterFrame.
  for (const auto& hit : {hit1.get(), hit2.get(), hit3.get(), hit4.get()}) hit->setVisible(false);
  voveriukas->setVisible(false);
}

Ref<MovieClip> Voveres::littlePart(const char* name) const {
  return flash::as<MovieClip>(voveriukas->getChildByName(name));
}

// Items fall straight down, so an item keeps its column. The throw adds 140 to the little
// squirrel's x: its places -496, -275, -21 and 211 give -356, -135, 119 and 351, which are columns
// 0, 1, 2 and 3.
int32_t Voveres::columnOf(double x) {
  if (x < -272) return 0;
  if (-272 < x && x < -16) return 1;
  if (-16 < x && x < 231) return 2;
  return 3;
}

void Voveres::init() {
  destroy();
  finalShot->gotoAndStop(1);
  finalShot->setVisible(false);
  back->setVisible(false);
  // The shells of the last throw go with the play: a puff may still be drifting where it was.
  lukstai->gotoAndStop(1);
  lukstai->setVisible(false);
  if (!finalShot->hasEventListener(Event::COMPLETE))
    finalShot->addEventListener(Event::COMPLETE, this, &Voveres::finalComplete, false, 0, true);
  // One index runs through everything: the squirrel's id, its mouth in hits, the id in poss and
  // the result of columnOf. A change of order here must be made in all of them.
  voveres = {vovere1.get(), vovere2.get(), vovere3.get(), vovere4.get()};
  hits = {hit1.get(), hit2.get(), hit3.get(), hit4.get()};
  for (int32_t i = 0; i < 4; ++i) {
    voveres[i]->id = i;
    voveres[i]->setVisible(false);
  }
  vovere1->init();
  // The second squirrel is already in view while the game waits, so it gets only its flags cleared
  // and not the rewind to the start of the jump that init gives the others.
  vovere2->reset();
  vovere3->init();
  vovere4->init();
  vovere2->setVisible(true);
  vovere2->gotoAndStop("still");
  vovere2->headDO->gotoAndStop("stop");
  vovere1->addEventListener(kEndJump, this, &Voveres::vovere1Jump, false, 0, true);
  vovere3->addEventListener(kEndJump, this, &Voveres::vovere3Jump, false, 0, true);
  vovere4->addEventListener(kEndJump, this, &Voveres::vovere4Jump, false, 0, true);
  for (const auto& squirrel : voveres) squirrel->addEventListener(kStopEating, this, &Voveres::stopEating, false, 0, true);
  // A hide or an end of hiding left over from the last play would otherwise run in the next one.
  Time::clearAllDelays();
  if (hasEventListener(Event::ENTER_FRAME)) removeEventListener(Event::ENTER_FRAME, this, &Voveres::onEnterFrame);
  vovere2->leg1->gotoAndStop("intro");
  vovere2->leg2->gotoAndStop("intro");
  SoundManager::getInstance()->stopMusic(SoundsAssets::MUZIC_VOVERESMUZ);
  // The delay that would have cleared showing may just have been dropped, and a meal may have been
  // cut short. Either flag left set would keep the little squirrel from coming out.
  eating = false;
  showing = false;
}

// Ends the running part of a play; called by init before a new one and by check after the last
// squirrel sleeps. The photo's listener stays, since its completion is still to come in the second
// case.
void Voveres::destroy() {
  voveriukas->setVisible(false);
  if (hasEventListener(Event::ENTER_FRAME)) removeEventListener(Event::ENTER_FRAME, this, &Voveres::onEnterFrame);
  // The list is emptied before any item leaves the display, so code that runs during a removal, or
  // a frame step still under way, finds no items.
  const auto leaving = std::move(dropItems);
  dropItems.clear();
  for (const auto& item : leaving)
    if (item->parent()) item->parent()->removeChild(item);
  vovere1->removeEventListener(kEndJump, this, &Voveres::vovere1Jump);
  vovere3->removeEventListener(kEndJump, this, &Voveres::vovere3Jump);
  vovere4->removeEventListener(kEndJump, this, &Voveres::vovere4Jump);
  for (const auto& squirrel : {vovere1.get(), vovere2.get(), vovere3.get(), vovere4.get()})
    squirrel->removeEventListener(kStopEating, this, &Voveres::stopEating);
}

void Voveres::finalComplete(Event&) {
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

void Voveres::activate() {
  vovere2->gotoAndPlay("loop");
  vovere2->activate();
  // The legs are started after the squirrel's own activate, which stops them at "intro".
  vovere2->leg1->gotoAndPlay("intro");
  vovere2->leg2->gotoAndPlay("intro");
}

// Starts the chain of jumps: the landing of vovere1 sends in vovere3, its landing sends in
// vovere4, and that one's landing starts the frame steps. The second squirrel only stops idling,
// as it is there already.
void Voveres::flyIn() {
  SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_VOVERESMUZ, 0, INT32_MAX, 1);
  back->setVisible(true);
  vovere1->setVisible(true);
  vovere1->flyIn();
  vovere2->headDO->gotoAndStop("stop");
  vovere2->gotoAndStop("still");
  vovere2->leg1->gotoAndStop("intro");
  vovere2->leg2->gotoAndStop("intro");
  // All four places are open again, since the last play removed them one by one.
  poss = {{0, -496}, {1, -275}, {2, -21}, {3, 211}};
  voveriukas->getChildByName("over")->addEventListener(TouchEvent::TOUCH_BEGIN, this, &Voveres::voveriukasTouchBegin,
                                                       false, 0, true);
  voveriukas->setY(kFirstY);
}

void Voveres::vovere1Jump(Event&) {
  vovere3->setVisible(true);
  vovere3->flyIn();
}

void Voveres::vovere3Jump(Event&) {
  vovere4->setVisible(true);
  vovere4->flyIn();
}

void Voveres::vovere4Jump(Event&) {
  // The four touch listeners are added together, so the first squirrel answers for all of them.
  if (!vovere1->hasEventListener(TouchEvent::TOUCH_BEGIN))
    for (const auto& squirrel : voveres)
      squirrel->addEventListener(TouchEvent::TOUCH_BEGIN, this, &Voveres::vovereTouchBegin, false, 0, true);
  startDrops();
}

void Voveres::startDrops() { addEventListener(Event::ENTER_FRAME, this, &Voveres::onEnterFrame, false, 0, true); }

void Voveres::onEnterFrame(Event&) {
  creteDropSQR();
  // Both flags are worked out anew each frame from the items in the air, so a mouth reacts only to
  // what is above it now.
  for (const auto& squirrel : voveres) {
    squirrel->setHitting(false);
    squirrel->musmire = false;
  }
  // By index, re-reading the length: a step may remove items (an eaten one, one fallen out), and a
  // goto inside it runs frame scripts that may end the play and empty the list.
  for (size_t i = 0; i < dropItems.size(); ++i) {
    const Ref<DropItem> item = dropItems[i];  // held through its step: removing it drops the list's hold
    item->move();
    const auto& below = voveres[columnOf(item->x())];
    below->setHitting(true);
    // One toadstool is enough to mark the column, even if something eatable falls there too;
    // update then pulls a face instead of opening the mouth.
    if (!item->eatable) below->musmire = true;
    bool caught = false;
    if (item->eatable) {
      // hitTestPoint wants stage coordinates, while items are placed in the scene's own. The last
      // argument asks for the real shape and not its bounding box.
      const auto at = localToGlobal({item->x(), item->y()});
      for (int32_t k = 0; k < 4; ++k) {
        if (!hits[k]->hitTestPoint(at.x, at.y, true)) continue;
        removeDropItem(item);
        const auto& eater = voveres[k];
        eater->eat(*item);
        // eat has set sleeping if this was the third good item. The place goes now, before the
        // sleep is played, so the little squirrel will not choose it again. With all four places
        // left and squirrel 1 falling asleep, entry 1 is erased and 3 remain.
        if (eater->sleeping) {
          std::string places;
          for (size_t p = 0; p < poss.size(); ++p) {
            if (poss[p].id != eater->id) continue;
            places = std::to_string(p);
            poss.erase(poss.begin() + static_cast<std::ptrdiff_t>(p));
            break;
          }
          flash::trace("poss", static_cast<int32_t>(poss.size()), places);
        }
        eating = true;
        caught = true;
        break;
      }
    }
    // Missed items end here, and so does every toadstool, because the mouth test above skips what
    // is not eatable.
    if (!caught && item->y() > kFallenOut) {
      removeDropItem(item);
      for (const auto& squirrel : voveres) {
        squirrel->musmire = false;
        squirrel->setHitting(false);
        squirrel->resetView();
        flash::trace("reset", squirrel->id);
      }
    }
  }
  // The faces are set after all items have moved, when the flags are complete. A squirrel under a
  // finger is left out, as the touch handlers control its mouth.
  for (const auto& squirrel : voveres)
    if (!squirrel->touched) squirrel->update();
}

void Voveres::creteDropSQR() {
  // One thing at a time: no appearance while a squirrel eats, the little one is still out or an
  // item falls. The last test also protects the pick below, which needs at least one place.
  if (eating || showing || !dropItems.empty() || poss.empty()) return;
  showing = true;
  voveriukas->setVisible(true);
  // random stays below 1, so the index stays in range: with 3 places, 0.7 gives 2.1 and picks
  // index 2.
  const auto& place = poss[static_cast<size_t>(std::floor(static_cast<double>(poss.size()) * flash::Math::random()))];
  voveriukas->setX(place.x);
  // The cycle goes 1, 2, 0 from its starting value: first one of the kinds 2, 4 or 5 by chance,
  // then a cone, then a good nut. So two of every three appearances hold something that counts
  // toward sleep.
  nutId = (nutId + 1) % 3;
  int32_t kind = 1;
  if (nutId == 1) {
    static constexpr int32_t kOdd[] = {2, 4, 5};
    kind = kOdd[static_cast<size_t>(std::floor(flash::Math::random() * 3))];
    flash::trace("********", kind);
  } else if (nutId == 2) {
    kind = 3;
  }
  const auto nut = littlePart("nut");
  nut->gotoAndStop(kind);
  // The kind is kept on the clip for the throw, which reads it back when the tap comes.
  voveriukas->setProperty("id", kind);
  littlePart("headDO")->gotoAndPlay("down");
  nut->setVisible(true);
  TweenLite::to(voveriukas.get(), 0.3, {.to = {{"y", kShownY}}});
  // Untapped, it leaves by itself after three seconds.
  Time::delay(flash::weakly(this, [](Voveres& scene) { scene.hideVoveriukas(); }), 3);
  SoundManager::getInstance()->play(SoundsAssets::SOUND_VOVER_Padla_Islenda);
}

void Voveres::voveriukasTouchBegin(TouchEvent&) {
  littlePart("nut")->setVisible(false);
  // The shells' position is also the item's start. Fully out at y -597, the little squirrel throws
  // from y -297; tapped while still sliding, it throws from a higher point.
  lukstai->setX(voveriukas->x() + kThrowDX);
  lukstai->setY(voveriukas->y() + kThrowDY);
  lukstai->setVisible(true);
  // Adding a child again moves it to the front; the item is added later and so lies over the
  // shells.
  addChild(lukstai.get());
  nutt = nullptr;
  switch (voveriukas->getProperty("id").toInt32()) {
    case 1:
      nutt = flash::create<GoodNut>();
      lukstai->gotoAndPlay("good");
      break;
    case 2:
      nutt = flash::create<BadNut>();
      lukstai->gotoAndPlay("bad");
      break;
    case 3:
      nutt = flash::create<Konk>();
      lukstai->gotoAndPlay("konk");
      break;
    case 4:
      nutt = flash::create<Musmire>();
      lukstai->setVisible(false);
      break;
    // The puffball makes no item: nutt stays null, nothing joins dropItems, and the next
    // appearance waits only for the hiding to end.
    case 5:
      lukstai->gotoAndPlay("pump");
      break;
    default:
      break;
  }
  if (nutt) {
    nutt->setX(lukstai->x());
    nutt->setY(lukstai->y());
    nutt->gotoAndStop(2);
    addChild(nutt);
    nutt->init();
    dropItems.push_back(nutt);
  }
  Time::delay(flash::weakly(this, [](Voveres& scene) { scene.hideVoveriukas(); }), 0.2);
}

void Voveres::hideVoveriukas() {
  flash::trace("hideVoveriukas");
  // After a throw two hides may be waiting, the one from the appearance and the one 0.2 seconds
  // after the tap. The first to run drops the other, so a late one cannot cut into the next
  // appearance.
  Time::clearAllDelays();
  TweenLite::to(voveriukas.get(), 0.3, {.to = {{"y", kHiddenY}}});
  SoundManager::getInstance()->play(SoundsAssets::SOUND_VOVER_Padla_Ilenda);
  // Half a second outlasts the 0.3 second slide, so showing is cleared only once the little
  // squirrel is out of sight.
  Time::delay(flash::weakly(this, [](Voveres& scene) { scene.voveriukasEnd(); }), 0.5);
}

void Voveres::voveriukasEnd() { showing = false; }

void Voveres::removeDropItem(const Ref<DropItem>& item) {
  // The caller may pass a reference into dropItems itself, which the erase would leave dangling;
  // this copy keeps the item alive to the end.
  const Ref<DropItem> held = item;
  for (auto it = dropItems.begin(); it != dropItems.end(); ++it) {
    if (*it != held) continue;
    dropItems.erase(it);
    break;
  }
  if (held->parent().get() == this) removeChild(held);
}

// Comes when a squirrel has finished its reaction or its falling asleep, not when it takes the
// item. So the photo waits until the last sleeper's sequence has played.
void Voveres::stopEating(Event&) {
  eating = false;
  check();
}

void Voveres::check() {
  for (const auto& squirrel : {vovere1.get(), vovere2.get(), vovere3.get(), vovere4.get()})
    if (!squirrel->sleeping) return;
  finalShot->setVisible(true);
  // The photo plays on after destroy; its COMPLETE event reaches finalComplete, which reports the
  // end of the game.
  finalShot->gotoAndPlay(2);
  destroy();
}

void Voveres::vovereTouchBegin(TouchEvent& event) {
  const auto squirrel = flash::as<Squirrel>(event.currentTarget());
  if (!squirrel) return;
  squirrel->addEventListener(TouchEvent::TOUCH_END, this, &Voveres::vovereTouchEnd, false, 0, true);
  // A finger that slides off counts as lifted; without this the squirrel would stay touched and
  // onEnterFrame would go on skipping it.
  squirrel->addEventListener(TouchEvent::TOUCH_OUT, this, &Voveres::vovereTouchEnd, false, 0, true);
  squirrel->touched = true;
  squirrel->open();
}

void Voveres::vovereTouchEnd(TouchEvent& event) {
  const auto squirrel = flash::as<Squirrel>(event.currentTarget());
  if (!squirrel) return;
  squirrel->removeEventListener(TouchEvent::TOUCH_END, this, &Voveres::vovereTouchEnd);
  squirrel->removeEventListener(TouchEvent::TOUCH_OUT, this, &Voveres::vovereTouchEnd);
  eating = false;
  // Stops the voice and shuts the mouth, unless the squirrel is chewing or asleep, when close
  // leaves the head as it is.
  squirrel->close();
  squirrel->touched = false;
}

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player
