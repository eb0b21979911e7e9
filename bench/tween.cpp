// Benchmarks of the tween engine: many tweens advanced together, started together and killed together.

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

// 10,000 sprites on the stage, each tweened the way BM_TickThousandTweens tweens them.
constexpr int kManyTargets = 10000;

std::vector<std::shared_ptr<Sprite>> manySprites(player::Player& player) {
  std::vector<std::shared_ptr<Sprite>> sprites;
  for (int i = 0; i < kManyTargets; ++i) {
    auto sprite = flash::create<Sprite>();
    player.stage().addChild(sprite);
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

void tweenEach(const std::vector<std::shared_ptr<Sprite>>& sprites) {
  for (size_t i = 0; i < sprites.size(); ++i) {
    com::greensock::TweenLite::to(sprites[i], 10000, {.to = {{"x", 1000 + static_cast<double>(i)}, {"alpha", 0}}});
  }
}

// The tick in which 10,000 tweens of 10,000 sprites start: each reads its start values and takes its properties
// over from the other running tweens of its sprite (it has none). The tweens are made, and the last ones killed and
// cleared away, untimed.
void BM_StartTenThousandTweens(benchmark::State& state) {
  player::Player player(nullptr, {.width = 1212, .height = 767});
  const auto sprites = manySprites(player);
  player.run(1);  // the first tick has no enter phase
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& sprite : sprites) com::greensock::TweenLite::killTweensOf(sprite);
    player.tick();
    tweenEach(sprites);
    state.ResumeTiming();
    player.tick();
  }
  if (!(sprites.back()->x() > 0)) state.SkipWithError("the tweens did not start");
  state.counters["tweens"] = kManyTargets;
}
BENCHMARK(BM_StartTenThousandTweens)->Unit(benchmark::kMillisecond);

// killTweensOf on 10,000 sprites, each with one running tween. The tweens are made and started untimed.
void BM_KillTweensOfTenThousand(benchmark::State& state) {
  player::Player player(nullptr, {.width = 1212, .height = 767});
  const auto sprites = manySprites(player);
  player.run(1);  // the first tick has no enter phase
  for (auto _ : state) {
    state.PauseTiming();
    player.tick();  // clears the killed tweens away
    tweenEach(sprites);
    player.tick();
    state.ResumeTiming();
    for (const auto& sprite : sprites) com::greensock::TweenLite::killTweensOf(sprite);
  }
  const double x = sprites.back()->x();
  player.tick();
  if (sprites.back()->x() != x) state.SkipWithError("a killed tween still writes");
  state.counters["tweens"] = kManyTargets;
}
BENCHMARK(BM_KillTweensOfTenThousand)->Unit(benchmark::kMillisecond);

// The tick in which 8,000 tweens of one sprite start, made in that order, each of two of the sprite's x, y,
// alpha and scaleX in turn: each takes its two over from the two made before it, the older of which ends. The
// tweens are made, and the last ones killed and cleared away, untimed.
void BM_StartEightThousandTweensOfOneTarget(benchmark::State& state) {
  constexpr int kTweens = 8000;
  player::Player player(nullptr, {.width = 1212, .height = 767});
  auto sprite = flash::create<Sprite>();
  player.stage().addChild(sprite);
  const char* const names[] = {"x", "y", "alpha", "scaleX"};
  player.run(1);  // the first tick has no enter phase
  int64_t completed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    com::greensock::TweenLite::killTweensOf(sprite);
    player.tick();
    for (int i = 0; i < kTweens; ++i) {
      com::greensock::TweenLite::to(sprite, 10000,
                                    {.to = {{names[i % 4], 1000 + i}, {names[(i + 1) % 4], 2000 + i}},
                                     .onComplete = [&completed] { ++completed; }});
    }
    state.ResumeTiming();
    player.tick();
  }
  // The last three made are left running (the newest with both its properties, the two before with one each).
  if (tween::Tween::running().size() != 3 || completed != 0) state.SkipWithError("the takeovers went wrong");
  state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_StartEightThousandTweensOfOneTarget)->Unit(benchmark::kMillisecond);

}  // namespace
