#pragma once
// TweenMax: TweenLite as the game's TweenMax calls reach it (same tweens, same default ease), and
// tweens that repeat, such as a pulse that grows and shrinks until it is killed:
//   TweenMax::to(clip, 0.3, {.to = {{"scaleX", 1.2}, {"scaleY", 1.2}}, .delay = 0.5, .repeat = -1, .yoyo = true});

#include <memory>

#include "tween/TweenLite.h"

namespace com::greensock {

class TweenMax : public TweenLite {
  FLASH_CLASS("com.greensock.TweenMax")

 public:
  static std::shared_ptr<TweenMax> to(flash::Ref<flash::Object> target, double duration, Vars vars);

 protected:
  using TweenLite::TweenLite;
};

}  // namespace com::greensock
