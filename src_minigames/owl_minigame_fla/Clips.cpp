/*
 * Scripts the owl movie: the big owl and the photo, the animals' walks across the night scene, and
 * the moving parts of the animals. A walk is a timeline whose scripts steer the child clips of the
 * animal at chosen frames, starting and stopping wings, hands, heads and eyes, and whose last
 * script gives the animal back to the NightVision scene through the shared hide(). The big owl and
 * the photo report to their listeners by events instead. Scripts are added in construct() after
 * the base is set up, at an index one less than the frame they are meant for.
 */
#include "owl_minigame_fla/Clips.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace owl_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::view::minigame::owl::player::NightVision;
using flash::display::DisplayObject;
using lt::qo::lib::sound::SoundManager;

namespace {

// The end of a walk: the clip stops and hands the animal's outer clip to the night scene that holds
// it (`levels` up from the clip: 1, its parent; 2, its grandparent). The outer clip is the clip itself
// when the night scene is its parent, else its parent.
void hide(MovieClip& clip, int levels) {
  // Stopped first, so that the playhead does not run on past the walk's end while the scene takes
  // the animal back.
  clip.stop();
  const flash::Ref<DisplayObject> parent = clip.parent();
  // The level must fit the movie's nesting, as the holder is used as the night scene straight
  // away. The bat passes 1: its parent is the scene and the bat itself is handed over. The bear's
  // meskenasInside passes 2: its grandparent is the scene and its parent is handed over.
  const flash::Ref<DisplayObject> holder = levels == 1 ? parent : parent->parent();
  const auto night = flash::as<NightVision>(holder);
  const auto outer = flash::as<MovieClip>(levels == 1 ? clip.self<DisplayObject>() : parent.shared());
  night->hideAnimal(outer);
}

void dispatch(MovieClip& clip, const char* type) { clip.dispatchEvent(flash::create<flash::events::Event>(type)); }

}  // namespace

// Two loops on one timeline, 1 to 48 and "stop" to 113, neither of which leaves by itself.
// butterfly_85 switches between them: at its frame 99 it sends this clip to "stop", and at 192
// back to frame 1.
void drugelisInside::construct() {
  MovieClip::construct();
  addFrameScript(47, &drugelisInside::frame48);
  addFrameScript(112, &drugelisInside::frame113);
}

void drugelisInside::frame48() { gotoAndPlay(1); }

void drugelisInside::frame113() { gotoAndPlay("stop"); }

void meskenasInside::construct() {
  MovieClip::construct();
  addFrameScript(0, &meskenasInside::frame1);
  addFrameScript(177, &meskenasInside::frame178);
  addFrameScript(361, &meskenasInside::frame362);
}

void meskenasInside::frame1() { stop(); }

void meskenasInside::frame178() { hide(*this, 2); }

void meskenasInside::frame362() { hide(*this, 2); }

void peliukasInside::construct() {
  MovieClip::construct();
  addFrameScript(0, &peliukasInside::frame1);
  addFrameScript(19, &peliukasInside::frame20);
  addFrameScript(41, &peliukasInside::frame42);
  addFrameScript(93, &peliukasInside::frame94);
  addFrameScript(123, &peliukasInside::frame124);
}

void peliukasInside::frame1() { stop(); }

// Holds the eyes while the walk plays on; frame 42 sets them going again from their frame 2,
// together with the yawn.
void peliukasInside::frame20() {
  akis1->stop();
  akis2->stop();
}

void peliukasInside::frame42() {
  akis1->gotoAndPlay(2);
  akis2->gotoAndPlay(2);
  mouth->gotoAndPlay("ziovauja");
}

void peliukasInside::frame94() { mouth->gotoAndPlay("smile"); }

void peliukasInside::frame124() { hide(*this, 2); }

