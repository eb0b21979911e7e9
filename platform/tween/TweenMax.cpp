#include "tween/TweenMax.h"

#include <utility>

#include "tween/VolumePlugin.h"

namespace com::greensock {

std::shared_ptr<TweenMax> TweenMax::to(flash::Ref<flash::Object> target, double duration, Vars vars) {
  // TweenMax animates a sound channel's volume out of the box, in every run.
  plugins::VolumePlugin::activate();
  std::shared_ptr<TweenMax> tween(new TweenMax(std::move(target), duration, std::move(vars)));
  launch(tween);
  return tween;
}

}  // namespace com::greensock
