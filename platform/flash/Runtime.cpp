#include "flash/Runtime.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <optional>
#include <utility>

#include "flash/Trace.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Stage.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/system/System.h"
#include "movie/Movie.h"

namespace flash {

namespace {
Runtime* g_current = nullptr;
}  // namespace

std::vector<Runtime*>& Runtime::liveRuns() {
  static std::vector<Runtime*> runs;
  return runs;
}

// --- statics per run ------------------------------------------------------------------------------

std::vector<std::unique_ptr<Runtime::Statics>>& Runtime::registeredStatics() {
  static std::vector<std::unique_ptr<Statics>> statics;
  return statics;
}

Runtime::StaticValues& Runtime::outsideStatics() {
  static StaticValues values;
  return values;
}

bool Runtime::registerStatics(std::unique_ptr<Statics> statics) {
  registeredStatics().push_back(std::move(statics));
  return true;
}

Runtime::StaticValues Runtime::copyStatics() {
  StaticValues values;
  for (const auto& statics : registeredStatics()) values.push_back(statics->copy());
  return values;
}

void Runtime::putStatics(const StaticValues& values) {
  const auto& statics = registeredStatics();
  for (size_t i = 0; i < statics.size() && i < values.size(); ++i) statics[i]->put(values[i]);
}

void Runtime::switchTo(Runtime* next) {
  if (g_current == next) return;
  (g_current ? g_current->statics_ : outsideStatics()) = copyStatics();
  StaticValues& incoming = next ? next->statics_ : outsideStatics();
  putStatics(incoming);
  incoming.clear();  // they are the live values now
  g_current = next;
}

Runtime::Activation::Activation(Runtime& run) : previous_(g_current) { switchTo(&run); }

Runtime::Activation::~Activation() {
  const auto& live = liveRuns();
  if (!previous_ || std::find(live.begin(), live.end(), previous_) != live.end()) switchTo(previous_);
}

// --- the run ----------------------------------------------------------------------------------------

// What the platform tells of the device and the input mode are the run's too.
const bool systemStatics =
    Runtime::perRun(nullptr, system::Capabilities::screenResolutionX, system::Capabilities::screenResolutionY,
                    system::Capabilities::screenDPI, system::Capabilities::os, system::Capabilities::version,
                    ui::Multitouch::inputMode);

Runtime::Runtime(std::shared_ptr<const movie::Library> library, int32_t stageWidth, int32_t stageHeight)
    : library_(std::move(library)) {
  // A new run starts from the statics' values outside any run.
  statics_ = g_current ? outsideStatics() : copyStatics();
  liveRuns().push_back(this);
  switchTo(this);
  for (const auto& statics : registeredStatics())
    if (statics->initialise) statics->initialise();
  loaderInfo_ = create<display::LoaderInfo>();
  stage_ = create<display::Stage>(stageWidth, stageHeight);
  if (library_) {
    stage_->setFrameRate(library_->frameRate());
    loaderInfo_->setFrameRate(library_->frameRate());
  }
}

Runtime::~Runtime() {
  // The run's objects go with the run current.
  Runtime* const wasCurrent = g_current;
  switchTo(this);
  // Timers and posted work hold game objects: let them go while this runtime is still current. A
  // running flash.utils.Timer clears its own timer when it goes, so the timers leave the table first.
  {
    const auto timers = std::exchange(timers_, {});
    const auto nextTickTimers = std::exchange(nextTickTimers_, {});
    timerKeys_.clear();
  }
  posted_.clear();
  while (!extensions_.empty()) extensions_.pop_back();
  // The statics take their values from outside any run again, letting go of the run's objects.
  putStatics(outsideStatics());
  outsideStatics().clear();
  pendingScripts_.clear();
  pendingChildren_.clear();
  stage_.reset();
  // Clips that outlive the run forget it.
  for (const ClipState& c : clips_) {
    if (c.clip) c.clip->runtime_ = nullptr;
  }
  std::erase(liveRuns(), this);
  // Back to the run that was current, else the latest still alive, else none.
  g_current = nullptr;
  Runtime* next = wasCurrent && wasCurrent != this ? wasCurrent : nullptr;
  if (!next && !liveRuns().empty() && wasCurrent == this) next = liveRuns().back();
  switchTo(next);
}

Runtime& Runtime::current() {
  if (!g_current) throw errors::Error("no runtime is running");
  return *g_current;
}

Runtime* Runtime::currentOrNull() { return g_current; }

// --- errors -----------------------------------------------------------------------------------

Value Runtime::currentExceptionValue() {
  try {
    throw;
  } catch (const errors::Error& e) { return Value(e.clone()); } catch (const errors::Thrown& t) {
    return t.value;
  } catch (const std::exception& e) { return Value(std::make_shared<errors::Error>(e.what())); } catch (...) {
    return Value(std::make_shared<errors::Error>("unknown exception"));
  }
}

namespace {
std::string describe(const Value& error) {
  if (auto e = error.as<errors::Error>()) return e->getStackTrace();
  return error.toString();
}
}  // namespace

void Runtime::traceCurrentException() noexcept {
  try {
    trace(describe(currentExceptionValue()));
  } catch (...) {}
}

void Runtime::reportCurrentException() noexcept {
  if (reporting_) {
    traceCurrentException();
    return;
  }
  Value error;
  try {
    error = currentExceptionValue();
  } catch (...) { return; }
  reportUncaught(error);
}

void Runtime::reportUncaught(const Value& error) noexcept {
  try {
    if (reporting_) {
      trace(describe(error));
      return;
    }
    reporting_ = true;
    auto channel = loaderInfo_->uncaughtErrorEvents();
    if (channel->hasEventListener(events::UncaughtErrorEvent::UNCAUGHT_ERROR)) {
      channel->dispatchEvent(
          create<events::UncaughtErrorEvent>(events::UncaughtErrorEvent::UNCAUGHT_ERROR, true, true, error));
    } else {
      trace(describe(error));
    }
    reporting_ = false;
  } catch (...) { reporting_ = false; }
}

// --- the tick ---------------------------------------------------------------------------------

void Runtime::tick(const std::function<void()>& input, const std::function<void()>& render, bool enterPhase) {
  ++tick_;
  enterThisTick_ = enterPhase;
  phase_ = Phase::Input;
  if (input) input();
  phase_ = Phase::Timers;
  runTimers();
  phase_ = Phase::Loads;
  runPosted();
  if (enterPhase) {
    phase_ = Phase::Enter;
    advanceClips();
    broadcaster_.broadcast(events::Event::ENTER_FRAME);
  }
  phase_ = Phase::Construct;
  buildPendingChildren();
  broadcaster_.broadcast(events::Event::FRAME_CONSTRUCTED);
  phase_ = Phase::FrameScripts;
  runPendingScripts();
  phase_ = Phase::ExitFrame;
  broadcaster_.broadcast(events::Event::EXIT_FRAME);
  phase_ = Phase::Render;
  if (render) render();
  phase_ = Phase::Idle;
  lastTickTime_ = now_;
}

void Runtime::miniFrame() {
  ++miniFrames_;
  struct Unnest {
    int& depth;
    ~Unnest() { --depth; }
  } unnest{miniFrames_};
  buildPendingChildren();
  // frameConstructed is not started again from inside itself: a goto in its listener gets the rest of the
  // small frame.
  if (!broadcaster_.running(events::Event::FRAME_CONSTRUCTED)) {
    broadcaster_.broadcast(events::Event::FRAME_CONSTRUCTED);
  }
  runPendingScripts();
  // exitFrame is broadcast even from inside an exitFrame listener: the nested one reaches every listener,
  // the one whose goto led here included, and the outer broadcast goes on once it returns.
  broadcaster_.broadcast(events::Event::EXIT_FRAME);
}

void Runtime::checkMiniFrameNesting() const {
  // A listener that goes to a frame at every exitFrame nests small frames without end, until the script's
  // stack overflows. Here the goto that would go past a fixed depth throws that error instead, before it
  // moves anything; the listener's call reports it and the frames around it unwind as usual.
  if (miniFrames_ >= kMiniFrameNesting) throw errors::stackOverflow();
}

uint64_t Runtime::advancePassSkippedBy(bool madeByCode) const {
  const uint64_t next = advancePasses_ + 1;
  if (madeByCode) return next;
  switch (phase_) {
    case Phase::Input:
    case Phase::Timers:
    case Phase::Loads: return enterThisTick_ ? next : 0;  // the enter phase of this tick is still to come
    case Phase::Enter:
    case Phase::Construct:
    case Phase::FrameScripts: return 0;  // its frame-1 script runs in this tick; it advances in the next
    case Phase::Idle:
    case Phase::ExitFrame:
    case Phase::Render: return tick_ > 0 ? next : 0;  // before the first tick: that one has no enter phase anyway
  }
  return 0;
}

// --- timers -----------------------------------------------------------------------------------

uint32_t Runtime::schedule(std::function<void()> fn, double ms, bool repeat) {
  if (!(ms >= 0)) ms = 0;
  const uint32_t id = ++lastTimerId_;
  if (repeat) ms = std::max(ms, 1.0);
  const TimerKey key{now_ + ms, ++timerOrder_};
  (phase_ == Phase::Timers && ms <= 0 ? nextTickTimers_ : timers_).emplace(key, Timer{id, ms, repeat, std::move(fn)});
  timerKeys_.emplace(id, key);
  return id;
}

uint32_t Runtime::setTimeout(std::function<void()> fn, double ms) { return schedule(std::move(fn), ms, false); }
uint32_t Runtime::setInterval(std::function<void()> fn, double ms) { return schedule(std::move(fn), ms, true); }

void Runtime::clearTimer(uint32_t id) {
  auto it = timerKeys_.find(id);
  if (it == timerKeys_.end()) return;
  // The callback goes last: letting it go may end an object that clears a timer in turn.
  auto cleared = timers_.extract(it->second);
  if (!cleared) cleared = nextTickTimers_.extract(it->second);
  timerKeys_.erase(it);
}

bool Runtime::timerPending(uint32_t id) const { return timerKeys_.count(id) != 0; }

void Runtime::runTimers() {
  // Each callback runs at its own due time (never behind the previous tick's clock), so a delay set
  // from it counts from then and chains keep their rhythm. Timers that a callback sets and that fall
  // due within this tick run in it too, in due order; a 0 ms one waits for a later tick (in
  // nextTickTimers_ until the phase ends), so a chain of them cannot hold the tick for ever. A callback
  // sets only timers due at or after its own, so the next to run is always the first in the table.
  //
  // After a stall, though (this tick comes more than a frame late), an interval that missed several
  // calls makes one of them and counts its next period from now: making them all would stall this
  // tick in turn, the more the shorter the interval.
  const double tickTime = now_;
  const double frameRate = stage_->frameRate();
  const bool stalled = frameRate > 0 && tickTime - lastTickTime_ > 2 * 1000.0 / frameRate;
  while (!timers_.empty() && timers_.begin()->first.first <= tickTime) {
    auto node = timers_.extract(timers_.begin());
    const TimerKey key = node.key();
    Timer& timer = node.mapped();
    timerKeys_.erase(timer.id);
    if (timer.repeat) {
      // An interval keeps its id; its next call is due one interval after this one was.
      double due = key.first + timer.delay;
      if (stalled && due <= tickTime) due = tickTime + timer.delay;
      const TimerKey next{due, ++timerOrder_};
      timers_.emplace(next, Timer{timer.id, timer.delay, true, timer.fn});
      timerKeys_.emplace(timer.id, next);
    }
    now_ = std::max(key.first, lastTickTime_);
    guard(timer.fn);
  }
  timers_.merge(nextTickTimers_);
  now_ = tickTime;
}

// --- posted work ------------------------------------------------------------------------------

void Runtime::post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Runtime::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  for (auto& fn : work) guard(fn);
}

