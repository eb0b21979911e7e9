#pragma once
// Tweensy: the other tweening service the game uses, as it calls it:
//   Tweensy::to(clip, {{"y", 200}}, 0.8, Back::easeOut, 0, nullptr, [this] { landed(); });
// Its tweens run on the same engine and by the same rules as TweenLite's; the default ease is a
// quintic ease-out.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flash/Object.h"
#include "flash/Ref.h"
#include "flash/Value.h"
#include "tween/Tween.h"

namespace com::flashdynamix::motion {

using tween::Ease;
using EndValues = std::vector<std::pair<std::string, flash::Value>>;

// One tween of a group.
class TweensyTimeline : public tween::Tween {
  FLASH_CLASS("com.flashdynamix.motion.TweensyTimeline")

 private:
  friend class TweensyGroup;
  using Tween::launch;
  using Tween::Tween;
};

class TweensyGroup : public flash::Object {
  FLASH_CLASS("com.flashdynamix.motion.TweensyGroup")

 public:
  // Tweens the target's properties to the end values over `duration` seconds after `delay` seconds;
  // `update` runs after the writes of each tick, `onComplete` once at the end.
  std::shared_ptr<TweensyTimeline> to(flash::Ref<flash::Object> target, EndValues to, double duration,
                                      Ease ease = nullptr, double delay = 0, std::function<void()> update = nullptr,
                                      std::function<void()> onComplete = nullptr);
};

class Tweensy {
 public:
  // TweensyGroup::to on the run's default group.
  static std::shared_ptr<TweensyTimeline> to(flash::Ref<flash::Object> target, EndValues to, double duration,
                                             Ease ease = nullptr, double delay = 0,
                                             std::function<void()> update = nullptr,
                                             std::function<void()> onComplete = nullptr);
};

}  // namespace com::flashdynamix::motion
