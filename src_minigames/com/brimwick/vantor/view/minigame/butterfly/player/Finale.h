#pragma once
// What comes after the leaf: the cocoon, the butterfly and the burst of light.

#include "butterfly_minigame_fla/Clips.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

// The cocoon: `kokonas` is its body, holding the animation `ani`; `vejas` an overlay the gameplay
// fades in and out.
class Kokonas : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.Kokonas")

 public:
  Child<MovieClip> kokonas{this, "kokonas"};
  Child<MovieClip> vejas{this, "vejas"};
};

// The butterfly: waits looping from "fly"; from "click" it flies, looping from "repeat".
class Drugelis : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.Drugelis")

 public:
  void construct() override;

  void frame19();
  void frame75();
  void frame83();
  void frame295();

  Child<butterfly_minigame_fla::buterflyMain_140> drg{this, "drg"};
};

// A burst of light that takes itself off its parent when it has played.
class EndLights : public MovieClip {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.EndLights")

 public:
  void construct() override;

  void frame43();

  flash::Ref<flash::display::Sprite> pr;
  flash::Ref<MovieClip> pr1;
};

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