// --- clips ------------------------------------------------------------------------------------

void Runtime::enlistClip(display::MovieClip& clip, uint64_t skippedPass) {
  clip.runtime_ = this;
  clip.runtimeSlot_ = clips_.size();
  clips_.push_back({&clip, skippedPass, clip.advancing(), clip.weak_from_this().expired()});
}

void Runtime::delistClip(display::MovieClip& clip) {
  if (clip.runtimeSlot_ < clips_.size() && clips_[clip.runtimeSlot_].clip == &clip) {
    clips_[clip.runtimeSlot_].clip = nullptr;
    clip.runtime_ = nullptr;
    ++deadClips_;
  }
}

void Runtime::clipPlays(display::MovieClip& clip, bool playing) {
  if (clip.runtimeSlot_ < clips_.size() && clips_[clip.runtimeSlot_].clip == &clip)
    clips_[clip.runtimeSlot_].playing = playing;
}

void Runtime::advanceClips() {
  if (deadClips_ > 64 && deadClips_ * 2 > clips_.size()) {
    std::erase_if(clips_, [](const ClipState& c) { return !c.clip; });
    for (size_t i = 0; i < clips_.size(); ++i) clips_[i].clip->runtimeSlot_ = i;
    deadClips_ = 0;
  }
  const uint64_t pass = ++advancePasses_;
  auto advances = [pass](const ClipState& c) { return c.clip && c.playing && c.skippedPass != pass; };
  // The memory of the clips a few places ahead is asked for in three steps (the clip, its slots, its
  // children), each step reading what the one before brought in, so the loop does not wait on memory.
  constexpr size_t kAhead = 8;
  // Clips made while advancing wait for the next tick.
  const size_t count = clips_.size();
  for (size_t i = 0; i < count; ++i) {
    for (int stage = 0; stage < 3; ++stage) {
      const size_t ahead = i + (3 - stage) * kAhead;
      if (ahead < count && advances(clips_[ahead])) clips_[ahead].clip->prefetchForAdvance(stage);
    }
    if (!advances(clips_[i])) continue;
    display::MovieClip* clip = clips_[i].clip;
    if (clips_[i].ownerUnsure && clip->weak_from_this().expired()) continue;
    guard([clip] { clip->advance(); });
  }
}

