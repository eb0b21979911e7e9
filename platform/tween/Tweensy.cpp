/*
 * Gathers the loose arguments of a Tweensy call into tween options and launches the tween on the
 * shared engine. The static call goes through the run's default group, so both entry points end in
 * the same code.
 */
#include "tween/Tweensy.h"

#include "flash/Runtime.h"

namespace com::flashdynamix::motion {

namespace {

// The default ease: (p - 1)^5 + 1.
double quinticEaseOut(double p) {
  // At p = 0.5, q is -0.5 and its fifth power -0.03125, which gives 0.96875: most of the change
  // comes early. The ends are exact, 0 at p = 0 and 1 at p = 1.
  const double q = p - 1;
  return q * q * q * q * q + 1;
}

// The group Tweensy::to uses, one per run.
struct DefaultGroup {
  std::shared_ptr<TweensyGroup> group = flash::create<TweensyGroup>();
};

}  // namespace

std::shared_ptr<TweensyTimeline> TweensyGroup::to(flash::Ref<flash::Object> target, EndValues to, double duration,
                                                  Ease ease, double delay, std::function<void()> update,
                                                  std::function<void()> onComplete) {
  // The options left out keep their initializers, so these tweens count in seconds and run once.
  tween::Vars vars{.to = std::move(to),
                   .delay = delay,
                   .ease = ease,
                   .onUpdate = std::move(update),
                   .onComplete = std::move(onComplete)};
  std::shared_ptr<TweensyTimeline> timeline(
      new TweensyTimeline(std::move(target), duration, std::move(vars), &quinticEaseOut));
  TweensyTimeline::launch(timeline);
  return timeline;
}

std::shared_ptr<TweensyTimeline> Tweensy::to(flash::Ref<flash::Object> target, EndValues to, double duration, Ease ease,
                                             double delay, std::function<void()> update,
                                             std::function<void()> onComplete) {
  return flash::Runtime::current().extension<DefaultGroup>().group->to(std::move(target), std::move(to), duration, ease,
                                                                       delay, std::move(update), std::move(onComplete));
}

}  // namespace com::flashdynamix::motion