// Two flights share the timeline, with a resting stop at 120 between the end of the first at 113
// and the end of the second at 232.
void sisknosparnisInside::construct() {
  MovieClip::construct();
  addFrameScript(0, &sisknosparnisInside::frame1);
  addFrameScript(112, &sisknosparnisInside::frame113);
  addFrameScript(119, &sisknosparnisInside::frame120);
  addFrameScript(231, &sisknosparnisInside::frame232);
}

void sisknosparnisInside::frame1() { stop(); }

void sisknosparnisInside::frame113() { hide(*this, 1); }

void sisknosparnisInside::frame120() { stop(); }

void sisknosparnisInside::frame232() { hide(*this, 1); }

void owl_5::construct() {
  MovieClip::construct();
  addFrameScript(0, &owl_5::frame1);
  addFrameScript(1, &owl_5::frame2);
  addFrameScript(93, &owl_5::frame94);
  addFrameScript(98, &owl_5::frame99);
  addFrameScript(154, &owl_5::frame155);
  addFrameScript(171, &owl_5::frame172);
  addFrameScript(183, &owl_5::frame184);
  addFrameScript(222, &owl_5::frame223);
}

void owl_5::frame1() { stop(); }

// The owl's snore, which the sound catalogue has no sound for: the idle loop is silent.
void owl_5::frame2() { SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_PELEDA_PELEDAKANRKIA); }

// Back to 2 and not 1, since frame 1 stops and would end the idling.
void owl_5::frame94() { gotoAndPlay(2); }

// This does not stop the clip. Left alone, the owl plays on from 99, sends the same event again at
// 155 and halts at 172, so a listener must be ready to hear it twice.
void owl_5::frame99() { dispatch(*this, "jumpComplete"); }

void owl_5::frame155() { dispatch(*this, "jumpComplete"); }

void owl_5::frame172() { stop(); }

void owl_5::frame184() { stop(); }

void owl_5::frame223() { stop(); }

void photoFinal_26::construct() {
  MovieClip::construct();
  // The photo and its flash and lights are only to be looked at: presses go through them.
  setMouseEnabled(false);
  // The first flag covers the photo itself and this one what lies inside it. Both are set in
  // construct() and not at a frame, so they hold before the first frame script runs.
  setMouseChildren(false);
  addFrameScript(0, &photoFinal_26::frame1);
  addFrameScript(2, &photoFinal_26::frame3);
  addFrameScript(117, &photoFinal_26::frame118);
}

void photoFinal_26::frame1() { stop(); }

void photoFinal_26::frame3() { SoundManager::getInstance()->play(SoundsAssets::SOUND_CAMERA); }

void photoFinal_26::frame118() {
  // The photo is at rest before its listeners hear of the end, so they may move or drop it without
  // a later stop getting in the way.
  stop();
  dispatch(*this, flash::events::Event::COMPLETE);
}

void driezas_84::construct() {
  MovieClip::construct();
  addFrameScript(0, &driezas_84::frame1);
  addFrameScript(1, &driezas_84::frame2);
  addFrameScript(67, &driezas_84::frame68);
  addFrameScript(160, &driezas_84::frame161);
  addFrameScript(212, &driezas_84::frame213);
}

// Hands and head take turns: the hands move while the head rests on frame 1, and frame 68 swaps
// the roles until 161 calls this again for the last stretch to 213.
void driezas_84::handsGoHeadStill() {
  animal->hands->gotoAndPlay("go");
  animal->head->gotoAndStop(1);
}

void driezas_84::frame1() {
  // Holds only the walk itself. Child clips have playheads of their own, so the hands can move
  // while the walk waits.
  stop();
  handsGoHeadStill();
}

// Sets the pose again at the walk's start: frame 213 leaves the hands stopped, and a second walk
// begun at frame 2 would otherwise slide along with still hands.
void driezas_84::frame2() { handsGoHeadStill(); }

void driezas_84::frame68() {
  animal->hands->gotoAndStop(1);
  animal->head->gotoAndPlay(2);
}

