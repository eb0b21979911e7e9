#pragma once
// The state of one run of the runtime: the clock, the timers, the broadcasts, the timelines waiting
// for their children and frame scripts, the report of uncaught errors and work posted from other
// threads. The player owns it and drives it tick by tick; the runtime's API reaches it through
// Runtime::current().

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "flash/Value.h"
#include "flash/events/EventDispatcher.h"

namespace movie {
class Library;
}
namespace player {
class Player;
}

namespace flash {

namespace display {
class DisplayObject;
class LoaderInfo;
class MovieClip;
class Sprite;
class Stage;
}  // namespace display

// The phases of a tick, in order.
enum class Phase : uint8_t {
  Idle,          // between ticks (and before the first): the host's own calls, the document's start
  Input,         // the host's input that arrived since the last tick, in order
  Timers,        // the timers that are due, by due time then scheduling order
  Loads,         // finished loads and other work posted from other threads
  Enter,         // the playing clips advance one frame, then the enterFrame broadcast (not in the first tick)
  Construct,     // the timeline children that arrive are built, then the frameConstructed broadcast
  FrameScripts,  // the frame scripts that wait, parents before children
  ExitFrame,     // the exitFrame broadcast
  Render,        // the renderer draws the stage, when the player has one
};

class Runtime {
 public:
  Runtime(std::shared_ptr<const movie::Library> library, int32_t stageWidth, int32_t stageHeight);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this run; throws when none exists.
  static Runtime& current();
  static Runtime* currentOrNull();

  // Makes the run current while it lives: what runs in it (its ticks, its start) sees its own
  // statics, class registry and services, with other runs of the process side by side.
  class Activation {
   public:
    explicit Activation(Runtime& run);
    ~Activation();
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;

   private:
    Runtime* previous_;
  };

  const movie::Library* library() const { return library_.get(); }
  std::shared_ptr<display::Stage> stage() const { return stage_; }
  std::shared_ptr<display::LoaderInfo> loaderInfo() const { return loaderInfo_; }

  // --- the clock and the tick ---------------------------------------------------------------
  double now() const { return now_; }  // milliseconds since the run began
  void setNow(double ms) { now_ = ms; }
  uint64_t tickNumber() const { return tick_; }
  Phase phase() const { return phase_; }
  // Runs one tick at the current time: timers, loads, enter, construct, frame scripts, exit frame.
  // Input (phase 1) and render (phase 8) are the player's; it passes them in.
  void tick(const std::function<void()>& input, const std::function<void()>& render, bool enterPhase = true);

  // --- errors -------------------------------------------------------------------------------
  // Runs game code the way the runtime calls it: whatever it throws is reported as uncaught and
  // the runtime goes on.
  template <class F>
  void guard(F&& f) noexcept {
    try {
      f();
    } catch (...) { reportCurrentException(); }
  }
  void reportCurrentException() noexcept;
  // Writes the exception being handled to the trace (where no runtime can report it).
  static void traceCurrentException() noexcept;
  // The exception being handled as the runtime's value (an Error, or the thrown value).
  static Value currentExceptionValue();
  // Dispatches an UncaughtErrorEvent with the error on loaderInfo.uncaughtErrorEvents; an error in
  // the handler itself is traced, not reported again.
  void reportUncaught(const Value& error) noexcept;

  // --- timers -------------------------------------------------------------------------------
  // Calls fn after ms milliseconds (never inside this call, even for 0). Ids are never reused. An
  // interval that missed several calls in a stall (a tick more than a frame late) makes one of them
  // and goes on a period from that tick's time.
  uint32_t setTimeout(std::function<void()> fn, double ms);
  uint32_t setInterval(std::function<void()> fn, double ms);
  void clearTimer(uint32_t id);
  bool timerPending(uint32_t id) const;

  // --- work from other threads --------------------------------------------------------------
  // Runs fn on the main thread in the loads phase of a later tick. Safe from any thread.
  void post(std::function<void()> fn);

