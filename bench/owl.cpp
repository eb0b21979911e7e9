// A frame of the owl's night while the child drags a caught animal over the puzzle panel: the shipped
// movie, the tree hub on the owl's page, the night with its owl, beam, spot and seven animals, the
// panel up with its seven slots tinted every frame by where the animal is, headless.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Runtime.h"

namespace {

namespace owl = com::brimwick::vantor::view::minigame::owl;
using flash::geom::Point;

// A point of the object's drawing on the stage, near the middle of its bounds.
std::optional<Point> drawnPoint(bench::TreeScene& scene, const flash::display::DisplayObject& object) {
  const flash::Runtime::Activation active(scene.player->runtime());
  const auto bounds = object.getBounds(&scene.player->stage());
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const Point p(bounds.x + bounds.width * ((i + 4) % 9) / 8, bounds.y + bounds.height * ((j + 4) % 9) / 8);
      if (object.hitTestPoint(p.x, p.y, true)) return p;
    }
  return std::nullopt;
}

void tap(bench::TreeScene& scene, Point at) {
  scene.player->pointerDown(at.x, at.y);
  scene.player->tick();
  scene.player->pointerUp(at.x, at.y);
  scene.player->tick();
}

void BM_OwlDragTick(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  std::shared_ptr<owl::OwlGame> game;
  for (const auto& part : scene.tree->parts)
    if (auto found = std::dynamic_pointer_cast<owl::OwlGame>(part->miniGame.shared())) game = found;
  if (!game || !game->activated) return state.SkipWithError("the owl game is not in view");

  const auto owlPoint = drawnPoint(scene, *game->bigOwl.get());
  if (!owlPoint) return state.SkipWithError("the owl cannot be tapped");
  tap(scene, *owlPoint);
  scene.player->run(200);  // the jump, the fade to night, the eyes: the lizard walks
  const auto night = game->night.shared();
  std::optional<Point> lizard;
  for (int frame = 0; night && frame < 200 && !(lizard = drawnPoint(scene, *night->driezas)); ++frame)
    scene.player->tick();
  if (!lizard) return state.SkipWithError("the lizard never came out");
  tap(scene, *lizard);
  scene.player->run(40);  // the caught lizard in the middle, the panel up
  const auto caught = night->getChildAt(night->numChildren() - 1);
  Point start;
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    start = night->localToGlobal({caught->x(), caught->y()});
  }
  scene.player->pointerDown(start.x, start.y);
  scene.player->tick();
  if (night->dragItem.get() != caught.get()) return state.SkipWithError("the lizard is not dragged");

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
