// A frame of the owl's night while the child drags a caught animal over the puzzle panel: the shipped
// movie, the tree hub on the owl's page, the night with its owl, beam, spot and seven animals, the
// panel up with its seven slots tinted every frame by where the animal is, headless.

#include <benchmark/benchmark.h>

#include <cmath>

#include "GameScenes.h"
#include "TreeScene.h"

namespace {

void BM_OwlDragTick(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  const auto drag = bench::startOwlDrag(scene);
  if (!drag.error.empty()) return state.SkipWithError(drag.error.c_str());
  // Over the panel, to and fro across its slots.
  double angle = 0;
  for (auto _ : state) {
    angle += 0.05;
    scene.player->pointerMove(606 + 450 * std::sin(angle), 640 + 30 * std::cos(angle));
    scene.player->tick();
  }
}
BENCHMARK(BM_OwlDragTick);

}  // namespace
