// The busiest start-up frame: one tick of the shipped main movie while its intro plays, with the real
// document class (the load poll, the intro's clips and timeline children), headless.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "GameClasses.h"
#include "TreeScene.h"
#include "flash/Trace.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace {

void BM_IntroTick(benchmark::State& state) {
  flash::setTraceSink([](std::string_view) {});
  const auto library = movie::Library::loadDirectory(bench::assets() / "movie");
  std::optional<player::Player> player;
  int frame = 0;
  auto restart = [&] {
    player.reset();
    player.emplace(library, player::Player::Options{1024, 768, 1, false, bench::assets(), {}});
    vantor::registerGameClasses();
    player->start(library->documentClass());
    frame = 1;
  };
  restart();
  for (auto _ : state) {
    if (frame == 130) {  // keep to the intro's frames
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    player->tick();
    ++frame;
  }
  player.reset();
  flash::setTraceSink(nullptr);
}
BENCHMARK(BM_IntroTick);

}  // namespace
