// Benchmarks of the tween engine: many tweens advanced together.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "flash/Object.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "player/Player.h"
#include "tween/TweenLite.h"

namespace {

using flash::display::Sprite;

// One tick of 1,000 running tweens, each of the x and alpha of its own sprite on the stage (long enough
// never to end while measured).
void BM_TickThousandTweens(benchmark::State& state) {
  player::Player player(nullptr, {.width = 1212, .height = 767});
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < 1000; ++i) {
    auto sprite = flash::create<Sprite>();
    player.stage().addChild(sprite);
    com::greensock::TweenLite::to(sprite, 10000, {.to = {{"x", 1000 + i}, {"alpha", 0}}});
    sprites.push_back(std::move(sprite));
  }
  player.run(2);  // the first tick has no enter phase; in the second every tween starts

  for (auto _ : state) player.tick();

  const double x = sprites.back()->x();
  player.tick();
  if (!(sprites.back()->x() > x)) state.SkipWithError("the tweens did not advance");
  state.counters["tweens"] = static_cast<double>(sprites.size());
}
BENCHMARK(BM_TickThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
