// Drawing frames: the tree hub while it scrolls, the busiest screen of the shipped movie (the tree with
// its six pages and their games on them, a one-second scroll under way between the top and the bottom
// page), a crowd of 5,000 small shapes on the stage and off it, and a stage-sized bitmap. Each is drawn
// into a 1024 x 768 buffer; only the drawing is timed, not the ticks between frames.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "TreeScene.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Classes.h"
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
BENCHMARK(BM_RenderTreeScroll)->Unit(benchmark::kMillisecond);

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

// 5,000 shapes, half boxes and half rings, spread over a 1024 x 768 stage at fractional positions (or, off
// the stage, the same spread shifted wholly beyond its left, right, top or bottom edge), in a few scales and
// rotations.
void renderCrowd(benchmark::State& state, bool offStage) {
  player::Player player(crowdLibrary(), {.width = 1024, .height = 768});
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
    player.stage().addChild(object);
  }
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

}  // namespace
