/*
 * Scripts the maze movie's timelines: the little mole and its head, the blinking eyes, the opening
 * doors, the keys and hand that must not catch presses, and the final photo. Each scripted clip
 * adds its handlers in construct(), after its base is set up, and nothing here calls them
 * directly; they run when the playhead gets to their frame. A handler named frameN is added at
 * index N - 1, so frame80 sits at index 79. Clips meet in two ways: a handler may move a child
 * clip's playhead, as the little mole does with its head, or send an event to whoever listens, as
 * the photo does at its end.
 */
#include "maze_minigame_fla/Clips.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "maze_minigame_fla/Symbols.h"

namespace maze_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using lt::qo::lib::sound::SoundManager;

namespace {
void say(std::string_view sound) { SoundManager::getInstance()->play(sound, 0, 0, 0, 1); }
}  // namespace

void moleHead_8::construct() {
  MovieClip::construct();
  addFrameScript(0, &moleHead_8::frame1);
  addFrameScript(5, &moleHead_8::frame6);
  addFrameScript(79, &moleHead_8::frame80);
  addFrameScript(82, &moleHead_8::frame83);
  addFrameScript(115, &moleHead_8::frame116);
  addFrameScript(118, &moleHead_8::frame119);
  addFrameScript(134, &moleHead_8::frame135);
  addFrameScript(215, &moleHead_8::frame216);
}
void moleHead_8::frame1() { stop(); }
void moleHead_8::frame6() { say(SoundsAssets::SOUND_Kurmis_pasisveikina); }
// Play and not stop: after the greeting the head runs on from "stop", while the two answers,
// ending at frames 116 and 135, hold still on that label.
void moleHead_8::frame80() { gotoAndPlay("stop"); }
void moleHead_8::frame83() { say(SoundsAssets::SOUND_Kurmis_wrong_key); }
void moleHead_8::frame116() { gotoAndStop("stop"); }
void moleHead_8::frame119() { say(SoundsAssets::SOUND_Kurmis_right_key); }
void moleHead_8::frame135() { gotoAndStop("stop"); }
// Closes the sniffing loop. It has no way out of its own, so the head sniffs until someone sends
// it to another frame.
void moleHead_8::frame216() { gotoAndPlay("kvepuoja"); }

void MoleLittle_3::construct() {
  MovieClip::construct();
  addFrameScript(0, &MoleLittle_3::frame1);
  addFrameScript(33, &MoleLittle_3::frame34);
  addFrameScript(91, &MoleLittle_3::frame92);
  addFrameScript(105, &MoleLittle_3::frame106);
  addFrameScript(114, &MoleLittle_3::frame115);
}
void MoleLittle_3::frame1() { stop(); }
// The body's timeline sets off the head's: the head then runs by itself from "hey", and the spoken
// greeting comes from the head's own scripts. Moving this frame shifts the greeting against the
// wave.
void MoleLittle_3::frame34() { moleHeadDO->gotoAndPlay("hey"); }
void MoleLittle_3::frame92() { stop(); }
void MoleLittle_3::frame106() { say(SoundsAssets::SOUND_Kurmis_sulenda); }
void MoleLittle_3::frame115() { stop(); }

void moleEye1_28::construct() {
  MovieClip::construct();
  addFrameScript(79, &moleEye1_28::frame80);
}
// No script stops this clip, so once playing it blinks on until it is stopped from outside. The
// other eye has the same script in a class of its own.
void moleEye1_28::frame80() { gotoAndPlay("start"); }

void moleEye2_27::construct() {
  MovieClip::construct();
  addFrameScript(79, &moleEye2_27::frame80);
}
void moleEye2_27::frame80() { gotoAndPlay("start"); }

void spyneleBlink_95::construct() {
  MovieClip::construct();
  addFrameScript(0, &spyneleBlink_95::frame1);
  addFrameScript(39, &spyneleBlink_95::frame40);
}
void spyneleBlink_95::frame1() { stop(); }
// The loop goes back to 2 because frame 1 stops; a jump to 1 would end the blinking after one
// round.
void spyneleBlink_95::frame40() { gotoAndPlay(2); }

