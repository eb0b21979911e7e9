// Benchmarks of the runtime's timers: a tick that has many short timers to run.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "flash/Runtime.h"
#include "flash/utils/Utils.h"
#include "player/Player.h"

namespace {

// One tick with 10,000 setTimeout calls, of delays 1 to 30 ms (all shorter than the 33 ms frame), due in it.
void BM_TenThousandShortTimers(benchmark::State& state) {
  player::Player player(nullptr, {.width = 1024, .height = 768});
  player.tick();
  constexpr int kTimers = 10000;
  int64_t calls = 0;
  int32_t lastTime = 0;
  bool inOrder = true;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kTimers; ++i) {
      flash::utils::setTimeout(
          [&] {
            const int32_t time = flash::utils::getTimer();
            inOrder = inOrder && time >= lastTime;
            lastTime = time;
            ++calls;
          },
          1 + i % 30);
    }
    state.ResumeTiming();
    player.tick();
  }
  if (calls != kTimers * static_cast<int64_t>(state.iterations())) state.SkipWithError("timers missed the tick");
  if (!inOrder) state.SkipWithError("timers ran out of due order");
  state.counters["timers"] = kTimers;
}
BENCHMARK(BM_TenThousandShortTimers)->Unit(benchmark::kMillisecond);

}  // namespace
