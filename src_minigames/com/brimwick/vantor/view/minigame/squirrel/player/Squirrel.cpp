/*
 * Runs one squirrel's moods through flags that its calls check before they touch the head clip.
 * The scene opens the mouth and hands over an item; eat marks the squirrel busy until the head has
 * chewed and reacted. The end of that reaction, or of falling asleep, goes back to the scene as
 * "stopEating". Below stand the frame scripts of the bodies, which send the landing and sleep
 * signals.
 */
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"

#include <cstdint>

#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "flash/Math.h"
#include "flash/Trace.h"
#include "flash/events/Event.h"
#include "flash/utils/Utils.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::squirrel::player {

using flash::events::Event;
using lt::qo::lib::sound::SoundManager;

void Squirrel::init() {
  gotoAndStop("fly");
  // A plain timeout: a reset of the scene clears Time's delays, not this one.
  flash::utils::setTimeout(flash::weakly(this, [](Squirrel& squirrel) { squirrel.activate(); }),
                           flash::Math::random() * 1000);
  clearState();
}

void Squirrel::reset() { clearState(); }

void Squirrel::clearState() {
  nutsEated = 0;
  sleeping = false;
  bussy = false;
  // The voice has to be stopped while playing still says that it runs; once the flag is cleared,
  // nothing here would know to stop the loop.
  if (playing) SoundManager::getInstance()->stopSfx(sound);
  playing = false;
  setHitting(false);
  touched = false;
}

void Squirrel::flyIn() { gotoAndPlay("fly"); }

// Called by a finger or by update. The playing flag keeps a second call from starting another
// voice over the one already looping.
void Squirrel::open() {
  if (sleeping || bussy) return;
  headDO->gotoAndPlay("open");
  if (!playing) {
    playing = true;
    SoundManager::getInstance()->play(sound, 0, 0, INT32_MAX, 1);
  }
}

void Squirrel::close() {
  if (sleeping) return;
  flash::trace("close");
  if (bussy) return;
  headDO->gotoAndPlay("close");
  if (playing) {
    playing = false;
    SoundManager::getInstance()->stopSfx(sound);
  }
}

void Squirrel::unhappy() { headDO->gotoAndStop("unhappy"); }

void Squirrel::gotoSleep() {
  sleeping = true;
  if (flash::Math::random() > 0.5)
    gotoAndPlay("sleep1");
  else
    gotoAndPlay("sleep3");
}

void Squirrel::sleepEnd() { dispatchEvent(flash::create<Event>("stopEating")); }

// Takes the item in and starts the chewing. The third good item sets sleeping at once, but the
// body goes to sleep only when stopEating runs. With two good items eaten, a bad one leaves the
// count at 2 and the squirrel awake, while a good one makes it 3.
void Squirrel::eat(const DropItem& item) {
  if (sleeping) return;
  goodNut = item.good;
  nutId = item.id;
  flash::trace("-----", nutId);
  // This must come before bussy and sleeping are set: close returns early on either, and the voice
  // would go on looping through the meal.
  close();
  headDO->gotoAndPlay("eat");
  bussy = true;
  if (goodNut) nutsEated += 1;
  if (nutsEated > 2) sleeping = true;
}

// Ends the chewing in one of two ways, and both lead to "stopEating": a sleeper by way of sleepEnd
// at the end of its sleep frames, an awake one by way of stopEatingAll after the happy or unhappy
// face.
void Squirrel::stopEating() {
  if (sleeping) {
    gotoSleep();
    return;
  }
  bussy = false;
  headDO->gotoAndPlay(goodNut ? "happy" : "unhappy");
}

void Squirrel::stopEatingAll() { dispatchEvent(flash::create<Event>("stopEating")); }

void Squirrel::activate() {
  headDO->gotoAndStop("stop");
  leg1->gotoAndStop("intro");
  leg2->gotoAndStop("intro");
}

// Acts on the flags the scene has just set for this frame. Once open has set playing, later frames
// leave the head alone, so the opening is not started over each frame.
void Squirrel::update() {
  if (hitting() && !musmire && !playing) open();
  if (hitting() && musmire && !playing) unhappy();
}

void Squirrel::endJump() { dispatchEvent(flash::create<Event>("endJump")); }

void Squirrel::resetView() {
  if (!sleeping && !bussy) headDO->gotoAndStop("stop");
}

}  // namespace com::brimwick::vantor::view::minigame::squirrel::player

// addFrameScript counts from 0 and the method names from 1, so index 27 runs frame28.
void Squirrel2::construct() {
  Squirrel::construct();
  addFrameScript(27, &Squirrel2::frame28);
  addFrameScript(128, &Squirrel2::frame129);
  addFrameScript(165, &Squirrel2::frame166);
  addFrameScript(171, &Squirrel2::frame172);
  addFrameScript(172, &Squirrel2::frame173);
  addFrameScript(182, &Squirrel2::frame183);
  addFrameScript(216, &Squirrel2::frame217);
  addFrameScript(221, &Squirrel2::frame222);
  addFrameScript(223, &Squirrel2::frame224);
  addFrameScript(252, &Squirrel2::frame253);
  addFrameScript(261, &Squirrel2::frame262);
}
void Squirrel2::frame222() {
  // The clip comes to rest before the event goes out, because the scene's listener may end the
  // whole play from inside that call.
  stop();
  sleepEnd();
}
void Squirrel2::frame262() {
  stop();
  sleepEnd();
}

void SquirrelBody::construct() {
  Squirrel::construct();
  addFrameScript(27, &SquirrelBody::frame28);
  addFrameScript(28, &SquirrelBody::frame29);
  addFrameScript(39, &SquirrelBody::frame40);
  addFrameScript(73, &SquirrelBody::frame74);
  addFrameScript(78, &SquirrelBody::frame79);
  addFrameScript(80, &SquirrelBody::frame81);
  addFrameScript(109, &SquirrelBody::frame110);
  addFrameScript(118, &SquirrelBody::frame119);
}
void SquirrelBody::frame79() {
  stop();
  sleepEnd();
}
void SquirrelBody::frame119() {
  stop();
  sleepEnd();
}
