/*
 * Shows the rain cloud's moods by sending its face to a labelled frame while its own timeline bobs
 * or holds still. construct leaves it awake and bobbing, init sorts out which parts take touches
 * and then greets, and startRain and stopRain switch between the two states.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/Cloud2.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/Trace.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::hedgehog::player {

using com::brimwick::vantor::SoundsAssets;
using flash::display::MovieClip;
using lt::qo::lib::sound::SoundManager;

void Cloud2::construct() {
  MovieClip::construct();
  stopRain();
}

void Cloud2::init() {
  const auto face = cloud.get();
  for (int32_t i = 0; i < numChildren(); ++i) {
    const auto child = flash::as<MovieClip>(getChildAt(i));
    if (!child || child == face) continue;
    child->setMouseEnabled(false);
    child->setMouseChildren(false);
    flash::trace("ol", child, child->name());
  }
  // The loop has just switched this clip off with the others, so it must be switched on after it.
  // Its children stay off, and touches land on the clip itself.
  over->setMouseEnabled(true);
  greetings();
}

void Cloud2::greetings() {
  cloud->gotoAndPlay("greet");
  SoundManager::getInstance()->play(SoundsAssets::SOUND_Debeselis_Pasisveikina);
}

void Cloud2::startRain() {
  cloud->gotoAndStop("sleeping");
  // Holds the bobbing at its first frame until stopRain or goOut plays it again.
  gotoAndStop(1);
}

void Cloud2::stopRain() {
  cloud->gotoAndStop("awake");
  play();
}

void Cloud2::goOut() {
  cloud->gotoAndPlay("farewell");
  play();
}

}  // namespace com::brimwick::vantor::view::minigame::hedgehog::player