void Runtime::needsChildren(display::MovieClip& clip) {
  auto weak = clip.weak_from_this();
  if (weak.expired()) return;
  pendingChildren_.push_back({&clip, std::static_pointer_cast<display::MovieClip>(weak.lock())});
}

void Runtime::buildPendingChildren() {
  // As in advanceClips, the memory of the clips a few places ahead is asked for in steps.
  constexpr size_t kAhead = 8;
  while (!pendingChildren_.empty()) {
    std::vector<PendingClip> batch;
    batch.swap(pendingChildren_);
    for (size_t i = 0; i < batch.size(); ++i) {
      for (int stage = 0; stage < 2; ++stage) {
        const size_t ahead = i + (2 - stage) * kAhead;
        if (ahead < batch.size() && !batch[ahead].clip.expired()) batch[ahead].address->prefetchForBuild(stage);
      }
      if (auto clip = batch[i].clip.lock(); clip && clip->childrenPending()) clip->buildChildren();
    }
  }
}

void Runtime::needsScript(display::MovieClip& clip) {
  auto weak = clip.weak_from_this();
  if (weak.expired()) return;
  pendingScripts_.push_back(std::static_pointer_cast<display::MovieClip>(weak.lock()));
  pendingScriptsSorted_ = false;
}

namespace {

// Where objects stand: an object's key is its root's serial, then its index in each parent from the root
// down, so parents sort before their children, and children in depth order. The keys are written end to
// end into one list of digits. The index among a long list of siblings is read from a table of the whole
// list, made once, so a container of thousands of waiting clips costs one pass over its children rather
// than one search per child.
class TreeKeys {
 public:
  struct Key {
    uint32_t begin, size;  // its digits
  };

