/*
 * Gives the butterfly and the light burst their timeline behaviour through frame scripts. Script
 * indexes count from zero, so index 18 runs at frame 19. Frame 75 turns the butterfly back to its
 * waiting loop, so the later frames are reached only by a jump past it, as Kirmele does with
 * "click".
 */
#include "com/brimwick/vantor/view/minigame/butterfly/player/Finale.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

using lt::qo::lib::sound::SoundManager;

void Drugelis::construct() {
  MovieClip::construct();
  addFrameScript(18, &Drugelis::frame19);
  addFrameScript(74, &Drugelis::frame75);
  addFrameScript(82, &Drugelis::frame83);
  addFrameScript(294, &Drugelis::frame295);
}

void Drugelis::frame19() { SoundManager::getInstance()->play("Drugelis_Plasnoja"); }

void Drugelis::frame75() { gotoAndPlay("fly"); }

void Drugelis::frame83() {
  if (drg) drg->gotoAndPlay("fly");
}

void Drugelis::frame295() { gotoAndPlay("repeat"); }

void EndLights::construct() {
  MovieClip::construct();
  // Only a light: a press goes through it to whatever lies beneath, the butterfly first of all.
  setMouseEnabled(false);
  setMouseChildren(false);
  addFrameScript(42, &EndLights::frame43);
}

void EndLights::frame43() {
  pr = flash::as<flash::display::Sprite>(parent());
  if (pr) pr->removeChild(self<EndLights>());
  // The removal above clears the parent, so this second lookup then gives null and is skipped.
  pr1 = flash::as<MovieClip>(parent());
  if (pr1) pr1->removeChild(self<EndLights>());
}

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