void driezas_84::frame161() { handsGoHeadStill(); }

void driezas_84::frame213() {
  hide(*this, 1);
  // hide() stops this clip but not its children, so the hands and head are stopped one by one.
  animal->hands->stop();
  animal->head->stop();
}

void butterfly_85::construct() {
  MovieClip::construct();
  addFrameScript(0, &butterfly_85::frame1);
  addFrameScript(98, &butterfly_85::frame99);
  addFrameScript(191, &butterfly_85::frame192);
  addFrameScript(239, &butterfly_85::frame240);
}

void butterfly_85::frame1() { stop(); }

void butterfly_85::frame99() { animal->gotoAndPlay("stop"); }

void butterfly_85::frame192() { animal->gotoAndPlay(1); }

void butterfly_85::frame240() { hide(*this, 1); }

// The second walk (from "socond") repeats the first one's scripts at other frames.
void owlZiogas1_138::construct() {
  MovieClip::construct();
  addFrameScript(0, &owlZiogas1_138::frame1);
  // The frames are written as the timeline counts them, hence the minus one. The first walk reads:
  // wings go at 2, sit at 54, wings still at 66, prejump at 74, wings go at 161, jump at 176, sit
  // at 207, hide at 220. The second is not shifted by a fixed amount (54 to 271 is 217 frames, 220
  // to 436 is 216), which is why both are listed.
  for (const int frame : {2, 161, 226, 377}) addFrameScript(frame - 1, &owlZiogas1_138::wingsGo);
  for (const int frame : {54, 207, 271, 423}) addFrameScript(frame - 1, &owlZiogas1_138::sit);
  for (const int frame : {66, 283}) addFrameScript(frame - 1, &owlZiogas1_138::wingsStill);
  for (const int frame : {74, 291}) addFrameScript(frame - 1, &owlZiogas1_138::prejump);
  for (const int frame : {176, 392}) addFrameScript(frame - 1, &owlZiogas1_138::jump);
  for (const int frame : {220, 436}) addFrameScript(frame - 1, &owlZiogas1_138::hide);
}

void owlZiogas1_138::frame1() { stop(); }

// The wings start from 2, as frame 1 is the rest pose that wingsStill() returns them to.
void owlZiogas1_138::wingsGo() {
  animal->wing->gotoAndPlay(2);
  animal->wing2->gotoAndPlay(2);
}

void owlZiogas1_138::sit() { animal->gotoAndPlay("sit"); }

void owlZiogas1_138::wingsStill() {
  animal->wing->gotoAndStop(1);
  animal->wing2->gotoAndStop(1);
}

void owlZiogas1_138::prejump() { animal->gotoAndPlay("prejump"); }

void owlZiogas1_138::jump() { animal->gotoAndPlay("jump"); }

// The namespace must be spelled out: inside the class, plain hide would find this member, which
// takes no arguments.
void owlZiogas1_138::hide() { owl_minigame_fla::hide(*this, 1); }

void owlBirdFly_83::construct() {
  MovieClip::construct();
  addFrameScript(0, &owlBirdFly_83::frame1);
  // In each pair the first number belongs to the first flight and the second to the other. The
  // first goes: wings still and head moving at 68, wings beating at 189, wings still at 227, and
  // the bird handed over one frame later at 228.
  for (const int frame : {68, 291}) addFrameScript(frame - 1, &owlBirdFly_83::jumpWingsStillHeadMoves);
  for (const int frame : {189, 412}) addFrameScript(frame - 1, &owlBirdFly_83::jumpWingsGoHeadStill);
  for (const int frame : {227, 495}) addFrameScript(frame - 1, &owlBirdFly_83::jumpWingsStill);
  for (const int frame : {228, 496}) addFrameScript(frame - 1, &owlBirdFly_83::hide);
  addFrameScript(234, &owlBirdFly_83::frame235);
}

void owlBirdFly_83::frame1() {
  stop();
  animal->head->stop();
}

