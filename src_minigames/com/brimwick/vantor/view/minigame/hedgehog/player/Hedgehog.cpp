/*
 * Plays the hedgehog's reactions by jumping to labels on one timeline, with flags that keep a
 * repeated call from restarting what is already showing. construct hangs scripts on frames that
 * stop him, play sounds or clear those flags, so methods and timeline work as a pair. He points
 * only in state 1; jumpIn moves him to state 2, after which moveOut is the common way back to
 * rest. floverTaked outlasts the single reactions and lasts until startPosition.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Hedgehog.h"

#include <string_view>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "flash/Object.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::utils::Time;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

namespace {
void say(std::string_view sound) { SoundManager::getInstance()->play(sound); }
}  // namespace

void Hedgehog::construct() {
  MovieClip::construct();
  // These numbers count from 1 and are converted; the indexes in the calls below count from 0, so
  // 109 there is frame 110.
  for (int32_t frame : {33, 42, 70, 118, 271, 287, 326}) addFrameScript(frame - 1, [this] { stop(); });
  addFrameScript(35, [] { say(SoundsAssets::SOUND_Eziukas_Rodo_iDebeseli); });
  addFrameScript(57, [this] {
    stop();
    gotoAndStop("start");
  });
  addFrameScript(74, [this] {
    leg->gotoAndStop(1);
    leg2->gotoAndStop(1);
  });
  addFrameScript(75, [] { say(SoundsAssets::SOUND_Eziukas_Nusoka_nuoKelmo); });
  addFrameScript(97, [this] { kunas->gotoAndStop(2); });
  addFrameScript(109, [this] {
    stop();
    // The jump has played to its end, so rain may affect him again.
    jumping = false;
  });
  addFrameScript(110, [this] { showFlower(); });
  addFrameScript(157, [] {});
  addFrameScript(171, [this] {
    // Clears the berry and rain flags, so that uogaOver and rain can take effect anew.
    stops();
    showFlower();
  });
  addFrameScript(201, [] { say(SoundsAssets::SOUND_Eziukas_Valgo); });
  addFrameScript(260, [this] {
    stop();
    gotoAndStop("stops");
  });
  addFrameScript(277, [] { say(SoundsAssets::SOUND_Eziukas_Paima_Gele); });
  addFrameScript(335, [] { say(SoundsAssets::SOUND_Eziukas_Nenori_Musmires); });
  addFrameScript(360, [this] {
    // The refusal has finished and mosmireOver may start it again.
    overPlay = false;
    stop();
  });
  addFrameScript(382, [this] {
    stop();
    gotoAndStop("stops");
  });
  // The areas serve only for shape tests, so they are hidden and must not catch presses meant for
  // him.
  for (const auto& area : {mouseHit.get(), hedgeHit.get(), hit.get()}) {
    area->setVisible(false);
    area->setMouseEnabled(false);
    area->setMouseChildren(false);
  }
  state = 0;
}

// His jump ends on its last frame, which says so; a reaction that takes him off it before then ends
// it too. Otherwise he would be jumping for the rest of the play, and deaf to the rain.
void Hedgehog::playFrom(std::string_view label) {
  jumping = false;
  gotoAndPlay(label);
}

void Hedgehog::stopAt(std::string_view label) {
  jumping = false;
  gotoAndStop(label);
}

void Hedgehog::showFlower() {
  // Does nothing until takeFlower has set the flag, so reactions can call it without asking.
  if (floverTaked) arm2->gotoAndStop(2);
}

void Hedgehog::onUp(MouseEvent&) {
  // He may have left the stage by the time this runs, so the stage is checked.
  if (const auto s = stage()) s->removeEventListener(MouseEvent::MOUSE_UP, this, &Hedgehog::onUp);
  playFrom("rodoOut");
}

void Hedgehog::onDownH(MouseEvent&) {
  flash::trace("onDown");
  if (state != 1) return;
  playFrom("rodo");
  // The release is awaited on the stage, so letting go away from him still ends the pointing.
  stage()->addEventListener(MouseEvent::MOUSE_UP, this, &Hedgehog::onUp, false, 0, true);
}

void Hedgehog::startPosition() {
  gotoAndStop(1);
  // Parts that are absent on the current frame are skipped.
  for (const auto& part : {arm.get(), leg2.get(), leg.get(), akys.get()})
    if (part) part->gotoAndStop(1);
  // Spines raised for a mushroom still held when the play was left go down with it.
  spygliai->gotoAndStop(1);
  spygliaiOver = false;
  jumped = false;
  floverTaked = false;
  state = 0;
  jumping = false;
}

void Hedgehog::activate() {
  for (const auto& part : {leg2.get(), leg.get(), akys.get()})
    if (part) part->gotoAndPlay(1);
}

void Hedgehog::jumpIn() {
  flash::trace("-----------------jumpIn");
  jumping = true;
  leg2->gotoAndStop(1);
  leg->gotoAndStop(1);
  // Not playFrom, which would clear the jumping flag set just above.
  gotoAndPlay("soka");
  jumped = true;
  state = 2;
}

void Hedgehog::still() {
  leg2->gotoAndStop(1);
  leg->gotoAndStop(1);
}

void Hedgehog::uogaOver() {
  // Repeated calls while a berry is held over him must not restart the sound. moveOut, stops and
  // startRain's counterpart on the timeline aside, the flag stays set.
  if (uogaOverB) return;
  uogaOverB = true;
  stopAt("readEat");
  SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_Eziukas_A);
  showFlower();
}

void Hedgehog::flowerOver() {
  if (flowerOverB) return;
  flowerOverB = true;
  playFrom("flowerHover");
}

void Hedgehog::moveOutDelay(double seconds) {
  // moveOut acts on whatever he is doing when the delay ends, not when it was asked for.
  Time::delay(flash::weakly(this, [](Hedgehog& hedgehog) { hedgehog.moveOut(); }), seconds);
}

void Hedgehog::moveOut() {
  stopAt("stops");
  // Lets the next toadstool held over him bring a fresh refusal.
  movedOut = true;
  // The spines play their way down only if over raised them; otherwise they are left alone.
  if (spygliaiOver) {
    spygliai->gotoAndPlay("off");
    spygliaiOver = false;
  }
  overPlay = false;
  flowerOverB = false;
  uogaOverB = false;
}

void Hedgehog::stops() {
  SoundManager::getInstance()->stopSfx(SoundsAssets::SOUND_Eziukas_A);
  uogaOverB = false;
  raining = false;
}

void Hedgehog::takeFlower() {
  playFrom("flower");
  flowerOverB = false;
  // From here on showFlower puts the flower back in his arm.
  floverTaked = true;
  arm2->gotoAndStop(2);
}

void Hedgehog::eating() {
  playFrom("eating");
  SoundManager::getInstance()->stopSfx(SoundsAssets::SOUND_Eziukas_A);
}

void Hedgehog::over() {
  if (spygliaiOver) return;
  spygliaiOver = true;
  spygliai->gotoAndPlay(2);
}

void Hedgehog::mosmireOver() {
  // movedOut allows one refusal per visit, and overPlay keeps one still playing from restarting.
  // The first call clears movedOut and plays "no"; the next ones only show the flower until
  // moveOut sets movedOut again.
  if (movedOut) {
    movedOut = false;
    if (!overPlay) {
      overPlay = true;
      playFrom("no");
    }
  }
  showFlower();
}

void Hedgehog::yes() {
  playFrom("yes");
  showFlower();
}

// Rain that starts while he jumps leaves him to finish the jump: he shivers only from the next rain
// after he has landed.
void Hedgehog::rain() {
  // A call while he is already shivering is ignored, so animation and sound start once per rain.
  if (raining || jumping) return;
  raining = true;
  playFrom(state == 1 ? "cold1" : "cold");
  SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_Eziukas_Kalena_Dantimis, 0, INT32_MAX, 1);
}

void Hedgehog::stopRain() {
  if (!raining) return;
  flash::trace("---stopRain", jumping);
  // On the stump he returns to "start" and the flag is cleared here. After the jump moveOut brings
  // him to rest, and raining is cleared by stops. In the middle of a jump only the chattering ends
  // and the timeline is left to finish.
  if (!jumped) {
    stopAt("start");
    raining = false;
  } else if (!jumping) {
    moveOut();
  }
  SoundManager::getInstance()->stopSfx(SoundsAssets::SOUND_Eziukas_Kalena_Dantimis);
  showFlower();
}

void Hedgehog::initFinger() {
  // The listener can stay on throughout, because onDownH ignores presses outside state 1.
  addEventListener(MouseEvent::MOUSE_DOWN, this, &Hedgehog::onDownH, false, 0, true);
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
