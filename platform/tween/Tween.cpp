#include "tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "flash/Pool.h"
#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "tween/TweenPlugin.h"

namespace tween {

// The tweens of one run, in creation order, advanced from an enterFrame listener made with the first. They are
// also indexed by target, each target's in creation order, so that a start or a kill looks only at its target's;
// and each target's running tweens by what they write, so that a start looks only at the tweens it takes over.
class Engine {
 public:
  Engine() : ticker_(flash::create<flash::events::EventDispatcher>()) {
    ticker_->addEventListener(flash::events::Event::ENTER_FRAME, [this](flash::events::Event&) { update(); });
  }

  // The run ends: its tweens let go of their targets and callbacks, so that a target holding its own
  // tween (a scroll left running) does not keep the two alive together.
  ~Engine() {
    for (const auto& [tween, target] : tweens_) tween->end();
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current() { return flash::Runtime::current().extension<Engine>(); }

  void add(std::shared_ptr<Tween> tween) {
    const flash::Object* target = tween->target_.get();
    tween->serial_ = ++made_;
    byTarget_[target].tweens.push_back(tween);
    tweens_.push_back({std::move(tween), target});
  }

  std::vector<std::shared_ptr<Tween>> tweensOf(const flash::Object* target) const {
    std::vector<std::shared_ptr<Tween>> found;
    const auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return found;
    for (const auto& tween : it->second.tweens)
      if (tween->state_ != Tween::State::Ended) found.push_back(tween);
    return found;
  }

  std::vector<std::shared_ptr<Tween>> running() const {
    std::vector<std::shared_ptr<Tween>> found;
    for (const Entry& entry : tweens_)
      if (entry.tween->state_ != Tween::State::Ended) found.push_back(entry.tween);
    return found;
  }

  // The starting tween takes its properties over from the other running tweens of its target, in their
  // creation order; a running tween that animates nothing has nothing left and ends. (A tween that has not
  // ended holds its target, so the address names that one object.)
  //
  // Of the running tweens of a target, only the one that started last with a property writing a thing may
  // still write it: each start takes what it writes from all the others. So those are the tweens to look at.
  void takeOver(Tween& starting) {
    const auto it = byTarget_.find(starting.target_.get());
    if (it == byTarget_.end()) return;
    Targeted& targeted = it->second;
    std::vector<Tween*> yielding;  // (its own: letting go of a tween's callbacks may start another tween)
    auto consider = [&](Tween* tween) {
      if (tween != &starting && tween->state_ == Tween::State::Running) yielding.push_back(tween);
    };
    for (const Tween::Property& p : starting.properties_) {
      if (const Writer* writer = targeted.writerOf(p.writes())) consider(writer->second);
    }
    for (Tween* tween : targeted.bare) consider(tween);
    targeted.bare.clear();
    std::sort(yielding.begin(), yielding.end(), [](const Tween* a, const Tween* b) { return a->serial_ < b->serial_; });
    yielding.erase(std::unique(yielding.begin(), yielding.end()), yielding.end());
    for (Tween* tween : yielding) tween->yieldTo(starting);
    if (starting.serial_ == 0 || starting.state_ != Tween::State::Running) return;  // not the engine's to advance
    targeted.writers.reserve(targeted.writers.size() + starting.properties_.size());
    for (const Tween::Property& p : starting.properties_) {
      const std::string_view what = p.writes();
      if (Writer* writer = targeted.writerOf(what)) {
        *writer = {what, &starting};  // (the text too: the one it had may go with the tween it named)
      } else {
        targeted.writers.emplace_back(what, &starting);
      }
    }
    if (starting.properties_.empty()) targeted.bare.push_back(&starting);
  }

 private:
  // A tween and the target it was indexed under (an ended tween has let go of its target).
  struct Entry {
    std::shared_ptr<Tween> tween;
    const flash::Object* target;
  };

  using Writer = std::pair<std::string_view, Tween*>;

  // The tweens of one target.
  struct Targeted {
    std::vector<std::shared_ptr<Tween>> tweens;  // in creation order
    // What a property writes (its name, or what its plug-in writes; the text is the writer's, which is
    // forgotten before the writer goes) and the tween that started last with it. A target's tweens write a
    // handful of things, so a short list serves.
    std::vector<Writer, flash::PoolAllocator<Writer>> writers;
    std::vector<Tween*> bare;  // started tweens that animate nothing, in creation order

    Writer* writerOf(std::string_view what) {
      for (Writer& writer : writers)
        if (writer.first == what) return &writer;
      return nullptr;
    }
  };

  // Every tween that existed when the tick's update began advances once; a tween's error is reported
  // and the others still advance. Tweens only leave the list and the index here, so the ones being walked
  // stay put.
  void update() {
    flash::Runtime& runtime = flash::Runtime::current();
    const double seconds = runtime.now() / 1000;
    const uint64_t tick = runtime.tickNumber();
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      Tween* tween = tweens_[i].tween.get();
      if (tween->state_ != Tween::State::Ended) runtime.guard([&] { tween->advance(seconds, tick); });
    }
    std::erase_if(tweens_, [this](const Entry& entry) {
      if (entry.tween->state_ != Tween::State::Ended) return false;
      endedTargets_.push_back(entry.target);
      return true;
    });
    if (endedTargets_.empty()) return;
    // Each target once, however many of its tweens ended.
    std::sort(endedTargets_.begin(), endedTargets_.end(), std::less<>());
    endedTargets_.erase(std::unique(endedTargets_.begin(), endedTargets_.end()), endedTargets_.end());
    const auto ended = [](const Tween* tween) { return tween->state_ == Tween::State::Ended; };
    for (const flash::Object* target : endedTargets_) {
      const auto it = byTarget_.find(target);
      if (it == byTarget_.end()) continue;
      Targeted& targeted = it->second;
      // (The writers first: the list of tweens may hold the last reference to an ended one.)
      std::erase_if(targeted.writers, [&](const auto& writer) { return ended(writer.second); });
      std::erase_if(targeted.bare, ended);
      std::erase_if(targeted.tweens, [&](const auto& tween) { return ended(tween.get()); });
      if (targeted.tweens.empty()) byTarget_.erase(it);
    }
    endedTargets_.clear();
  }

