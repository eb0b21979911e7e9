#pragma once
// TweenLite: tweens of an object's properties by name, as the game starts them:
//   TweenLite::to(clip, 0.5, {.to = {{"x", 300}, {"alpha", 0}}, .delay = 1, .onComplete = [this] { hide(); }});
// A tween writes nothing during its delay, reads its start values when it starts and takes those
// properties over from the target's other running tweens, writes the eased values on every tick
// through the properties' setters, ends exactly on the end values and then calls onComplete once.
// The default ease is Quad.easeOut.

#include <memory>

#include "flash/Object.h"
#include "flash/Ref.h"
#include "tween/Tween.h"

namespace com::greensock {

using tween::Ease;
using tween::Vars;

class TweenLite : public tween::Tween {
  FLASH_CLASS("com.greensock.TweenLite")

 public:
  // Starts a tween of the target (error 1009 when it is null); a zero-length one without a delay has
  // written its end values and completed when this returns. Repeats are TweenMax's: an ArgumentError
  // for a repeat or a yoyo.
  static std::shared_ptr<TweenLite> to(flash::Ref<flash::Object> target, double duration, Vars vars);
  // Stops every tween of the target where it is, or with `complete` writes their end values and
  // completes them, in the order they were made.
  static void killTweensOf(const flash::Ref<flash::Object>& target, bool complete = false);

 protected:
  TweenLite(flash::Ref<flash::Object> target, double duration, Vars vars);
};

}  // namespace com::greensock
