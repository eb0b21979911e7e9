// Drawing frames: the tree hub while it scrolls, the busiest screen of the shipped movie (the tree with
// its six pages and their games on them, a one-second scroll under way between the top and the bottom
// page), a crowd of 5,000 small shapes on the stage and off it, and a stage-sized bitmap. Each is drawn
// into a 1024 x 768 buffer; only the drawing is timed, not the ticks between frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "TreeScene.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/Runtime.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "player/Renderer.h"

namespace {

void BM_RenderTreeScroll(benchmark::State& state) {
  bench::TreeScene scene(1024, 768);
  if (!scene.tree->childsOn) state.SkipWithError("the games are not on their pages");
  player::Renderer renderer(scene.player->runtime(), 1024, 768);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frame++ % 30 == 0) scene.scrollAcross();
    scene.player->tick();
    state.ResumeTiming();
    renderer.render(scene.player->stage());
  }
}
BENCHMARK(BM_RenderTreeScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

// A filled rectangle and an outlined circle, each drawn around its origin.
const std::shared_ptr<movie::Library>& crowdLibrary() {
  static const std::shared_ptr<movie::Library> lib = movie::Library::loadTexts({{"crowd.json", R"({
    "symbols": [
      { "class": "crowd.Box", "base": "Shape",
        "shapes": [ { "type": "rect", "x": -8, "y": -6, "w": 16, "h": 12, "fill": "#e83" } ] },
      { "class": "crowd.Ring", "base": "Shape",
        "shapes": [ { "type": "ellipse", "cx": 0, "cy": 0, "rx": 10, "ry": 10,
                      "stroke": { "width": 2, "color": "#27c" } } ] }
    ] })"}});
  return lib;
}

// 5,000 shapes, half boxes and half rings, spread over a 1024 x 768 area at fractional positions (or, off
// it, the same spread shifted wholly beyond its left, right, top or bottom edge), in a few scales and
// rotations, added to the container.
void addCrowd(flash::display::DisplayObjectContainer& container, bool offStage) {
  const movie::Symbol& box = *crowdLibrary()->symbol("crowd.Box");
  const movie::Symbol& ring = *crowdLibrary()->symbol("crowd.Ring");
  uint32_t seed = 12345;
  auto next = [&seed](double range) {  // a fixed sequence, the same every run
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24) * range;
  };
  constexpr double kScales[] = {1, 1.5, 0.75, 2};
  constexpr double kRotations[] = {0, 0, 30, 45};
  for (int i = 0; i < 5000; ++i) {
    auto object = flash::display::instantiate(i % 2 == 0 ? box : ring);
    constexpr double kShifts[4][2] = {{1100, 0}, {-1100, 0}, {0, 800}, {0, -800}};
    const double* shift = kShifts[i / 16 % 4];
    object->setX(next(1024) + (offStage ? shift[0] : 0));
    object->setY(next(768) + (offStage ? shift[1] : 0));
    object->setScaleX(kScales[i / 2 % 4]);
    object->setScaleY(kScales[i / 2 % 4]);
    object->setRotation(kRotations[i / 8 % 4]);
    container.addChild(object);
  }
}

void renderCrowd(benchmark::State& state, bool offStage) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
  addCrowd(player.stage(), offStage);
  player::Renderer renderer(player.runtime(), 1024, 768);
  for (auto _ : state) renderer.render(player.stage());
  state.counters["objects"] = 5000;
}

void BM_RenderFiveThousandShapes(benchmark::State& state) { renderCrowd(state, false); }
BENCHMARK(BM_RenderFiveThousandShapes)->Unit(benchmark::kMillisecond);

void BM_RenderFiveThousandShapesOffStage(benchmark::State& state) { renderCrowd(state, true); }
BENCHMARK(BM_RenderFiveThousandShapesOffStage)->Unit(benchmark::kMillisecond);

// A 1024 x 768 bitmap over the whole stage, half of it half transparent, whose pixels stay the same from
// frame to frame (a picture from the web, say).
void BM_RenderUnchangedBitmap(benchmark::State& state) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
  auto data = flash::create<flash::display::BitmapData>(1024, 768, true, 0xff3366cc);
  data->fillRect({0, 0, 512, 768}, 0x80cc6633);
  player.stage().addChild(flash::create<flash::display::Bitmap>(data));
  player::Renderer renderer(player.runtime(), 1024, 768);
  renderer.render(player.stage());
  for (auto _ : state) renderer.render(player.stage());
}
BENCHMARK(BM_RenderUnchangedBitmap)->Unit(benchmark::kMillisecond);

