// Benchmarks of the platform core: the frame loop over a large display list, event dispatch, putting a
// deep chain on the stage and taking it off, shape hit tests and the memory each display object costs.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "flash/Object.h"
#include "flash/Pool.h"
#include "flash/XML.h"
#include "flash/errors/Error.h"
#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "movie/Movie.h"
#include "player/Player.h"

// --- heap accounting ---------------------------------------------------------------------------------
// Every allocation of the program goes through these; while counting, the live heap bytes (as malloc
// hands them out) are tracked. The nothrow forms of the standard library call these.

namespace {

bool g_counting = false;
int64_t g_liveBytes = 0;

void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  void* p = alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  if (g_counting) g_liveBytes += static_cast<int64_t>(malloc_usable_size(p));
  return p;
}

void release(void* p) {
  if (!p) return;
  if (g_counting) g_liveBytes -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace {

using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::display::Sprite;
using flash::events::Event;

// A 100-point star (spikes at radius 100, notches at 60) for the shape hit test.
std::string starPoints() {
  std::string points;
  for (int k = 0; k < 100; ++k) {
    const double radius = k % 2 == 0 ? 100 : 60;
    const double angle = 2 * std::numbers::pi * k / 100;
    points +=
        (k ? ", " : "") + std::to_string(radius * std::cos(angle)) + ", " + std::to_string(radius * std::sin(angle));
  }
  return points;
}

const std::shared_ptr<movie::Library>& library() {
  static const std::shared_ptr<movie::Library> lib = movie::Library::loadTexts({{"bench.json", R"({
    "symbols": [
      { "class": "bench.Dot", "base": "Shape",
        "shapes": [ { "type": "rect", "x": -5, "y": -5, "w": 10, "h": 10, "fill": "#f80" } ] },
      { "class": "bench.Clip", "frames": 24,
        "shapes": [ { "type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 20, "fill": "#08f" } ],
        "children": [
          { "name": "mover", "symbol": "bench.Dot",
            "keys": [ { "frame": 1, "x": -20 }, { "frame": 24, "x": 20, "rotation": 90 } ] },
          { "name": "blinker", "symbol": "bench.Dot", "frames": [5, 20], "keys": [ { "frame": 5, "y": 12 } ] } ] },
      { "class": "bench.Small", "frames": 10,
        "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 30, "h": 30, "fill": "#0a0" } ] },
      { "class": "bench.Star", "base": "Shape",
        "shapes": [ { "type": "polygon", "fill": "#ff0", "points": [)" + starPoints() + R"(] } ] }
    ] })"}});
  return lib;
}

const movie::Symbol& symbol(const char* name) { return *library()->symbol(name); }

player::Player makePlayer() { return player::Player(library(), {.width = 1212, .height = 767}); }

// A sprite whose enterFrame listener does what a game's simplest one does: update a field.
class Ticker : public Sprite {
  FLASH_CLASS("bench.Ticker")

 public:
  void construct() override {
    Sprite::construct();
    addEventListener(Event::ENTER_FRAME, this, &Ticker::onEnterFrame);
  }
  void onEnterFrame(Event&) { ++frames; }
  int64_t frames = 0;
};

// The large scene: `count` objects in layers of 10 groups of 100, half playing clips with a moving child
// and one that comes and goes, a quarter sprites listening for enterFrame, a quarter plain shapes.
struct LargeScene {
  std::shared_ptr<MovieClip> someClip;
  std::shared_ptr<Ticker> someTicker;
  int objects = 0;
};

LargeScene buildLargeScene(player::Player& player, int count) {
  LargeScene scene;
  int& index = scene.objects;
  for (int layer = 0; index < count; ++layer) {
    auto layerSprite = flash::create<Sprite>();
    player.stage().addChild(layerSprite);
    for (int group = 0; group < 10 && index < count; ++group) {
      auto groupSprite = flash::create<Sprite>();
      groupSprite->setX(group * 100);
      layerSprite->addChild(groupSprite);
      for (int i = 0; i < 100 && index < count; ++i, ++index) {
        std::shared_ptr<DisplayObject> object;
        switch (index % 4) {
          case 0:
          case 1: {
            auto clip = std::static_pointer_cast<MovieClip>(flash::display::instantiate(symbol("bench.Clip")));
            clip->gotoAndPlay(1 + index % 24);  // spread the clips over their timeline
            scene.someClip = clip;
            object = clip;
            break;
          }
          case 2: object = scene.someTicker = flash::create<Ticker>(); break;
          case 3: object = flash::display::instantiate(symbol("bench.Dot")); break;
        }
        object->setX(i * 7);
        object->setY(layer * 70);
        groupSprite->addChild(object);
      }
    }
  }
  return scene;
}

// One tick of the large scene of the argument's number of objects. The per-object cost should not grow
// with the stage.
void BM_TickLargeDisplayList(benchmark::State& state) {
  player::Player player = makePlayer();
  const LargeScene scene = buildLargeScene(player, static_cast<int>(state.range(0)));
  const auto& someClip = scene.someClip;
  const auto& someTicker = scene.someTicker;
  const int index = scene.objects;
  player.run(48);  // settle: every clip has been through its whole timeline
  const int32_t frameBefore = someClip->currentFrame();
  const int64_t framesBefore = someTicker->frames;

  for (auto _ : state) player.tick();

  if (someClip->currentFrame() != (frameBefore - 1 + static_cast<int64_t>(state.iterations())) % 24 + 1) {
    state.SkipWithError("clips did not advance one frame per tick");
  }
  if (someTicker->frames - framesBefore != static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("enterFrame listeners missed ticks");
  }
  state.counters["objects"] = index;
  // The CPU time of a tick per object (shown in seconds with a prefix: "58ns").
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(index) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickLargeDisplayList)->Arg(10'000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// 10,000 playing clips whose every frame has a script, in one container or in groups of 100: one tick, in
// which each clip's script waits for the frame-scripts step and they run in display-list order. Where the
// clips sit should not change the cost much.
enum class Layout { OneContainer, Groups };

void BM_TickFrameScripts(benchmark::State& state, Layout layout) {
  constexpr int count = 10'000;
  player::Player player = makePlayer();
  int64_t calls = 0;
  std::shared_ptr<Sprite> group;
  for (int index = 0; index < count; ++index) {
    if (!group || (layout == Layout::Groups && group->numChildren() == 100)) {
      group = flash::create<Sprite>();
      player.stage().addChild(group);
    }
    auto clip = std::static_pointer_cast<MovieClip>(flash::display::instantiate(symbol("bench.Small")));
    for (int frame = 0; frame < clip->totalFrames(); ++frame) clip->addFrameScript(frame, [&calls] { ++calls; });
    clip->setX(index % 100 * 10);
    group->addChild(clip);
  }
  player.run(2);
  const int64_t callsBefore = calls;

  for (auto _ : state) player.tick();

  if (calls - callsBefore != count * static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("frame scripts missed ticks");
  }
}
BENCHMARK_CAPTURE(BM_TickFrameScripts, OneContainer, Layout::OneContainer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TickFrameScripts, Groups, Layout::Groups)->Unit(benchmark::kMillisecond);

// A node of the dispatch path with three listeners of its own.
class Node : public Sprite {
  FLASH_CLASS("bench.Node")

 public:
  void construct() override {
    Sprite::construct();
    addEventListener(type, this, &Node::first);
    addEventListener(type, this, &Node::second);
    addEventListener(type, this, &Node::third);
  }
  void first(Event&) { ++calls; }
  void second(Event&) { ++calls; }
  void third(Event&) { ++calls; }
  static constexpr const char* type = "benchEvent";
  int64_t calls = 0;
};

// One bubbling event dispatched at the innermost of ten nested sprites: target and nine ancestors,
// three method listeners each.
void BM_BubblingDispatch(benchmark::State& state) {
  player::Player player = makePlayer();
  std::vector<std::shared_ptr<Node>> path{flash::create<Node>()};
  player.stage().addChild(path.back());
  while (path.size() < 10)
    path.push_back(std::static_pointer_cast<Node>(path.back()->addChild(flash::create<Node>()).shared()));

  for (auto _ : state) path.back()->dispatchEvent(flash::create<Event>(Node::type, true));

  if (path.front()->calls != 3 * static_cast<int64_t>(state.iterations())) state.SkipWithError("listeners missed");
}
BENCHMARK(BM_BubblingDispatch)->Unit(benchmark::kMicrosecond);

// A chain of 10,000 sprites, each the only child of the one before, whose last one listens for being
// put on and taken off the stage; nothing else listens.
struct DeepChain {
  static constexpr int depth = 10'000;
  std::shared_ptr<Sprite> head = flash::create<Sprite>();
  int64_t added = 0;
  int64_t removed = 0;

  DeepChain() {
    std::shared_ptr<Sprite> last = head;
    for (int i = 1; i < depth; ++i)
      last = std::static_pointer_cast<Sprite>(last->addChild(flash::create<Sprite>()).shared());
    last->addEventListener(Event::ADDED_TO_STAGE, [this](Event&) { ++added; });
    last->addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { ++removed; });
  }
};

// The chain put on the stage: "added" at its head, then "addedToStage" down all 10,000.
void BM_AddDeepChainToStage(benchmark::State& state) {
  player::Player player = makePlayer();
  DeepChain chain;
  for (auto _ : state) {
    player.stage().addChild(chain.head);
    state.PauseTiming();
    player.stage().removeChild(chain.head);
    state.ResumeTiming();
  }
  if (chain.added != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the last sprite missed addedToStage");
}
BENCHMARK(BM_AddDeepChainToStage)->Unit(benchmark::kMillisecond);

// The chain taken off the stage: "removed" at its head, then "removedFromStage" down all 10,000.
void BM_RemoveDeepChainFromStage(benchmark::State& state) {
  player::Player player = makePlayer();
  DeepChain chain;
  for (auto _ : state) {
    state.PauseTiming();
    player.stage().addChild(chain.head);
    state.ResumeTiming();
    player.stage().removeChild(chain.head);
  }
  if (chain.removed != static_cast<int64_t>(state.iterations())) {
    state.SkipWithError("the last sprite missed removedFromStage");
  }
}
BENCHMARK(BM_RemoveDeepChainFromStage)->Unit(benchmark::kMillisecond);

// A sprite on the stage with many children (made before the timing): taking them all out one by one from the
// front, or from the back, and putting them all in one by one at the front. Nothing listens.
enum class End { Front, Back };

std::vector<std::shared_ptr<Sprite>> sprites(int count) {
  std::vector<std::shared_ptr<Sprite>> made;
  made.reserve(size_t(count));
  for (int i = 0; i < count; ++i) made.push_back(flash::create<Sprite>());
  return made;
}

void BM_EmptyContainer(benchmark::State& state, End end) {
  player::Player player = makePlayer();
  const auto count = int32_t(state.range(0));
  const auto children = sprites(count);
  const auto parent = flash::create<Sprite>();
  player.stage().addChild(parent);
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& child : children) parent->addChild(child);
    state.ResumeTiming();
    for (int32_t left = count; left > 0; --left) parent->removeChildAt(end == End::Front ? 0 : left - 1);
  }
  if (parent->numChildren() != 0) state.SkipWithError("children are left");
}
BENCHMARK_CAPTURE(BM_EmptyContainer, FromTheFront, End::Front)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmptyContainer, FromTheBack, End::Back)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_AddChildrenAtTheFront(benchmark::State& state) {
  player::Player player = makePlayer();
  const auto count = int32_t(state.range(0));
  const auto children = sprites(count);
  const auto parent = flash::create<Sprite>();
  player.stage().addChild(parent);
  for (auto _ : state) {
    for (const auto& child : children) parent->addChildAt(child, 0);
    state.PauseTiming();
    while (parent->numChildren() > 0) parent->removeChildAt(parent->numChildren() - 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddChildrenAtTheFront)->Arg(40'000)->Unit(benchmark::kMillisecond);

// An owner of one method listener.
class Hearer : public flash::Object {
 public:
  void hear(Event&) { ++calls; }
  int64_t calls = 0;
};

// 10,000 owners, each to register its method on one dispatcher.
std::vector<std::shared_ptr<Hearer>> tenThousandHearers() {
  std::vector<std::shared_ptr<Hearer>> hearers;
  for (int i = 0; i < 10'000; ++i) hearers.push_back(flash::create<Hearer>());
  return hearers;
}

// Adds the method listeners of 10,000 owners to one fresh dispatcher.
void BM_AddTenThousandListeners(benchmark::State& state) {
  player::Player player = makePlayer();
  const auto hearers = tenThousandHearers();
  for (auto _ : state) {
    state.PauseTiming();
    auto dispatcher = flash::create<flash::events::EventDispatcher>();
    state.ResumeTiming();
    for (const auto& h : hearers) dispatcher->addEventListener(Node::type, h.get(), &Hearer::hear);
    state.PauseTiming();
    dispatcher->dispatchEvent(flash::create<Event>(Node::type));
    dispatcher = nullptr;
    state.ResumeTiming();
  }
  for (const auto& h : hearers) {
    if (h->calls != static_cast<int64_t>(state.iterations())) state.SkipWithError("listeners missed");
  }
}
BENCHMARK(BM_AddTenThousandListeners)->Unit(benchmark::kMillisecond);

// Removes the 10,000 method listeners of one dispatcher in the order they were added.
void BM_RemoveTenThousandListeners(benchmark::State& state) {
  player::Player player = makePlayer();
  const auto hearers = tenThousandHearers();
  for (auto _ : state) {
    state.PauseTiming();
    auto dispatcher = flash::create<flash::events::EventDispatcher>();
    for (const auto& h : hearers) dispatcher->addEventListener(Node::type, h.get(), &Hearer::hear);
    state.ResumeTiming();
    for (const auto& h : hearers) dispatcher->removeEventListener(Node::type, h.get(), &Hearer::hear);
    if (dispatcher->hasEventListener(Node::type)) state.SkipWithError("listeners left");
  }
}
BENCHMARK(BM_RemoveTenThousandListeners)->Unit(benchmark::kMillisecond);

// A sprite whose method listens on another dispatcher, as a game's screens listen on the stage.
class HearingSprite : public Sprite {
  FLASH_CLASS("bench.HearingSprite")

 public:
  void hear(Event&) { ++calls; }
  int64_t calls = 0;
};

enum class Listened { Dispatcher, Sprite, Stage };

// Adds the method listeners of 10,000 sprites to one dispatcher: a fresh plain one, a fresh sprite, or the
// stage (whose listeners are taken off again untimed).
void BM_AddTenThousandSpriteListeners(benchmark::State& state, Listened listened) {
  player::Player player = makePlayer();
  std::vector<std::shared_ptr<HearingSprite>> hearers;
  for (int i = 0; i < 10'000; ++i) hearers.push_back(flash::create<HearingSprite>());
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<flash::events::EventDispatcher> dispatcher;
    switch (listened) {
      case Listened::Dispatcher: dispatcher = flash::create<flash::events::EventDispatcher>(); break;
      case Listened::Sprite: dispatcher = flash::create<Sprite>(); break;
      case Listened::Stage:
        dispatcher = std::static_pointer_cast<flash::events::EventDispatcher>(player.stage().shared_from_this());
        break;
    }
    state.ResumeTiming();
    for (const auto& h : hearers) dispatcher->addEventListener(Node::type, h.get(), &HearingSprite::hear);
    state.PauseTiming();
    dispatcher->dispatchEvent(flash::create<Event>(Node::type));
    for (const auto& h : hearers) dispatcher->removeEventListener(Node::type, h.get(), &HearingSprite::hear);
    dispatcher = nullptr;
    state.ResumeTiming();
  }
  for (const auto& h : hearers) {
    if (h->calls != static_cast<int64_t>(state.iterations())) state.SkipWithError("listeners missed");
  }
}
BENCHMARK_CAPTURE(BM_AddTenThousandSpriteListeners, ToADispatcher, Listened::Dispatcher)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddTenThousandSpriteListeners, ToASprite, Listened::Sprite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddTenThousandSpriteListeners, ToTheStage, Listened::Stage)->Unit(benchmark::kMillisecond);

// hitTestPoint with the shape flag against the star under a rotated, scaled parent, on points that
// alternately hit it and miss it within its bounds.
void BM_HitTestPolygon(benchmark::State& state) {
  player::Player player = makePlayer();
  auto parent = flash::create<Sprite>();
  parent->setX(600);
  parent->setY(380);
  parent->setRotation(30);
  parent->setScaleX(1.5);
  parent->setScaleY(0.8);
  player.stage().addChild(parent);
  auto star = flash::display::instantiate(symbol("bench.Star"));
  parent->addChild(star);

  // Hits well inside; misses beyond the notches, between two spikes.
  std::vector<flash::geom::Point> points;
  for (int k = 0; k < 32; ++k) {
    const double hitAngle = 2 * std::numbers::pi * (7 * k) / 100;
    const double missAngle = 2 * std::numbers::pi * (2 * k + 1) / 100;
    points.push_back(star->localToGlobal({40 * std::cos(hitAngle), 40 * std::sin(hitAngle)}));
    points.push_back(star->localToGlobal({90 * std::cos(missAngle), 90 * std::sin(missAngle)}));
  }
  for (size_t i = 0; i < points.size(); ++i) {
    if (star->hitTestPoint(points[i].x, points[i].y, true) != (i % 2 == 0)) {
      state.SkipWithError("the test points do not alternate hit and miss");
      return;
    }
  }

  size_t i = 0;
  for (auto _ : state) {
    const flash::geom::Point& p = points[i++ % points.size()];
    benchmark::DoNotOptimize(star->hitTestPoint(p.x, p.y, true));
  }
}
BENCHMARK(BM_HitTestPolygon)->Unit(benchmark::kMicrosecond);

// The target of one press over a still scene of 50,000 objects, at points spread over the stage: some
// on clips and dots, some between them (the stage takes those).
void BM_PressTarget(benchmark::State& state) {
  player::Player player = makePlayer();
  buildLargeScene(player, 50'000);
  player.run(30);
  std::vector<flash::geom::Point> points;
  for (int k = 0; k < 64; ++k) points.push_back({double(37 + (k * 157) % 1150), double(11 + (k * 97) % 750)});
  int onObjects = 0;
  for (const auto& p : points) onObjects += player.targetAt(p.x, p.y).get() != &player.stage();
  if (onObjects == 0 || onObjects == int(points.size())) state.SkipWithError("the points do not mix hits and misses");

  size_t i = 0;
  for (auto _ : state) {
    const flash::geom::Point& p = points[i++ % points.size()];
    benchmark::DoNotOptimize(player.targetAt(p.x, p.y));
  }
  state.counters["hits_of_64"] = onObjects;
}
BENCHMARK(BM_PressTarget)->Unit(benchmark::kMicrosecond);

// The same, with a tick before each press (not timed): the clips' moving children have changed the
// bounds of their clips, groups and layers, which the press works out again.
void BM_PressTargetAfterTick(benchmark::State& state) {
  player::Player player = makePlayer();
  buildLargeScene(player, 50'000);
  player.run(30);
  size_t k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player.tick();
    state.ResumeTiming();
    ++k;
    benchmark::DoNotOptimize(player.targetAt(double(37 + (k * 157) % 1150), double(11 + (k * 97) % 750)));
  }
}
BENCHMARK(BM_PressTargetAfterTick)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The live heap bytes per object of a batch of 1,000: everything the object, its control block and the
// runtime's bookkeeping for it hold; on the display list, also its place among its parent's children. The
// object and its control block are a block of the runtime's pool, counted by its size class (the pool's
// chunks come from the system, not through operator new).
enum class Kind { Sprite, Shape, MovieClip };

std::shared_ptr<DisplayObject> make(Kind kind) {
  switch (kind) {
    case Kind::Sprite: return flash::create<Sprite>();
    case Kind::Shape: return flash::create<flash::display::Shape>();
    case Kind::MovieClip: return flash::display::instantiate(symbol("bench.Small"));
  }
  return nullptr;
}

void BM_MemoryPerObject(benchmark::State& state, Kind kind, bool onDisplayList) {
  constexpr int batch = 1000;
  player::Player player = makePlayer();
  std::vector<std::shared_ptr<DisplayObject>> objects;
  objects.reserve(batch);
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto parent = flash::create<Sprite>();
    player.stage().addChild(parent);
    state.ResumeTiming();
    const flash::Pool& pool = flash::Pool::objects();
    const int64_t before = g_liveBytes + static_cast<int64_t>(pool.bytesInUse());
    g_counting = true;
    for (int i = 0; i < batch; ++i) {
      objects.push_back(make(kind));
      if (onDisplayList) parent->addChild(objects.back());
    }
    g_counting = false;
    bytes += g_liveBytes + static_cast<int64_t>(pool.bytesInUse()) - before;
    state.PauseTiming();
    player.stage().removeChild(parent);
    parent = nullptr;
    objects.clear();
    player.tick();  // the runtime lets go of what it kept for the new clips
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = static_cast<double>(bytes) / (static_cast<double>(state.iterations()) * batch);
}
BENCHMARK_CAPTURE(BM_MemoryPerObject, Sprite, Kind::Sprite, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoryPerObject, Shape, Kind::Shape, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoryPerObject, MovieClip, Kind::MovieClip, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoryPerObject, SpriteOnDisplayList, Kind::Sprite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoryPerObject, ShapeOnDisplayList, Kind::Shape, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MemoryPerObject, MovieClipOnDisplayList, Kind::MovieClip, true)->Unit(benchmark::kMicrosecond);

// --- resident memory ------------------------------------------------------------------------------------
// The resident bytes of a fresh process that does a piece of work: the bench starts this program again with
// the work's name in VANTOR_RESIDENT_WORK and a pipe's end in VANTOR_RESIDENT_FD; there the work is the one
// case, and it sends back what /proc says the process holds when it is done, and the live bytes of the heap and
// the pool then (what any allocator must hold). So nothing the other cases left in this process counts.

struct Resident {
  int64_t resident = 0;  // bytes
  int64_t live = 0;      // bytes
};

Resident residentNow() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return {resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE)),
          g_liveBytes + static_cast<int64_t>(flash::Pool::objects().bytesInUse())};
}

// 100,000 clips (each with a child that moves and one that comes and goes) made, put on the stage, run a frame
// and let go of; then 200,000 sprites made and kept.
Resident clipsThenSprites() {
  g_counting = true;
  player::Player player = makePlayer();
  {
    auto holder = flash::create<Sprite>();
    player.stage().addChild(holder);
    for (int i = 0; i < 100'000; ++i) holder->addChild(flash::display::instantiate(symbol("bench.Clip")));
    player.tick();
    player.stage().removeChild(holder);
  }
  player.tick();
  std::vector<std::shared_ptr<Sprite>> kept;
  kept.reserve(200'000);
  for (int i = 0; i < 200'000; ++i) kept.push_back(flash::create<Sprite>());
  return residentNow();
}

// A run of one frame with a clip on the stage: what every run holds at the least.
Resident oneFrameRun() {
  g_counting = true;
  player::Player player = makePlayer();
  player.stage().addChild(flash::display::instantiate(symbol("bench.Clip")));
  player.tick();
  return residentNow();
}

struct ResidentWork {
  const char* name;
  Resident (*work)();
};
constexpr ResidentWork kResidentWorks[] = {{"ClipsThenSprites", clipsThenSprites}, {"OneFrameRun", oneFrameRun}};

// In the fresh process: the work named in the environment, as its only case.
const bool residentWorkRegistered = [] {
  const char* name = std::getenv("VANTOR_RESIDENT_WORK");
  const char* fd = std::getenv("VANTOR_RESIDENT_FD");
  if (!name || !fd) return false;
  for (const ResidentWork& work : kResidentWorks) {
    if (std::string(name) != work.name) continue;
    benchmark::RegisterBenchmark("ResidentWork", [work, out = std::atoi(fd)](benchmark::State& state) {
      for (auto _ : state) {
        const Resident bytes = work.work();
        if (write(out, &bytes, sizeof bytes) != sizeof bytes) state.SkipWithError("the pipe is gone");
      }
    })->Iterations(1);
  }
  return true;
}();

void BM_Resident(benchmark::State& state, const char* work) {
  for (auto _ : state) {
    int ends[2];
    if (pipe(ends) != 0) return state.SkipWithError("no pipe");
    const pid_t child = fork();
    if (child < 0) return state.SkipWithError("no fork");
    if (child == 0) {
      close(ends[0]);
      setenv("VANTOR_RESIDENT_WORK", work, 1);
      setenv("VANTOR_RESIDENT_FD", std::to_string(ends[1]).c_str(), 1);
      if (!freopen("/dev/null", "w", stdout)) _exit(1);
      char program[] = "bench_core", filter[] = "--benchmark_filter=^ResidentWork/";
      char* argv[] = {program, filter, nullptr};
      execv("/proc/self/exe", argv);
      _exit(1);
    }
    close(ends[1]);
    Resident bytes;
    const ssize_t got = read(ends[0], &bytes, sizeof bytes);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof bytes || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("the fresh process did not report");
    }
    state.counters["resident_MB"] = static_cast<double>(bytes.resident) / (1 << 20);
    state.counters["live_MB"] = static_cast<double>(bytes.live) / (1 << 20);
  }
}
BENCHMARK_CAPTURE(BM_Resident, ClipsThenSprites, "ClipsThenSprites")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resident, OneFrameRun, "OneFrameRun")->Iterations(1)->Unit(benchmark::kMillisecond);

// A promotion document at the download cap (256 KB) made of one element with 28,000 attributes: the
// parse, with its check for repeated attributes, of what a hostile server may send.
// An element of 28,000 attributes is past what the parser takes: how long refusing it takes.
void BM_ParseAttributeStorm(benchmark::State& state) {
  std::string markup = "<a";
  for (int i = 0; i < 28'000; ++i) markup += " n" + std::to_string(i) + "=\"\"";
  markup += "/>";
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(flash::XML::parse(markup));
      state.SkipWithError("the attribute storm was taken");
      break;
    } catch (const flash::errors::TypeError&) {
    }
  }
  state.counters["bytes"] = double(markup.size());
}
BENCHMARK(BM_ParseAttributeStorm)->Unit(benchmark::kMillisecond);

}  // namespace
