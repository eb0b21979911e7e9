// A frame of the butterfly game while the child steers the caterpillar: the shipped movie, the tree
// hub on the game's page, a play under way with its caterpillar following a finger that circles beside
// the whole leaf (every piece tested for a bite on every frame, none within reach), headless.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Runtime.h"
#include "flash/events/InputEvents.h"
#include "player/Renderer.h"

namespace {

namespace butterfly = com::brimwick::vantor::view::minigame::butterfly;

void BM_ButterflySteeringTick(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  const player::Renderer renderer(scene.player->runtime(), 1212, 767);  // the leaf's pieces are cut from its drawing
  scene.tree->gotoPart(0);
  scene.player->run(40);
  std::shared_ptr<butterfly::ButterflyGame> game;
  for (const auto& part : scene.tree->parts)
    if (auto found = std::dynamic_pointer_cast<butterfly::ButterflyGame>(part->miniGame.shared())) game = found;
  if (!game || !game->activated) return state.SkipWithError("the butterfly game is not in view");

  // The start tap, then the entry until presses are taken.
  flash::geom::Point at;
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    const auto bounds = game->worm->over->getBounds(&scene.player->stage());
    at = {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
  scene.player->pointerDown(at.x, at.y);
  scene.player->pointerUp(at.x, at.y);
  scene.player->run(150);
  const auto play = game->kirmele.shared();
  if (!play || !play->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN))
    return state.SkipWithError("the play did not get to steering");

  flash::geom::Point centre;
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    centre = play->localToGlobal({play->head->x() - 200, play->head->y() + 150});
  }
  const size_t pieces = play->allBubbles->size();
  scene.player->pointerDown(centre.x, centre.y);
  double angle = 0;
  for (auto _ : state) {
    angle += 0.05;
    scene.player->pointerMove(centre.x + 60 * std::cos(angle), centre.y + 60 * std::sin(angle));
    scene.player->tick();
  }
  if (play->allBubbles->size() != pieces) state.SkipWithError("the caterpillar reached the leaf");
  if (play->state != butterfly::player::Kirmele::kEating) state.SkipWithError("the caterpillar is not steering");
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ButterflySteeringTick);

}  // namespace
