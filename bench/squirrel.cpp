// A tick of the squirrel game at its busiest: the shipped scene on the stage of the tree scene, all
// four squirrels in with their legs playing and their mouths opening, and four items falling, one in
// each column, above the mouths (each put back up when it nears them). The counter "budget" is the
// tick's share of the 33.3 ms a frame has at 30 frames a second.

#include <benchmark/benchmark.h>

#include <vector>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/DropItem.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Squirrel.h"
#include "com/brimwick/vantor/view/minigame/squirrel/player/Voveres.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"

namespace {

using com::brimwick::vantor::view::minigame::squirrel::player::DropItem;
using com::brimwick::vantor::view::minigame::squirrel::player::GoodNut;
using com::brimwick::vantor::view::minigame::squirrel::player::Voveres;

void BM_SquirrelTickFourFalling(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  const flash::Runtime::Activation active(scene.player->runtime());
  const auto game = flash::create<Voveres>();
  game->setX(606);
  game->setY(420);
  scene.player->stage().addChild(game);
  game->init();
  game->flyIn();
  for (const auto& squirrel : game->voveres) {
    squirrel->setVisible(true);
    squirrel->gotoAndStop(28);
    squirrel->leg1->gotoAndPlay("intro");
    squirrel->leg2->gotoAndPlay("intro");
  }
  game->poss.clear();  // the little squirrel stays away: only the items fall
  const double columns[] = {-356, -135, 119, 351};
  for (double x : columns) {
    const auto item = flash::create<GoodNut>();
    item->setX(x);
    item->gotoAndStop(2);
    game->addChild(item);
    item->init();
    game->dropItems.push_back(item);
  }
  game->startDrops();
  const auto refill = [&] {
    for (const auto& item : game->dropItems)
      if (item->y() > 100 || item->y() < -297) {
        item->setY(-297);
        item->speedY = 0;
      }
  };
  refill();
  scene.player->tick();
  if (game->dropItems.size() != 4) return state.SkipWithError("an item was caught");

  for (auto _ : state) {
    refill();
    scene.player->tick();
  }
  state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SquirrelTickFourFalling)->Unit(benchmark::kMicrosecond);

}  // namespace
