#pragma once
// TweenMax: TweenLite as the game's TweenMax calls reach it (same tweens, same default ease).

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