  // --- broadcasts and timelines -------------------------------------------------------------
  events::Broadcaster& broadcaster() { return broadcaster_; }
  // A clip made in this run joins the advance passes from the one it skips on (0: none).
  void enlistClip(display::MovieClip& clip, uint64_t skippedPass);
  void delistClip(display::MovieClip& clip);
  // The clip was told to play or to stop.
  void clipPlays(display::MovieClip& clip, bool playing);
  // The clip has timeline children to build in the next construct step.
  void needsChildren(display::MovieClip& clip);
  // The clip's frame script waits for the next frame-scripts step.
  void needsScript(display::MovieClip& clip);
  // The small whole-stage frame that follows a goto: pending children built, frameConstructed (unless
  // one is under way), pending frame scripts, exitFrame (also inside an exitFrame listener).
  void miniFrame();
  // Throws the runtime's stack overflow error (#1023) when small frames are nested as deep as a run
  // allows them: a goto calls it before it moves the playhead.
  void checkMiniFrameNesting() const;
  // The advance pass that a clip made now skips (0: none). A clip made by code skips the next pass
  // there is, wherever it is made; one the timeline places skips only the pass of a tick whose enter
  // phase is still to come, or of the next tick when it is made after this tick's frame scripts.
  uint64_t advancePassSkippedBy(bool madeByCode) const;

  // A touch point that is down, at its last position in stage pixels.
  struct TouchPoint {
    double x = 0, y = 0;
  };
  // A sprite following a point. A sprite has at most one drag: starting another replaces it.
  struct Drag {
    std::weak_ptr<display::Sprite> sprite;  // none: no drag
    double offsetX = 0, offsetY = 0;        // from the point to the sprite's position, in the parent's space
    bool bounded = false;
    double left = 0, top = 0, right = 0, bottom = 0;
  };

  // A serial number for each display object, in creation order.
  uint64_t nextSerial() { return ++serial_; }

  // The folder the assets ship in (relative addresses load from here) and the folder the run keeps
  // its data in (shared objects, service logs). An empty data folder means nothing is kept.
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;

  // One T per run, made on first use and destroyed with the run (the latest made goes first),
  // while the run is still current. For the platform's own services: tweens, sound, analytics.
  template <class T>
  T& extension() {
    for (auto& [type, object] : extensions_)
      if (type == typeid(T)) return *static_cast<T*>(object.get());
    auto made = std::make_shared<T>();
    T& result = *made;
    extensions_.emplace_back(typeid(T), std::move(made));
    return result;
  }
  // The run's T if one was made; null otherwise.
  template <class T>
  T* madeExtension() const {
    for (const auto& [type, object] : extensions_)
      if (type == typeid(T)) return static_cast<T*>(object.get());
    return nullptr;
  }

  // Class statics belong to a run, as they would to a process of their own: a class registers its
  // mutable statics once, with the function that gives them their first values, if any
  // (`const bool registered = Runtime::perRun(&C::initialise, C::a, C::b);`). Every run starts them
  // from the values they have outside any run, then calls the initialiser; it keeps its own values
  // while another run is current, and gives them back when it ends, so no static outlives the run's
  // objects.
  template <class... T>
  static bool perRun(void (*initialise)(), T&... statics) {
    return registerStatics(std::make_unique<StaticsOf<T...>>(initialise, statics...));
  }

 private:
  // The input state is the player's to write (its input phase) and the display list's to read: the
  // game asks a display object for the pointer (mouseX, mouseY) and the stage for the touch points.
  friend class player::Player;
  friend class display::DisplayObject;
  friend class display::Sprite;  // its drags
  friend class display::Stage;
  friend struct TestPeer;  // what the tests look through (tests/support/TestPeer.h)
  friend class events::Broadcaster;  // a change of an object's listeners reaches the run that lists it

  // Every run alive, oldest first.
  static std::vector<Runtime*>& liveRuns();

  struct Input {
    // The last position of the primary touch point, in stage pixels.
    double pointerX = 0, pointerY = 0;
    std::map<int32_t, TouchPoint> touchPoints;  // the touch points that are down, by id
    std::map<int32_t, Drag> touchDrags;         // startTouchDrag: each follows its own touch point
    Drag mouseDrag;                             // startDrag: follows the primary point, whatever its id
  };
  Input input_;

