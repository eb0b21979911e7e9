/*
 * Runs the butterfly movie's clips from scripts hung on chosen frames, which stop or loop a clip,
 * play sounds and pick the art for a colour. The colour must be in place before those frames play:
 * the caterpillar and the butterfly's head read it from their own fields, while the photo asks the
 * Kirmele that holds it. News of an ending goes out in two ways: the caterpillar and the photo
 * dispatch COMPLETE, and the cocoon calls kokonasStop() on its holder.
 */
#include "butterfly_minigame_fla/Clips.h"

#include <cmath>
#include <string>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "flash/Trace.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace butterfly_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using lt::qo::lib::sound::SoundManager;
using player::Kirmele;

void warmPurple_2::construct() {
  // Frame scripts are added by an index that counts from 0, while the methods are named by the
  // frame as the timeline counts it, from 1: index 33 is frame 34. Both must move together if the
  // art's timing changes.
  MovieClip::construct();
  addFrameScript(33, &warmPurple_2::frame34);
  addFrameScript(34, &warmPurple_2::frame35);
  addFrameScript(54, &warmPurple_2::frame55);
}

// The greeting: a hello half a second later, and the smile of the head of this colour.
void warmPurple_2::frame34() {
  flash::trace(SoundsAssets::SOUND_HEY);
  SoundManager::getInstance()->play(SoundsAssets::SOUND_HEY, 0, 500, 0, 1);
  // The name is built from the colour, so wormId 3 looks for "head3". The holder has to be on that
  // colour's frame by now; if no such child is found, hd is null and the smile is skipped.
  hd = flash::as<MovieClip>(head->getChildByName("head" + wormId.toString()));
  if (hd) hd->gotoAndPlay("startSmile");
  stop();
}

// Puts the smiling head back to the start of its smile and holds it there. hd is still null if the
// caterpillar was sent on before it ever greeted, hence the check.
void warmPurple_2::frame35() {
  if (hd) hd->gotoAndStop("startSmile");
}

void warmPurple_2::frame55() {
  // Stopping comes before the event, so a listener that sends the clip to another frame is not
  // overruled by a late stop().
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

void cocoonTest_186::construct() {
  MovieClip::construct();
  addFrameScript(99, &cocoonTest_186::frame100);
  addFrameScript(100, &cocoonTest_186::frame101);
  addFrameScript(188, &cocoonTest_186::frame189);
  addFrameScript(247, &cocoonTest_186::frame248);
  addFrameScript(252, &cocoonTest_186::frame253);
}

// The cocoon is spun. Its holder, three levels up (cocoon body, cocoon, play), hears of it; a cocoon
// held by anything else goes on by itself.
void cocoonTest_186::frame100() {
  const flash::Ref<flash::display::DisplayObject> body = parent();
  const flash::Ref<flash::display::DisplayObject> cocoon = body ? body->parent() : nullptr;
  if (const auto play = flash::as<Kirmele>(cocoon ? cocoon->parent() : nullptr)) play->kokonasStop();
}

void cocoonTest_186::frame101() { SoundManager::getInstance()->play(SoundsAssets::SOUND_SPIDERDOWN); }

// Jumping back here keeps the idle loop closed: playback does not run on into the frames after
// 189, which are reached by a jump from elsewhere.
void cocoonTest_186::frame189() { gotoAndPlay("loop"); }

void cocoonTest_186::frame248() { SoundManager::getInstance()->play(SoundsAssets::SOUND_DROPPIN); }

void cocoonTest_186::frame253() { stop(); }

void headButterfly_152::construct() {
  MovieClip::construct();
  addFrameScript(1, &headButterfly_152::frame2);
  addFrameScript(23, &headButterfly_152::frame24);
  addFrameScript(81, &headButterfly_152::frame82);
}

// The eyelids exist in two pairs, this one coloured here and the other at frame 24. The frame
// number is the colour, so id must be set before frame 2 plays; until then it is NaN.
void headButterfly_152::frame2() {
  vokasLeft->gotoAndStop(flash::Value(id));
  vokasRight->gotoAndStop(flash::Value(id));
}

void headButterfly_152::frame24() {
  vokasLeft1->gotoAndStop(flash::Value(id));
  vokasRight1->gotoAndStop(flash::Value(id));
}

void headButterfly_152::frame82() { stop(); }

void buterflyMain_140::construct() {
  MovieClip::construct();
  addFrameScript(74, &buterflyMain_140::frame75);
  addFrameScript(136, &buterflyMain_140::frame137);
}

// The waiting loop and the flying loop each close on their own last frame, so going from one to
// the other takes an outside jump to "fly" or "again".
void buterflyMain_140::frame75() { gotoAndPlay("again"); }

void buterflyMain_140::frame137() { gotoAndPlay("fly"); }

void photoFinal_134::construct() {
  MovieClip::construct();
  // The photo and its flash and sparkles are only to be looked at: presses go through them.
  setMouseEnabled(false);
  setMouseChildren(false);
  addFrameScript(0, &photoFinal_134::frame1);
  addFrameScript(3, &photoFinal_134::frame4);
  addFrameScript(6, &photoFinal_134::frame7);
  addFrameScript(118, &photoFinal_134::frame119);
}

void photoFinal_134::frame1() { stop(); }

// The camera's sound stops all music.
void photoFinal_134::frame4() { SoundManager::getInstance()->play(SoundsAssets::SOUND_CAMERA); }

// The photo of the play's colour; a photo held by anything but a play shows what it shows.
void photoFinal_134::frame7() {
  // Only the direct parent is asked, so the photo must be a child of the play itself for its
  // colour to be found.
  const auto play = flash::as<Kirmele>(parent());
  if (!play) return;
  // The play's colour becomes a whole frame number: wormId 2 gives id 2 and stops foto on frame 2.
  id = flash::toInt32(play->wormId);
  flash::trace("FOTO", id);
  if (foto) foto->gotoAndStop(id);
}

void photoFinal_134::frame119() {
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

// Enters the clip classes in the registry shared by the run. A clip class added to the header
// needs its own line here as well.
void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<warmPurple_2>();
  registry.add<HeadHolder_9>();
  registry.add<Symbol2_28>();
  registry.add<cocoonTest_186>();
  registry.add<headButterfly_152>();
  registry.add<buterflyMain_140>();
  registry.add<photoFinal_134>();
  registry.add<grauciai_119>();
  registry.add<maskas_125>();
  registry.add<copyLapas_127>();
  registry.add<foto1_136>();
  registry.add<wingBlue1_141>();
  registry.add<allLegs_145>();
  registry.add<butterflyLegs_146>();
  registry.add<body_151>();
  registry.add<bodyPart1_153>();
  registry.add<Layer1_154>();
  registry.add<vokaicopy5_166>();
  registry.add<akisViduje_168>();
  registry.add<eyesAtsimerkia_169>();
  registry.add<mouthcopy4_171>();
  registry.add<ragelis_173>();
  registry.add<lights3Anime_175>();
  registry.add<lights1Anime_177>();
  registry.add<lights4Anime_179>();
  registry.add<lights2Anime_181>();
}

}  // namespace butterfly_minigame_fla
