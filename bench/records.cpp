// Records: the dynamic properties of plain objects, and saved data read as a run starts.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TempDir.h"
#include "flash/Object.h"
#include "flash/Runtime.h"
#include "flash/net/SharedObject.h"

namespace {

namespace fs = std::filesystem;

// A small record as game code uses one: four properties set, each read twice, one asked for, one
// deleted.
void BM_SmallRecord(benchmark::State& state) {
  for (auto _ : state) {
    auto record = flash::create<flash::Object>();
    record->setProperty("level", 3);
    record->setProperty("name", "owl");
    record->setProperty("done", true);
    record->setProperty("score", 12.5);
    double sum = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (const char* name : {"level", "name", "done", "score"}) sum += record->getProperty(name).toNumber();
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(record->hasOwnProperty("missing"));
    record->deleteProperty("name");
  }
}
BENCHMARK(BM_SmallRecord);

// getLocal of a record of state.range(0) keys ("key0": 0, "key1": 1, ...), in a new run each time.
void BM_ReadSharedObjectKeys(benchmark::State& state) {
  const vantor_test::TempDir folder;
  fs::create_directories(folder.path() / "shared");
  {
    std::ofstream file(folder.path() / "shared" / "many.json", std::ios::binary);
    file << '{';
    for (int64_t i = 0; i < state.range(0); ++i) file << (i ? "," : "") << "\"key" << i << "\":" << i;
    file << "}\n";
  }
  std::optional<flash::Runtime> run;
  for (auto _ : state) {
    state.PauseTiming();
    run.reset();
    run.emplace(nullptr, 320, 240);
    run->dataDir = folder.path();
    state.ResumeTiming();
    benchmark::DoNotOptimize(flash::net::SharedObject::getLocal("many")->data->hasOwnProperty("key0"));
  }
  run.reset();
}
BENCHMARK(BM_ReadSharedObjectKeys)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