  // The callbacks of the timers still to fire, in the order they are due. Nothing is called.
  std::vector<const std::function<void()>*> pendingTimerCallbacks() const;

  // The statics of one class: a copy of their values can be taken and put back.
  struct Statics {
    explicit Statics(void (*init)()) : initialise(init) {}
    virtual ~Statics() = default;
    virtual std::shared_ptr<void> copy() const = 0;
    virtual void put(const std::shared_ptr<void>& values) = 0;
    void (*initialise)();
  };
  template <class... T>
  struct StaticsOf final : Statics {
    explicit StaticsOf(void (*init)(), T&... statics) : Statics(init), live(statics...) {}
    std::shared_ptr<void> copy() const override { return std::make_shared<std::tuple<T...>>(live); }
    void put(const std::shared_ptr<void>& values) override { live = *static_cast<std::tuple<T...>*>(values.get()); }
    std::tuple<T&...> live;
  };
  using StaticValues = std::vector<std::shared_ptr<void>>;  // one copy per registered class
  static std::vector<std::unique_ptr<Statics>>& registeredStatics();
  static StaticValues& outsideStatics();  // their values outside any run, while a run is current
  static bool registerStatics(std::unique_ptr<Statics> statics);
  static StaticValues copyStatics();
  static void putStatics(const StaticValues& values);
  // Makes `next` (or no run) current, keeping the leaving run's statics and putting in the next's.
  static void switchTo(Runtime* next);

  struct Timer {
    uint32_t id;
    double delay;
    bool repeat;
    std::function<void()> fn;
  };
  using TimerKey = std::pair<double, uint64_t>;  // due time, scheduling order

  uint32_t schedule(std::function<void()> fn, double ms, bool repeat);
  void runTimers();
  void runPosted();
  void advanceClips();
  void buildPendingChildren();
  void runPendingScripts();

  std::shared_ptr<const movie::Library> library_;
  std::shared_ptr<display::Stage> stage_;
  std::shared_ptr<display::LoaderInfo> loaderInfo_;
  StaticValues statics_;  // this run's statics while another run is current

  double now_ = 0;
  uint64_t tick_ = 0;
  uint64_t advancePasses_ = 0;  // enter phases run so far
  double lastTickTime_ = 0;     // the clock at the previous tick: time never runs back behind it
  Phase phase_ = Phase::Idle;
  bool enterThisTick_ = false;
  uint64_t serial_ = 0;
  bool reporting_ = false;
  // Small frames under way, one inside another. A goto in every exitFrame listener call nests them
  // without end: it fails with the stack overflow error past this depth.
  int miniFrames_ = 0;
  static constexpr int kMiniFrameNesting = 64;

  std::map<TimerKey, Timer> timers_;
  // 0 ms timeouts set in the timers phase: they wait for the next tick, so they join timers_ when the
  // phase ends and the phase never walks past them.
  std::map<TimerKey, Timer> nextTickTimers_;
  std::unordered_map<uint32_t, TimerKey> timerKeys_;
  uint32_t lastTimerId_ = 0;
  uint64_t timerOrder_ = 0;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;

  events::Broadcaster broadcaster_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> extensions_;
  // What the advance pass reads of every live clip, in creation order, so that it touches only the clips that
  // advance.
  struct ClipState {
    display::MovieClip* clip;  // null where one died
    uint64_t skippedPass;      // the advance pass it sits out
    bool playing;
    // A clip no shared_ptr owned when it was made is looked at every pass (it does not advance until one
    // does); one that was owned stays owned until it dies.
    bool ownerUnsure;
  };
  std::vector<ClipState> clips_;
  size_t deadClips_ = 0;
  struct PendingClip {
    display::MovieClip* address;  // only to ask for its memory ahead; reached through `clip`
    std::weak_ptr<display::MovieClip> clip;
  };
  std::vector<PendingClip> pendingChildren_;
  std::vector<std::weak_ptr<display::MovieClip>> pendingScripts_;
  bool pendingScriptsSorted_ = true;
};

}  // namespace flash
