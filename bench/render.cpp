// Drawing a frame of the tree hub while it scrolls, the busiest screen: the shipped movie, the tree with
// its six pages and their games on them, a one-second scroll under way between the top and the bottom
// page, drawn into a 1024 x 768 buffer. Only the drawing is timed, not the ticks between frames.

#include <benchmark/benchmark.h>

#include "TreeScene.h"
#include "player/Renderer.h"

namespace {

void BM_RenderTreeScroll(benchmark::State& state) {
  bench::TreeScene scene(1024, 768);
  if (!scene.tree->childsOn) state.SkipWithError("the games are not on their pages");
  player::Renderer renderer(1024, 768);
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

}  // namespace