// Moves every other child of the container by `step` pixels across and the rest the other way: no move is
// shared by most of what is drawn (as in a scroll, which moves the buffer instead), so all is drawn anew.
void moveApart(const flash::display::DisplayObjectContainer& container, double step) {
  bool even = true;
  for (const auto& child : container.children()) {
    child->setX(child->x() + (even ? step : -step));
    even = !even;
  }
}

// The crowd in one sprite, drawn whole every frame: half its shapes move a pixel to and fro and the other
// half fro and to, so every shape is drawn anew (from its kept picture) into the whole buffer. What
// BitmapData.draw of the crowd compares with.
void BM_RenderFiveThousandShapesWhole(benchmark::State& state) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
  auto crowd = flash::create<flash::display::Sprite>();
  addCrowd(*crowd, false);
  player.stage().addChild(crowd);
  player::Renderer renderer(player.runtime(), 1024, 768);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveApart(*crowd, frame++ % 2 == 0 ? 1 : -1);
    state.ResumeTiming();
    renderer.render(player.stage());
  }
  state.counters["objects"] = 5000;
}
BENCHMARK(BM_RenderFiveThousandShapesWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// BitmapData.draw of the same crowd, in its sprite, into a transparent 1024 x 768 bitmap cleared before each
// draw (not timed), while a renderer of the run is alive.
void BM_DrawFiveThousandShapesIntoBitmap(benchmark::State& state) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
  const flash::Runtime::Activation active(player.runtime());
  auto crowd = flash::create<flash::display::Sprite>();
  addCrowd(*crowd, false);
  player::Renderer renderer(player.runtime(), 1024, 768);
  auto bitmap = flash::create<flash::display::BitmapData>(1024, 768, true, 0);
  for (auto _ : state) {
    state.PauseTiming();
    bitmap->fillRect(bitmap->rect(), 0);
    state.ResumeTiming();
    bitmap->draw(*crowd);
  }
  state.counters["objects"] = 5000;
}
BENCHMARK(BM_DrawFiveThousandShapesIntoBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

// 5,000 Bitmaps of 32 x 32 (a disc on a transparent square, as a game's sprites are), with /5000 pixels of
// their own or /50 sharing 50 bitmaps' pixels, at whole pixels over the stage; every frame each moves a
// pixel to and fro, every other one the other way, so all are drawn.
void BM_RenderFiveThousandSmallBitmaps(benchmark::State& state) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
  std::vector<std::shared_ptr<flash::display::Bitmap>> bitmaps;
  std::vector<std::shared_ptr<flash::display::BitmapData>> datas;
  for (int i = 0; i < 5000; ++i) {
    if (i >= state.range(0)) {
      auto bitmap = flash::create<flash::display::Bitmap>(datas[size_t(i % state.range(0))]);
      bitmap->setX(i * 37 % 992);
      bitmap->setY(i * 53 % 736);
      player.stage().addChild(bitmap);
      bitmaps.push_back(bitmap);
      continue;
    }
    auto data = flash::create<flash::display::BitmapData>(32, 32, true, 0);
    datas.push_back(data);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const double d = std::hypot(x - 15.5, y - 15.5);
        const uint32_t alpha = d < 14 ? 255 : d < 16 ? uint32_t((16 - d) * 127) : 0;
        data->setPixel32(x, y, alpha << 24 | uint32_t(i * 2654435761u) >> 8);
      }
    }
    auto bitmap = flash::create<flash::display::Bitmap>(data);
    bitmap->setX(i * 37 % 992);
    bitmap->setY(i * 53 % 736);
    player.stage().addChild(bitmap);
    bitmaps.push_back(bitmap);
  }
  player::Renderer renderer(player.runtime(), 1024, 768);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveApart(player.stage(), frame++ % 2 == 0 ? 1 : -1);
    state.ResumeTiming();
    renderer.render(player.stage());
  }
  state.counters["objects"] = 5000;
}
BENCHMARK(BM_RenderFiveThousandSmallBitmaps)->Arg(5000)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
