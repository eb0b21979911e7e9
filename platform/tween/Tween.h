#pragma once
// The tween engine behind the tweening facades (TweenLite, TweenMax, Tweensy): a tween animates named
// properties of one object from the values they have when it starts to the end values it was given.
// One engine per run advances every tween on each enterFrame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flash/Object.h"
#include "flash/Ref.h"
#include "flash/Value.h"

namespace com::greensock::plugins {
class TweenPlugin;
}

namespace tween {

class Engine;

// Maps the elapsed fraction of a tween (0 to 1) to the fraction of the change to apply.
using Ease = double (*)(double p);

// A tween's end values and options.
struct Vars {
  // (Each member has an initializer, so a designated initializer may leave out any of them.)
  std::vector<std::pair<std::string, flash::Value>> to{};  // end values by property name, in order
  double delay = 0;                                        // seconds (ticks with useFrames) before the tween starts
  Ease ease = nullptr;                                     // null: the facade's default
  bool useFrames = false;                                  // the duration and the delay count ticks
  // TweenMax only. The tween runs `repeat` more times after the first (−1: for ever), each run over the
  // same duration with the same ease; with `yoyo` every other run plays the tween backwards, from the
  // end values to the start values. onComplete comes once the last run ends.
  int repeat = 0;
  bool yoyo = false;
  std::function<void()> onUpdate{};    // after the writes of every tick, the last one included
  std::function<void()> onComplete{};  // once, after the last write (parameters: capture them)
};

// A tween of one target. It keeps the target and its callbacks alive until it ends or is killed (an
// endless one until it is killed or loses all its properties).
class Tween : public flash::Object {
 public:
  ~Tween() override;

  // Stops the tween where it is, during its delay too. It never completes.
  void kill();

  // Every tween of the run that has not ended, in creation order; and what a tween holds until it
  // ends: its target and its callbacks. For a test that looks for what an object left behind.
  static std::vector<std::shared_ptr<Tween>> running();
  const flash::Object* target() const { return target_.get(); }
  const std::function<void()>& onComplete() const { return onComplete_; }
  const std::function<void()>* onUpdate() const { return onUpdate_.get(); }

 protected:
  // Throws the runtime's error 1009 for a null target.
  Tween(flash::Ref<flash::Object> target, double duration, Vars vars, Ease defaultEase);

  // Hands a new tween to the run's engine. A zero-length tween without a delay writes its end values
  // and completes here.
  static void launch(const std::shared_ptr<Tween>& tween);
  // The target's tweens that have not ended, in creation order.
  static std::vector<std::shared_ptr<Tween>> tweensOf(const flash::Object* target);
  // Writes the values of the end of its last run at once and completes (reading the start values
  // first when still in the delay, for the plug-ins); an endless tween writes its end values.
  void complete();

 private:
  friend class Engine;

  enum class State : uint8_t { Waiting, Running, Ended };

  struct Property {
    std::string name;
    flash::Value end;
    double from = 0, to = 0;                                       // what a plain property goes from and to
    std::unique_ptr<com::greensock::plugins::TweenPlugin> plugin;  // set when a plug-in animates it
    bool live = true;  // false once a newer tween of the target took it over, or one of its own outranked it

    // What the property writes of the target, for taking it over.
    std::string_view writes() const;
  };

  // Brings the tween to the engine's time: nothing during the delay, then start, writes, completion.
  void advance(double seconds, uint64_t tick);
  // Reads the start values, then takes the properties over from the target's other tweens.
  void begin();
  // Reads the start values and drops the properties outranked in this tween. A start that throws ends
  // the tween.
  void start();
  // How far into its change the tween is after `elapsed` (0 to 1, before the ease): the runs follow one
  // another, with yoyo every other one backwards; the moment between two runs is the first one's end.
  double position(double elapsed) const;
  // Writes the values at the eased fraction of the change: exactly the start values at 0, exactly the
  // end values at 1.
  void render(flash::Object& target, double ratio);
  // Writes the values of the end of the last run, then completes.
  void finish();
  // Gives up the target and the callbacks.
  void end();
  // Drops the properties that `newer` animates; ends when none is left.
  void yieldTo(const Tween& newer);

  std::shared_ptr<flash::Object> target_;
  std::vector<Property> properties_;
  double duration_;
  double startTime_;  // on the clock the tween counts in: seconds, or ticks with useFrames
  Ease ease_;
  bool useFrames_;
  bool yoyo_;
  int repeat_;            // negative: for ever
  double totalDuration_;  // of all the runs: infinite for ever, 0 for a zero-length tween
  State state_ = State::Waiting;
  uint64_t serial_ = 0;  // its place in the order the engine was handed its tweens (0: never handed over)
  std::shared_ptr<const std::function<void()>> onUpdate_;
  std::function<void()> onComplete_;
};

}  // namespace tween
