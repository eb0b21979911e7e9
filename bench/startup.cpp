// The game's start-up: the shipped movie read into its library; a headless run from nothing to its
// first tick by the headless host's own path (the movie read, the run made with the game's classes, the
// renderer, the document class started) within this process; and the same as its own process,
// `vantor --headless --frames 1`, from its start (the loading of its libraries included) to its exit,
// whose counter `cpu_ms` is the processor time the process took (its threads' included), which a busy
// machine stretches less than the real time. Each run is in a fresh data folder, as on a first start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Headless.h"
#include "TempDir.h"
#include "flash/Trace.h"
#include "movie/Movie.h"

namespace {

namespace fs = std::filesystem;

fs::path assets() {
  const char* folder = std::getenv("VANTOR_ASSETS");
  return folder ? fs::path(folder) : fs::path(VANTOR_SOURCE_DIR) / "assets";
}

void BM_LoadMovie(benchmark::State& state) {
  const fs::path folder = assets() / "movie";
  for (auto _ : state) benchmark::DoNotOptimize(movie::Library::loadDirectory(folder));
}
BENCHMARK(BM_LoadMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

// `vantor --headless --frames 1` without the process's own start: the run ends after its first tick.
void BM_HeadlessToFirstTick(benchmark::State& state) {
  flash::setTraceSink([](std::string_view) {});
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<vantor_test::TempDir>();
    vantor::Options options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = data->path();
    std::ostringstream err;
    state.ResumeTiming();
    if (vantor::runHeadless(options, assets(), err) != 0) {
      state.SkipWithError(("the run failed: " + err.str()).c_str());
      break;
    }
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  flash::setTraceSink(nullptr);
}
BENCHMARK(BM_HeadlessToFirstTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The executable the build makes (or the one $VANTOR_BINARY names, to time another build's), on the
// shipped assets.
void BM_HeadlessProcessToFirstTick(benchmark::State& state) {
  const char* named = std::getenv("VANTOR_BINARY");
  const std::string binary = named && *named ? named : VANTOR_BINARY;
  const std::string assetsFolder = assets().string();
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<vantor_test::TempDir>();
    const std::string dataFolder = data->path().string();
    std::vector<std::string> args = {binary, "--headless", "--frames", "1", "--data-dir", dataFolder, "--assets", assetsFolder};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // "the game's trace is in ..."
    state.ResumeTiming();
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    const bool ran = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                     wait4(child, &status, 0, &usage) == child;
    state.PauseTiming();
    posix_spawn_file_actions_destroy(&actions);
    data.reset();
    state.ResumeTiming();
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the run failed");
      break;
    }
    cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessProcessToFirstTick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
