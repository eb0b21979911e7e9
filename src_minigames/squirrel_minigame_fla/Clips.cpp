/*
 * Gives the heads, the shells, the photo and the hind legs their frame scripts and registers the
 * movie's clip classes. Four heads share one script layout in VoicedHead and differ in a frame
 * offset and a set of sound names; the fifth has its own. A head finds its squirrel through its
 * parent, asks it what is in the mouth and reports back as the playhead passes certain frames, so
 * the squirrel must be its direct parent when those scripts run.
 */
#include "squirrel_minigame_fla/Clips.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "flash/Ref.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace squirrel_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::view::minigame::squirrel::player::Squirrel;
using lt::qo::lib::sound::SoundManager;

namespace {
void say(std::string_view sound) { SoundManager::getInstance()->play(sound); }
// A head's squirrel, as it is when the script runs; a head elsewhere fails with the runtime's
// null-reference error.
flash::Ref<Squirrel> squirrelOf(const MovieClip& head) { return flash::as<Squirrel>(head.parent()); }
}  // namespace

// Shifts a frame of the common layout with at() and subtracts 1, since addFrameScript counts from
// 0. exclaim() at 21 goes to index 20 in an unshifted head; with an offset of 4 it goes to frame
// 25, index 24.
void VoicedHead::script(int32_t frame, void (VoicedHead::*method)()) { addFrameScript(at(frame) - 1, method); }

void VoicedHead::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  script(21, &VoicedHead::exclaim);
  script(45, &VoicedHead::reacted);
  script(46, &VoicedHead::rest);
  addFrameScript(at(57) - 1, [this] { stop(); });
  addFrameScript(at(63) - 1, [this] { stop(); });
  script(67, &VoicedHead::showNut);
  script(68, &VoicedHead::chew);
  script(116, &VoicedHead::chewed);
  script(141, &VoicedHead::spit);
  script(152, &VoicedHead::spat);
  script(154, &VoicedHead::asleep);
}
void VoicedHead::exclaim() { say(voice_.ouu); }
// The head is still playing after this call. Unless it is moved elsewhere, the next frame runs
// rest(), which parks it on "still".
void VoicedHead::reacted() { squirrelOf(*this)->stopEatingAll(); }
void VoicedHead::rest() { gotoAndStop("still"); }
// nutId goes straight to gotoAndStop, so each id must name a frame of `burna`. It is read when the
// playhead gets here, so it has to be set before then.
void VoicedHead::showNut() { burna->gotoAndStop(squirrelOf(*this)->nutId); }
void VoicedHead::chew() { say(voice_.kramto); }
void VoicedHead::chewed() { squirrelOf(*this)->stopEating(); }
void VoicedHead::spit() { say(voice_.spjauna); }
// Moves the head before telling the squirrel, so if stopEatingAll() sends it to another frame,
// that later move stands.
void VoicedHead::spat() {
  gotoAndStop("stop");
  squirrelOf(*this)->stopEatingAll();
}
void VoicedHead::asleep() { say(voice_.miega); }

// Voice holds string views, not copies, so the names given to these four constructors must outlive
// the heads.
SquirrelHeadcopy4_38::SquirrelHeadcopy4_38()
    : VoicedHead(0, {SoundsAssets::SOUND_VOVERE1_OUU, SoundsAssets::SOUND_VOVERE1KRAMTO,
                     SoundsAssets::SOUND_VOVERE1_SPJAUNA, SoundsAssets::SOUND_VOVERE1MIEGA}) {}
// The only head with an offset: its stop on 57 becomes 61 and its sleeping sound on 154 becomes
// 158.
SquirrelHeadcopy_107::SquirrelHeadcopy_107()
    : VoicedHead(4, {SoundsAssets::SOUND_VOVERE2_OUU, SoundsAssets::SOUND_VOVERE2KRAMTO,
                     SoundsAssets::SOUND_VOVERE2_SPJAUNA, SoundsAssets::SOUND_VOVERE2MIEGA}) {}
SquirrelHeadcopy2_242::SquirrelHeadcopy2_242()
    : VoicedHead(0, {SoundsAssets::SOUND_VOVERE3_OUU, SoundsAssets::SOUND_VOVERE3KRAMTO,
                     SoundsAssets::SOUND_VOVERE3_SPJAUNA, SoundsAssets::SOUND_VOVERE3MIEGA}) {}
SquirrelHeadcopy3_170::SquirrelHeadcopy3_170()
    : VoicedHead(0, {SoundsAssets::SOUND_VOVERE4_OUU, SoundsAssets::SOUND_VOVERE4KRAMTO,
                     SoundsAssets::SOUND_VOVERE4_SPJAUNA, SoundsAssets::SOUND_VOVERE4MIEGA}) {}

