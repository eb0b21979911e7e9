/*
 * Creates tweens whose fallback ease is a quadratic ease-out, hands them to the engine, and stops
 * or finishes a target's tweens on request.
 */
#include "tween/TweenLite.h"

#include <utility>

#include "flash/errors/Error.h"
#include "tween/Easing.h"

namespace com::greensock {

TweenLite::TweenLite(flash::Ref<flash::Object> target, double duration, Vars vars)
    : Tween(std::move(target), duration, std::move(vars), &easing::Quad::easeOut) {}

std::shared_ptr<TweenLite> TweenLite::to(flash::Ref<flash::Object> target, double duration, Vars vars) {
  if (vars.repeat != 0 || vars.yoyo) throw flash::errors::ArgumentError("TweenLite does not repeat: use TweenMax");
  std::shared_ptr<TweenLite> tween(new TweenLite(std::move(target), duration, std::move(vars)));
  launch(tween);
  return tween;
}

void TweenLite::killTweensOf(const flash::Ref<flash::Object>& target, bool complete) {
  // The list is a separate vector of shared pointers, so each tween stays alive while ending it
  // makes the engine let go of it.
  for (const auto& tween : tweensOf(target.get())) {
    auto* greensock = dynamic_cast<TweenLite*>(tween.get());
    if (!greensock) continue;  // another engine's
    if (complete) {
      greensock->complete();
    } else {
      greensock->kill();
    }
  }
}

}  // namespace com::greensock
