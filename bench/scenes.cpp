// Drawing a frame of each real scene of the shipped movie at a tablet's size (1024 x 768) and a 4K
// monitor's (3840 x 2160): the tree hub while it scrolls and at rest, the butterfly game while the
// child steers the caterpillar, the owl's night while a caught animal is dragged over the puzzle panel,
// and a frame in which nothing moved. Only the drawing is timed, not the ticks between frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "GameScenes.h"
#include "TreeScene.h"
#include "player/Renderer.h"

namespace {

// The tree hub on a stage of the bench's size, and a renderer of that size (made first: the butterfly's
// leaf is cut from its drawing).
struct Scene {
  explicit Scene(benchmark::State& state) : scene(int32_t(state.range(0)), int32_t(state.range(1))) {}
  bench::TreeScene scene;
  player::Renderer renderer{scene.player->runtime(), scene.player->stage().stageWidth(),
                            scene.player->stage().stageHeight()};
};

// Draws a frame after each `step` (not timed), the first frames drawn before the timing starts.
void drawFrames(benchmark::State& state, Scene& s, const std::function<void()>& step) {
  bench::TreeScene& scene = s.scene;
  player::Renderer& renderer = s.renderer;
  for (int i = 0; i < 3; ++i) {
    step();
    renderer.render(scene.player->stage());
  }
  for (auto _ : state) {
    state.PauseTiming();
    step();
    state.ResumeTiming();
    renderer.render(scene.player->stage());
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({1024, 768})->Args({3840, 2160})->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_DrawHubScrolling(benchmark::State& state) {
  Scene s(state);
  bench::TreeScene& scene = s.scene;
  int frame = 0;
  drawFrames(state, s, [&] {
    if (frame++ % 30 == 0) scene.scrollAcross();
    scene.player->tick();
  });
}
BENCHMARK(BM_DrawHubScrolling)->Apply(sizes);

void BM_DrawHubAtRest(benchmark::State& state) {
  Scene s(state);
  bench::TreeScene& scene = s.scene;
  drawFrames(state, s, [&] { scene.player->tick(); });
}
BENCHMARK(BM_DrawHubAtRest)->Apply(sizes);

void BM_DrawButterflySteering(benchmark::State& state) {
  Scene s(state);
  bench::TreeScene& scene = s.scene;
  const auto steering = bench::startButterflySteering(scene);
  if (!steering.error.empty()) return state.SkipWithError(steering.error.c_str());
  double angle = 0;
  drawFrames(state, s, [&] {
    angle += 0.05;
    scene.player->pointerMove(steering.centre.x + 60 * std::cos(angle), steering.centre.y + 60 * std::sin(angle));
    scene.player->tick();
  });
  if (steering.play->state != bench::butterfly::player::Kirmele::kEating)
    state.SkipWithError("the caterpillar is not steering");
}
BENCHMARK(BM_DrawButterflySteering)->Apply(sizes);

void BM_DrawOwlDrag(benchmark::State& state) {
  Scene s(state);
  bench::TreeScene& scene = s.scene;
  const auto drag = bench::startOwlDrag(scene);
  if (!drag.error.empty()) return state.SkipWithError(drag.error.c_str());
  const double x = drag.panel.x + drag.panel.width / 2, y = drag.panel.y + drag.panel.height / 2;
  double angle = 0;
  drawFrames(state, s, [&] {
    angle += 0.05;
    scene.player->pointerMove(x + drag.panel.width * 0.4 * std::sin(angle), y + drag.panel.height * 0.1 * std::cos(angle));
    scene.player->tick();
  });
}
BENCHMARK(BM_DrawOwlDrag)->Apply(sizes);

// The butterfly's scene drawn again with nothing changed since the last frame.
void BM_DrawNothingMoved(benchmark::State& state) {
  Scene s(state);
  bench::TreeScene& scene = s.scene;
  const auto steering = bench::startButterflySteering(scene);
  if (!steering.error.empty()) return state.SkipWithError(steering.error.c_str());
  scene.player->tick();
  drawFrames(state, s, [] {});
}
BENCHMARK(BM_DrawNothingMoved)->Apply(sizes);

}  // namespace