  Key add(const display::DisplayObject& object) {
    const auto begin = static_cast<uint32_t>(digits_.size());
    const display::DisplayObject* o = &object;
    while (const display::DisplayObjectContainer* parent = o->parentRaw()) {
      digits_.push_back(indexIn(*parent, *o));
      o = parent;
    }
    digits_.push_back(o->serial());
    std::reverse(digits_.begin() + begin, digits_.end());
    return {begin, static_cast<uint32_t>(digits_.size() - begin)};
  }

  bool less(Key a, Key b) const {
    const uint64_t* x = digits_.data();
    return std::lexicographical_compare(x + a.begin, x + a.begin + a.size, x + b.begin, x + b.begin + b.size);
  }

 private:
  static constexpr size_t kSearchedUpTo = 32;  // shorter lists of siblings are searched

  // The children of one parent by address, in a table of open addressing (twice their number, a power of 2).
  struct Table {
    explicit Table(const display::ChildList& children)
        : mask(std::bit_ceil(2 * children.size()) - 1), slots(mask + 1) {
      for (size_t i = 0; i < children.size(); ++i) {
        size_t at = hash(children[i].get());
        while (slots[at].first) at = (at + 1) & mask;
        slots[at] = {children[i].get(), i};
      }
    }
    size_t hash(const void* p) const {
      return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9e3779b97f4a7c15ull >> 20) & mask;
    }
    std::optional<uint64_t> find(const display::DisplayObject* child) const {
      for (size_t at = hash(child); slots[at].first; at = (at + 1) & mask) {
        if (slots[at].first == child) return slots[at].second;
      }
      return std::nullopt;
    }
    size_t mask;
    std::vector<std::pair<const display::DisplayObject*, uint64_t>> slots;
  };

