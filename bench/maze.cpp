// A frame of the maze's digging at its dearest: the shipped first labyrinth on the stage of the tree
// scene, its play started, the finger far ahead of the head, and the head pressed into the top face
// of the bottom wall at such a slant that only the last of its 100 trial headings is free: 100 shape
// hit tests against the roots, the item and door checks, the body's move and one stamp of the tunnel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "maze_minigame_fla/Symbols.h"
#include "player/Renderer.h"

namespace {

using com::brimwick::vantor::view::minigame::maze::ui::Labyrinth;
using flash::geom::Point;

void BM_MazeTickIntoAWall(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  player::Renderer renderer(scene.player->runtime(), 1212, 767);  // the brush is drawn when the play starts
  const flash::Runtime::Activation active(scene.player->runtime());
  const auto lab = flash::create<maze_minigame_fla::Labyrinth1>();
  scene.player->stage().addChild(lab);
  lab->init();
  lab->removeEventListener(flash::events::Event::ENTER_FRAME, lab.get(), &Labyrinth::onEnterFrameH);
  lab->state = 2;
  lab->step = lab->maxstep;

  // The top face of the bottom wall below the middle of the maze, to a ten-thousandth.
  const auto wall = [&](double y) { return lab->roots->hitTestPoint(606, y, true); };
  double open = 650, shut = 740;
  if (wall(open) || !wall(shut)) return state.SkipWithError("no wall below the middle");
  while (shut - open > 1e-4) (wall((open + shut) / 2) ? shut : open) = (open + shut) / 2;
  // Heading down and to the left into the face, 0.98 short of running along it: every trial heading
  // up to +0.97 points into the wall, +0.99 just out of it.
  const Point head(606, shut - 0.05);
  const double heading = std::numbers::pi - 0.98;
  const Point finger(head.x + std::cos(heading) * 300, head.y + std::sin(heading) * 300);
  scene.player->pointerMove(finger.x, finger.y);
  scene.player->tick();

  const auto place = [&] {
    lab->mole->setX(head.x);
    lab->mole->setY(head.y);
    lab->mole->setRotation(heading * 180 / std::numbers::pi);
    lab->lastHeadRot = heading;
  };
  const auto frame = flash::create<flash::events::Event>(flash::events::Event::ENTER_FRAME);
  place();
  lab->onEnterFrameH(*frame);
  const double moved = std::atan2(lab->mole->y() - head.y, lab->mole->x() - head.x);
  if (std::abs(moved - (heading + 0.99 - 2 * std::numbers::pi)) > 1e-9 && std::abs(moved - (heading + 0.99)) > 1e-9)
    return state.SkipWithError("the head did not take the last trial heading");

  for (auto _ : state) {
    place();
    lab->onEnterFrameH(*frame);
  }
}
BENCHMARK(BM_MazeTickIntoAWall)->Unit(benchmark::kMicrosecond);

}  // namespace