// Builds on jumpWingsStill() and then sets the head moving, so a change to that pose changes this
// one as well.
void owlBirdFly_83::jumpWingsStillHeadMoves() {
  jumpWingsStill();
  animal->head->gotoAndPlay("move");
}

void owlBirdFly_83::jumpWingsGoHeadStill() {
  animal->gotoAndPlay("jump");
  // play() lets the wings go on from where they stand, which after jumpWingsStill() is frame 1.
  animal->wing1->play();
  animal->wing2->play();
  animal->head->stop();
}

void owlBirdFly_83::jumpWingsStill() {
  animal->gotoAndPlay("jump");
  animal->wing1->gotoAndStop(1);
  animal->wing2->gotoAndStop(1);
}

// Two levels, unlike the other walks here that are clips around an animal: this clip sits inside
// an outer one, and that outer clip is what the scene gets.
void owlBirdFly_83::hide() { owl_minigame_fla::hide(*this, 2); }

// Lies just after the first flight's end at 228 and keeps the head still until 291 lets it move.
void owlBirdFly_83::frame235() { animal->head->stop(); }

void owlDriezasHands_39::construct() {
  MovieClip::construct();
  addFrameScript(0, &owlDriezasHands_39::frame1);
  addFrameScript(20, &owlDriezasHands_39::frame21);
}

void owlDriezasHands_39::frame1() { stop(); }

// Only the part from "repeat" on is looped; what comes before it plays once per start.
void owlDriezasHands_39::frame21() { gotoAndPlay("repeat"); }

void ziogasSparnas2_140::construct() {
  MovieClip::construct();
  addFrameScript(0, &ziogasSparnas2_140::frame1);
  addFrameScript(4, &ziogasSparnas2_140::frame5);
}

void ziogasSparnas2_140::frame1() { stop(); }

// Loops over 2 to 5, leaving out frame 1, where the wing would stop.
void ziogasSparnas2_140::frame5() { gotoAndPlay(2); }

void owlBirdHead_66::construct() {
  MovieClip::construct();
  addFrameScript(149, &owlBirdHead_66::frame150);
}

// With no stop at frame 1, the jump can go right back to the start and the head moves without a
// break.
void owlBirdHead_66::frame150() { gotoAndPlay(1); }

void naktiesSviesa_368::construct() {
  MovieClip::construct();
  // In Flash a mask's half-transparent edge counts only when both the mask and what it masks are
  // cached as bitmaps; this is the masked side.
  setCacheAsBitmap(true);
}

// Some of these have no scripts in this file: driezasInside only names its children, and
// ziogasInside and paukstisInside get their stops from StopsAt.
void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<driezasInside>();
  registry.add<drugelisInside>();
  registry.add<ziogasInside>();
  registry.add<meskenasInside>();
  registry.add<peliukasInside>();
  registry.add<sisknosparnisInside>();
  registry.add<paukstisInside>();
  registry.add<owl_5>();
  registry.add<owlSunHide_2>();
  registry.add<photoFinal_26>();
  registry.add<driezas_84>();
  registry.add<butterfly_85>();
  registry.add<owlZiogas1_138>();
  registry.add<owlBirdFly_83>();
  registry.add<owlDriezasHands_39>();
  registry.add<ziogasSparnas2_140>();
  registry.add<peleMouth_94>();
  registry.add<owlBirdHead_66>();
  registry.add<akyscopy4_76>();
  registry.add<eyeLightss_77>();
  registry.add<Symbol2_79>();
  registry.add<owl_snapas_156>();
  registry.add<Symbol3_158>();
  registry.add<Symbol4copy_160>();
  registry.add<lights1Anime_171>();
  registry.add<lights2Anime_175>();
  registry.add<lights3Anime_169>();
  registry.add<lights4Anime_173>();
  registry.add<naktiesSviesa_368>();
}

}  // namespace owl_minigame_fla