  std::vector<Entry> tweens_;
  std::unordered_map<const flash::Object*, Targeted, std::hash<const flash::Object*>, std::equal_to<>,
                     flash::PoolAllocator<std::pair<const flash::Object* const, Targeted>>>
      byTarget_;
  std::vector<const flash::Object*> endedTargets_;  // the targets of the tweens one update cleared away
  uint64_t made_ = 0;                               // tweens handed to the engine so far
  std::shared_ptr<flash::events::EventDispatcher> ticker_;
};

namespace {

// Now, on the clock a tween counts in.
double clock(bool frames) {
  const flash::Runtime& runtime = flash::Runtime::current();
  return frames ? static_cast<double>(runtime.tickNumber()) : runtime.now() / 1000;
}

}  // namespace

Tween::Tween(flash::Ref<flash::Object> target, double duration, Vars vars, Ease defaultEase)
    : target_(target.shared()),
      duration_(std::max(duration, 0.0)),
      startTime_(clock(vars.useFrames) + vars.delay),
      ease_(vars.ease ? vars.ease : defaultEase),
      useFrames_(vars.useFrames),
      yoyo_(vars.yoyo),
      repeat_(vars.repeat),
      totalDuration_(duration_ == 0 ? 0
                     : repeat_ < 0  ? std::numeric_limits<double>::infinity()
                                    : duration_ * (static_cast<double>(repeat_) + 1)),
      onComplete_(std::move(vars.onComplete)) {
  if (!target_) throw flash::errors::nullReference();
  properties_.reserve(vars.to.size());
  for (auto& [name, end] : vars.to) {
    Property& p = properties_.emplace_back();
    p.name = std::move(name);
    p.end = std::move(end);
  }
  if (vars.onUpdate) onUpdate_ = std::make_shared<const std::function<void()>>(std::move(vars.onUpdate));
}

Tween::~Tween() = default;

void Tween::launch(const std::shared_ptr<Tween>& tween) {
  if (tween->duration_ == 0 && tween->startTime_ <= clock(tween->useFrames_)) {
    tween->begin();
    tween->complete();
  } else {
    Engine::current().add(tween);
  }
}

std::vector<std::shared_ptr<Tween>> Tween::tweensOf(const flash::Object* target) {
  return Engine::current().tweensOf(target);
}

std::vector<std::shared_ptr<Tween>> Tween::running() {
  const Engine* engine = flash::Runtime::current().madeExtension<Engine>();
  return engine ? engine->running() : std::vector<std::shared_ptr<Tween>>{};
}

void Tween::kill() {
  if (state_ != State::Ended) end();
}

void Tween::complete() {
  if (state_ == State::Waiting) start();
  if (state_ != State::Ended) finish();
}

void Tween::advance(double seconds, uint64_t tick) {
  const double elapsed = (useFrames_ ? static_cast<double>(tick) : seconds) - startTime_;
  if (elapsed < 0) return;  // still in the delay
  if (state_ == State::Waiting) {
    begin();
    if (state_ == State::Ended) return;  // a getter or a plug-in killed it
  }
  if (elapsed >= totalDuration_) return finish();
  const std::shared_ptr<flash::Object> target = target_;  // a setter may end the tween
  render(*target, ease_(position(elapsed)));
  if (onUpdate_ && state_ != State::Ended) {
    const auto onUpdate = onUpdate_;
    (*onUpdate)();
  }
}

void Tween::begin() {
  start();
  if (state_ != State::Ended) Engine::current().takeOver(*this);
}

void Tween::start() {
  const std::shared_ptr<flash::Object> target = target_;  // a getter may end the tween
  try {
    for (Property& p : properties_) {
      p.plugin = com::greensock::plugins::TweenPlugin::make(p.name);
      if (p.plugin && !p.plugin->init(*target, p.end)) p.plugin.reset();
      if (!p.plugin) {
        p.from = target->getProperty(p.name).toNumber();
        p.to = p.end.toNumber();
      }
    }
  } catch (...) {
    end();  // not left to fail again on every tick
    throw;
  }
  for (Property& p : properties_) {
    if (!p.plugin) continue;
    const auto [what, precedence] = p.plugin->writes();
    if (what.empty()) continue;
    if (std::any_of(properties_.begin(), properties_.end(), [&](const Property& q) {
          return q.plugin && q.writes() == what && q.plugin->writes().precedence > precedence;
        })) {
      p.live = false;  // outranked in its own tween
    }
  }
  if (state_ == State::Waiting) state_ = State::Running;
}

double Tween::position(double elapsed) const {
  const double runs = elapsed / duration_;
  if (runs < 1) return runs;  // the first run, the only one of most tweens
  double run = std::floor(runs);
  double p = runs - run;
  if (p == 0 && run > 0) {  // the moment a run ends is its end, not the next one's start
    --run;
    p = 1;
  }
  return yoyo_ && std::fmod(run, 2) == 1 ? 1 - p : p;
}

void Tween::render(flash::Object& target, double ratio) {
  for (Property& p : properties_) {
    if (state_ == State::Ended) return;
    if (!p.live) continue;
    if (p.plugin) {
      p.plugin->set(target, ratio);
    } else {
      target.setProperty(p.name, ratio == 1 ? p.to : p.from + (p.to - p.from) * ratio);
    }
  }
}

void Tween::finish() {
  const std::shared_ptr<flash::Object> target = target_;  // alive until onComplete returns
  // A yoyo repeated an odd number of times ends its last run back on the start values.
  render(*target, yoyo_ && repeat_ > 0 && repeat_ % 2 == 1 ? 0 : 1);
  if (state_ == State::Ended) return;
  if (const auto onUpdate = onUpdate_) (*onUpdate)();
  if (state_ == State::Ended) return;
  std::function<void()> onComplete = std::move(onComplete_);
  end();
  if (onComplete) onComplete();
}

void Tween::end() {
  state_ = State::Ended;
  target_.reset();
  onUpdate_.reset();
  onComplete_ = nullptr;
}

void Tween::yieldTo(const Tween& newer) {
  bool anyLeft = false;
  for (Property& p : properties_) {
    if (p.live) {
      p.live = std::none_of(newer.properties_.begin(), newer.properties_.end(),
                            [&](const Property& q) { return q.writes() == p.writes(); });
    }
    anyLeft |= p.live;
  }
  if (!anyLeft) end();
}

std::string_view Tween::Property::writes() const {
  if (plugin) {
    const std::string_view what = plugin->writes().what;
    if (!what.empty()) return what;
  }
  return name;
}

}  // namespace tween
