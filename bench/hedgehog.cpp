// A tick of the hedgehog game at its busiest: the garden of the tree's page in play with a layout of
// five plants, the rain cloud held over them in turn (each plant grown anew when it has grown), the
// hedgehog watching, and six produce items falling to the ground (each put back up when it lands).
// The counter "budget" is the tick's share of the 33.3 ms a frame has at 30 frames a second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameScenes.h"
#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/HedgehogGame.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/Symbols.h"
#include "com/brimwick/vantor/view/minigame/hedgehog/player/HedgehogWorld.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"

namespace {

using com::brimwick::vantor::view::minigame::hedgehog::HedgehogGame;
using com::brimwick::vantor::view::minigame::hedgehog::player::DragItem;
using com::brimwick::vantor::view::minigame::hedgehog::player::HedgehogWorld;

void BM_HedgehogTickRainingWhileItemsFall(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  const flash::Runtime::Activation active(scene.player->runtime());
  const auto game = bench::gameInView<HedgehogGame>(scene);
  if (!game) return state.SkipWithError("no hedgehog on the tree");
  const auto world = game->hedgehog.get().shared();
  world->startGame();
  scene.player->run(70);
  if (!world->hasEventListener(flash::events::Event::ENTER_FRAME)) return state.SkipWithError("the cloud never came");
  for (int tries = 0; world->augalai.size() < 5 && tries < 100; ++tries) world->createAugalai();
  if (world->augalai.size() < 5) return state.SkipWithError("no layout of five plants");

  std::vector<std::shared_ptr<DragItem>> items;
  for (int i = 0; i < 6; ++i) {
    const auto item = flash::create<StrawberryFruit>();
    item->setX(-250 + 80 * i);
    world->addChild(item);
    world->dropItems->push(item);
    items.push_back(item);
  }
  const auto refill = [&] {
    for (const auto& item : items)
      if (!item->dropping) {
        item->setY(300);
        item->speed = 0;
        item->dropping = true;
      }
  };
  // The finger holds the cloud by its middle over the next plant every 20 ticks.
  world->cloudMoving = true;
  world->ofs = {0, 0};
  size_t next = 0;
  int64_t ticks = 0;
  const auto rainOnNext = [&] {
    if (ticks++ % 20) return;
    const auto& plant = world->augalai[next++ % world->augalai.size()];
    if (plant->completed) plant->reset();
    const auto at = world->localToGlobal({plant->x(), plant->y() - 152});
    scene.player->pointerMove(at.x, at.y);
  };
  const int32_t dry = world->augalai.front()->delay;
  for (int warm = 0; warm < 30; ++warm) {
    rainOnNext();
    refill();
    scene.player->tick();
  }
  if (world->augalai.front()->delay == dry || !items.front()->dropping) return state.SkipWithError("no rain, or nothing falls");

  for (auto _ : state) {
    rainOnNext();
    refill();
    scene.player->tick();
  }
  state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HedgehogTickRainingWhileItemsFall)->Unit(benchmark::kMicrosecond);

}  // namespace