// Does not use the common layout. This head reports to its squirrel once, through stopEating() on
// frame 141, and never calls stopEatingAll().
void SquirrelHeadcopy5_314::construct() {
  MovieClip::construct();
  addFrameScript(0, &SquirrelHeadcopy5_314::frame1);
  addFrameScript(22, &SquirrelHeadcopy5_314::frame23);
  addFrameScript(55, &SquirrelHeadcopy5_314::frame56);
  addFrameScript(81, &SquirrelHeadcopy5_314::frame82);
  addFrameScript(87, &SquirrelHeadcopy5_314::frame88);
  addFrameScript(91, &SquirrelHeadcopy5_314::frame92);
  addFrameScript(140, &SquirrelHeadcopy5_314::frame141);
  addFrameScript(172, &SquirrelHeadcopy5_314::frame173);
  addFrameScript(174, &SquirrelHeadcopy5_314::frame175);
}
void SquirrelHeadcopy5_314::frame92() {
  // A good item stays in the mouth as it is.
  if (!squirrelOf(*this)->goodNut) burna->gotoAndStop(2);
}
void SquirrelHeadcopy5_314::frame141() { squirrelOf(*this)->stopEating(); }
void SquirrelHeadcopy5_314::frame175() { say(SoundsAssets::SOUND_ZIOVAVIMAS); }

// Four stretches, each opening with a sound and closing with a stop: 2 to 14, 15 to 28, 29 to 43
// and 44 to 89. Without the stops one would run on into the sound of the next.
void lukstasKrenta_4::construct() {
  MovieClip::construct();
  addFrameScript(0, &lukstasKrenta_4::frame1);
  addFrameScript(1, &lukstasKrenta_4::frame2);
  addFrameScript(13, &lukstasKrenta_4::frame14);
  addFrameScript(14, &lukstasKrenta_4::frame15);
  addFrameScript(27, &lukstasKrenta_4::frame28);
  addFrameScript(28, &lukstasKrenta_4::frame29);
  addFrameScript(42, &lukstasKrenta_4::frame43);
  addFrameScript(43, &lukstasKrenta_4::frame44);
  addFrameScript(88, &lukstasKrenta_4::frame89);
}
void lukstasKrenta_4::frame2() { say(SoundsAssets::SOUND_RiesutasSND); }
void lukstasKrenta_4::frame15() { say(SoundsAssets::SOUND_RiesutasKirmeleSND); }
void lukstasKrenta_4::frame29() { say(SoundsAssets::SOUND_KomkorezisSND); }
void lukstasKrenta_4::frame44() { say(SoundsAssets::SOUND_BezdukasSND); }

void photoFinal_361::construct() {
  MovieClip::construct();
  addFrameScript(0, &photoFinal_361::frame1);
  addFrameScript(26, &photoFinal_361::frame27);
  addFrameScript(141, &photoFinal_361::frame142);
}
void photoFinal_361::frame27() { say(SoundsAssets::SOUND_CAMERA); }
// stop() holds the clip here, so playing on cannot bring it round to this frame and send COMPLETE
// again.
void photoFinal_361::frame142() {
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

// Shared by the eight leg classes, which add nothing but their names, so each of their timelines
// needs an "intro" label for the jump on frame 100.
void Leg::construct() {
  MovieClip::construct();
  addFrameScript(0, &Leg::frame1);
  addFrameScript(99, &Leg::frame100);
}

// VoicedHead and Leg are absent because they are only bases, with no class name of their own to
// register.
void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<SquirrelHeadcopy4_38>();
  registry.add<SquirrelHeadcopy_107>();
  registry.add<SquirrelHeadcopy2_242>();
  registry.add<SquirrelHeadcopy3_170>();
  registry.add<SquirrelHeadcopy5_314>();
  registry.add<lukstasKrenta_4>();
  registry.add<photoFinal_361>();
  registry.add<kojauzpakaline1copy4_23>();
  registry.add<kojauzpakaline2copy4_21>();
  registry.add<kojauzpakaline1copy_92>();
  registry.add<kojauzpakaline2copy_90>();
  registry.add<kojauzpakaline1copy3_155>();
  registry.add<kojauzpakaline2copy3_153>();
  registry.add<kojauzpakaline1copy2_227>();
  registry.add<kojauzpakaline2copy2_225>();
  registry.add<kirmele4_297>();
  registry.add<spitcopy5_348>();
  registry.add<squirellEyescopy4_58>();
  registry.add<squirellEyescopy_124>();
  registry.add<squirellEyescopy3_190>();
  registry.add<squirellEyescopy2_259>();
  registry.add<squirellEyescopy5_334>();
  registry.add<squirellEyesBlink2copy3_59>();
  registry.add<squirellEyesBlink2_125>();
  registry.add<squirellEyesBlink2copy2_191>();
  registry.add<squirellEyesBlink2copy_260>();
  registry.add<SquirellEyeBlink_126>();
  registry.add<SquirellEyeBlinkcopy2_192>();
  registry.add<SquirellEyeBlinkcopy_261>();
  registry.add<squirellEarscopy4_61>();
  registry.add<squirellEarscopy_127>();
  registry.add<squirellEarscopy3_195>();
  registry.add<squirellEarscopy2_262>();
  registry.add<squirellEarscopy5_316>();
  registry.add<SquirellTailcopy8_86>();
  registry.add<SquirellTailcopy_89>();
  registry.add<SquirellTailcopy5_149>();
  registry.add<SquirellTailcopy7_221>();
  registry.add<SquirellTailcopy6_287>();
  registry.add<nutEatcopy_65>();
  registry.add<nutEatcopy4_339>();
  registry.add<lukstas_291>();
}

}  // namespace squirrel_minigame_fla