  uint64_t indexIn(const display::DisplayObjectContainer& parent, const display::DisplayObject& child) {
    const auto& siblings = parent.children();
    if (siblings.size() <= kSearchedUpTo) {
      auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &child; });
      return static_cast<uint64_t>(it - siblings.begin());
    }
    auto [table, made] = tables_.try_emplace(&parent);
    if (made) table->second = std::make_unique<Table>(siblings);
    return table->second->find(&child).value_or(siblings.size());
  }

  std::vector<uint64_t> digits_;
  std::unordered_map<const display::DisplayObjectContainer*, std::unique_ptr<Table>> tables_;
};

}  // namespace

void Runtime::runPendingScripts() {
  while (!pendingScripts_.empty()) {
    if (!pendingScriptsSorted_) {
      // Kept in reverse order, so the next to run is at the back.
      TreeKeys keys;
      std::vector<std::pair<TreeKeys::Key, std::shared_ptr<display::MovieClip>>> keyed;
      keyed.reserve(pendingScripts_.size());
      for (auto& weak : pendingScripts_) {
        if (auto clip = weak.lock(); clip && clip->scriptPending())
          keyed.emplace_back(keys.add(*clip), std::move(clip));
      }
      std::stable_sort(keyed.begin(), keyed.end(),
                       [&](const auto& a, const auto& b) { return keys.less(b.first, a.first); });
      pendingScripts_.clear();
      for (auto& [key, clip] : keyed) pendingScripts_.push_back(clip);
      pendingScriptsSorted_ = true;
      if (pendingScripts_.empty()) break;
    }
    auto clip = pendingScripts_.back().lock();
    pendingScripts_.pop_back();
    if (clip && clip->scriptPending()) clip->runScript();
  }
}

}  // namespace flash
