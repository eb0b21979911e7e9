#include "tween/TweenMax.h"

#include <utility>

namespace com::greensock {

std::shared_ptr<TweenMax> TweenMax::to(flash::Ref<flash::Object> target, double duration, Vars vars) {
  std::shared_ptr<TweenMax> tween(new TweenMax(std::move(target), duration, std::move(vars)));
  launch(tween);
  return tween;
}

}  // namespace com::greensock
