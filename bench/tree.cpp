// A frame of the tree hub while it scrolls: the shipped movie, the tree with its six pages and their
// games on them, a one-second scroll under way between the top and the bottom page (every page laid
// out on every frame, games activated and reset as their pages come and go), headless.

#include <benchmark/benchmark.h>

#include "TreeScene.h"

namespace {

void BM_TreeScrollTick(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  if (!scene.tree->childsOn) state.SkipWithError("the games are not on their pages");
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 30 == 0) {
      state.PauseTiming();
      scene.scrollAcross();
      state.ResumeTiming();
    }
    scene.player->tick();
  }
}
BENCHMARK(BM_TreeScrollTick);

}  // namespace
