// A frame of the butterfly game while the child steers the caterpillar: the shipped movie, the tree
// hub on the game's page, a play under way with its caterpillar following a finger that circles beside
// the whole leaf (every piece tested for a bite on every frame, none within reach), headless.

#include <benchmark/benchmark.h>

#include <cmath>

#include "GameScenes.h"
#include "TreeScene.h"
#include "player/Renderer.h"

namespace {

void BM_ButterflySteeringTick(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  const player::Renderer renderer(scene.player->runtime(), 1212, 767);  // the leaf's pieces are cut from its drawing
  const auto steering = bench::startButterflySteering(scene);
  if (!steering.error.empty()) return state.SkipWithError(steering.error.c_str());
  const auto& play = steering.play;
  const auto centre = steering.centre;
  const size_t pieces = play->allBubbles->size();
  double angle = 0;
  for (auto _ : state) {
    angle += 0.05;
    scene.player->pointerMove(centre.x + 60 * std::cos(angle), centre.y + 60 * std::sin(angle));
    scene.player->tick();
  }
  if (play->allBubbles->size() != pieces) state.SkipWithError("the caterpillar reached the leaf");
  if (play->state != bench::butterfly::player::Kirmele::kEating) state.SkipWithError("the caterpillar is not steering");
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ButterflySteeringTick);

}  // namespace
