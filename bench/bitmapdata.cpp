// BitmapData's own pixel work: copyPixels of a whole 1024 x 768 bitmap into another, as it is and merged
// by alpha.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "flash/display/Bitmap.h"

namespace {

using flash::display::BitmapData;

// Pixels of every alpha and colour, in a fixed pattern.
void fillPattern(BitmapData& bitmap, uint32_t seed) {
  for (uint32_t& pixel : bitmap.pixels()) {
    seed = seed * 1664525u + 1013904223u;
    pixel = seed;
  }
}

// /0: copied as it is; /1: merged by alpha, over a target half opaque and half of every alpha.
void BM_CopyPixels(benchmark::State& state) {
  const bool merge = state.range(0) != 0;
  BitmapData source(1024, 768), target(1024, 768);
  fillPattern(source, 1);
  fillPattern(target, 2);
  target.fillRect({0, 0, 512, 768}, 0xff204060);
  for (auto _ : state) {
    target.copyPixels(source, source.rect(), {0, 0}, merge);
    benchmark::DoNotOptimize(target.getPixel32(5, 5));
  }
  state.SetLabel(merge ? "alpha merged" : "plain");
}
BENCHMARK(BM_CopyPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
