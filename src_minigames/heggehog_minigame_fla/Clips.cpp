/*
 * Hangs frame scripts on three clips of the hedgehog movie and puts them, with the clips that only
 * stop, into the class registry. A construct() sets up its base first and then adds its scripts;
 * after that the playhead drives everything, and arriving at a scripted frame stops the clip,
 * jumps to a label, plays a sound or sends an event. addFrameScript counts frames from 0 while the
 * timeline counts from 1, so index 49 is frame 50.
 */
#include "heggehog_minigame_fla/Clips.h"

#include <string_view>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/Object.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace heggehog_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using lt::qo::lib::sound::SoundManager;

namespace {
void say(std::string_view sound) { SoundManager::getInstance()->play(sound); }
}  // namespace

void CloudMovie_160::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(49, [this] { gotoAndStop("awake"); });
  addFrameScript(63, [this] { stop(); });
  // Frame 66 only speaks and does not stop, so the farewell plays on until frame 92 holds it.
  addFrameScript(65, [] { say(SoundsAssets::SOUND_Debeselis_Atsisveikina); });
  addFrameScript(91, [this] { stop(); });
}

void Rabbit_6::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(89, [this] { stop(); });
  addFrameScript(91, [] { say(SoundsAssets::SOUND_Zuikis_Wiau); });
}

void photoFinal_73::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  addFrameScript(2, [] { say(SoundsAssets::SOUND_CAMERA); });
  // The stop comes before the event: listeners run inside dispatchEvent, and a stop after it would
  // undo a jump or play that one of them asks for.
  addFrameScript(117, [this] {
    stop();
    dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
  });
}

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<CloudMovie_160>();
  registry.add<Rabbit_6>();
  registry.add<photoFinal_73>();
  registry.add<HandShake2_18>();
  registry.add<Body_24>();
  registry.add<Spygliai_60>();
  registry.add<smokeExplosion_88>();
  registry.add<strawberryBlossom2_142>();
  registry.add<lapasBlack2_126>();
  registry.add<lapasBlack1_128>();
  registry.add<BlackLapasAnime_132>();
  registry.add<lapasGrow2_101>();
  registry.add<lapasGrow3_104>();
  registry.add<Lapasgrow_108>();
}

}  // namespace heggehog_minigame_fla
