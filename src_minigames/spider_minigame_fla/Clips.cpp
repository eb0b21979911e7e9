/*
 * Binds the scripts of the spider, its head and the photo to their timelines, and lists the
 * movie's clip classes for the registry. Each construct() hooks the scripts up; after that the
 * playhead drives them, so a clip acts as it reaches a scripted frame. The spider steers its head
 * by frame label, and the photo reports its own end with an event.
 */
#include "spider_minigame_fla/Clips.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/display/Classes.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace spider_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using lt::qo::lib::sound::SoundManager;

void head_8::construct() {
  MovieClip::construct();
  addFrameScript(0, &head_8::frame1);
  // addFrameScript counts from 0 while the method names count from 1: index 95 is frame 96.
  addFrameScript(95, &head_8::frame96);
  addFrameScript(146, &head_8::frame147);
  addFrameScript(169, &head_8::frame170);
}
void head_8::frame96() { SoundManager::getInstance()->play(SoundsAssets::SOUND_Voras_laizosi, 0, 0, 0, 1); }

void spyder_4::construct() {
  MovieClip::construct();
  addFrameScript(0, &spyder_4::frame1);
  addFrameScript(89, &spyder_4::frame90);
  addFrameScript(94, &spyder_4::frame95);
  addFrameScript(110, &spyder_4::frame111);
  addFrameScript(140, &spyder_4::frame141);
  addFrameScript(152, &spyder_4::frame153);
  addFrameScript(194, &spyder_4::frame195);
}
void spyder_4::frame95() { head->gotoAndStop("web"); }

void photoFinal_90::construct() {
  MovieClip::construct();
  addFrameScript(0, &photoFinal_90::frame1);
  addFrameScript(16, &photoFinal_90::frame17);
  addFrameScript(131, &photoFinal_90::frame132);
}
void photoFinal_90::frame17() { SoundManager::getInstance()->play(SoundsAssets::SOUND_CAMERA, 0, 0, 0, 1); }
// Stops before sending the event, so a listener that moves the clip has the last word.
void photoFinal_90::frame132() {
  stop();
  dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE));
}

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<head_8>();
  registry.add<spyder_4>();
  registry.add<photoFinal_90>();
  registry.add<web_83>();
  registry.add<webcopy_84>();
  registry.add<webcopy2_81>();
  registry.add<arrow2Move_86>();
  registry.add<whiteCircle_37>();
  registry.add<voroSeiles_18>();
}

}  // namespace spider_minigame_fla