void DoorsAll_114::construct() {
  MovieClip::construct();
  addFrameScript(0, &DoorsAll_114::frame1);
  addFrameScript(28, &DoorsAll_114::frame29);
  addFrameScript(29, &DoorsAll_114::frame30);
  addFrameScript(44, &DoorsAll_114::frame45);
}
void DoorsAll_114::frame1() { stop(); }
// The keyholes leave at frame 29 and the handle one frame later, both before the doors come to
// rest at 45. Code that works with the holes or the handle must be done with them before the doors
// are played this far.
void DoorsAll_114::frame29() {
  removeChild(hole1.get());
  removeChild(hole2.get());
  removeChild(hole3.get());
  removeChild(hole4.get());
}
void DoorsAll_114::frame30() { removeChild(rankena.get()); }
void DoorsAll_114::frame45() { stop(); }

void raktuRysulys_138::construct() {
  MovieClip::construct();
  addFrameScript(0, &raktuRysulys_138::frame1);
}
// Each of these rings needs both flags. Without mouseEnabled the ring itself is passed over, but
// its children could still catch a press, and mouseChildren rules those out too.
void raktuRysulys_138::frame1() {
  prl1->setMouseEnabled(false);
  prl2->setMouseEnabled(false);
  prl3->setMouseEnabled(false);
  prl1->setMouseChildren(false);
  prl2->setMouseChildren(false);
  prl3->setMouseChildren(false);
}

void ranka_196::construct() {
  MovieClip::construct();
  addFrameScript(0, &ranka_196::frame1);
}
// Here the clip switches off itself and its content, so that whatever lies under the hand still
// gets the press.
void ranka_196::frame1() {
  setMouseEnabled(false);
  setMouseChildren(false);
}

void photoFinal_199::construct() {
  MovieClip::construct();
  addFrameScript(0, &photoFinal_199::frame1);
  addFrameScript(3, &photoFinal_199::frame4);
  addFrameScript(118, &photoFinal_199::frame119);
}
void photoFinal_199::frame1() { stop(); }
void photoFinal_199::frame4() { say(SoundsAssets::SOUND_CAMERA); }
void photoFinal_199::frame119() {
  // The game's end, which this brings, lets go of the photo while this runs.
  const auto keep = self<photoFinal_199>();
  // Stopping first matters, as the listeners run before dispatchEvent returns and may have taken
  // the photo off the stage by then.
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<moleHead_8>();
  registry.add<MoleLittle_3>();
  registry.add<moleEye1_28>();
  registry.add<moleEye2_27>();
  registry.add<spyneleBlink_95>();
  registry.add<DoorsAll_114>();
  registry.add<raktuRysulys_138>();
  registry.add<ranka_196>();
  registry.add<photoFinal_199>();
  registry.add<MoleBody2_33>();
  registry.add<Root0_101>();
  registry.add<Root0copy_111>();
  registry.add<Root2_109>();
  registry.add<holeMc_117>();
  registry.add<moleThrowing_44>();
  registry.add<lights4Anime_66>();
  registry.add<lights2Anime_68>();
  registry.add<lights3Anime_62>();
  registry.add<lights1Anime_64>();
  registry.add<Handle_119>();
  registry.add<raktasKlink_155>();
  registry.add<raktasDrag_142>();
  registry.add<raktasDragOval_150>();
  registry.add<raktasDragTriangle_156>();
  registry.add<raktasDragForm_161>();
  registry.add<raktasDragRombas_166>();
  registry.add<raktasDragTrioval_171>();
  registry.add<raktasDragPenta_176>();
  registry.add<raktasDragStar_181>();
  registry.add<raktasDragMoon_186>();
  // From here on the classes come from Symbols.h and carry names without a package. WormRun is not
  // in the list, being only a template; the four named runs built on it are.
  registry.add<Labyrinth1>();
  registry.add<Labyrinth2>();
  registry.add<Labyrinth3>();
  registry.add<start>();
  registry.add<warmRun2>();
  registry.add<WarmRun3>();
  registry.add<WarmRun5>();
  registry.add<warmRun6>();
  registry.add<Mole>();
  registry.add<body1>();
  registry.add<body2>();
  registry.add<body3>();
  registry.add<SprMc>();
}

}  // namespace maze_minigame_fla
