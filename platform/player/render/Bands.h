#pragma once
// Putting rasters down in the buffer: the threads that do it in bands of rows side by side, what each band
// finds later rasters cover, and the put-down and the clear themselves.

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "player/render/Raster.h"

namespace player::render {

// Threads that put rasters down beside the drawing thread, each in a band of the buffer's rows of its own:
// a frame of many rasters (a crowd of sprites, a scroll's tiles) is mostly waiting on the buffer's memory,
// which several cores wait on side by side. Started the first time they are asked for.
class Bands {
 public:
  static constexpr int64_t kWorthFrom = 1 << 18;  // pixels: fewer are put down by the drawing thread alone
  static constexpr int32_t kLeastRows = 64;       // rows of the clip: fewer are not split

  Bands() = default;
  ~Bands();
  Bands(const Bands&) = delete;
  Bands& operator=(const Bands&) = delete;

  // Bands for a drawing thread; none where the game may run on one core only.
  static std::unique_ptr<Bands> forThisMachine() { return count() > 1 ? std::make_unique<Bands>() : nullptr; }

  // The bands a job is split into: the helpers' and the drawing thread's, one per core the game may run on.
  static int32_t count();

  // Does work(from, to) for rows [0, height) of `pixels` pixels in all: in bands side by side when there are
  // enough of them and helpers, else in one go.
  static void rows(Bands* bands, int32_t height, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    if (!bands || pixels < kWorthFrom || height < kLeastRows) return work(0, height);
    const int32_t count = Bands::count();
    bands->run(count, [&](int32_t band) { work(height * band / count, height * (band + 1) / count); });
  }

  // Runs work(band) for each band in [0, count) on the helpers and this thread; returns once all are done.
  void run(int32_t count, const std::function<void(int32_t)>& work);

 private:
  void start(int32_t helpers);
  // Does bands of the job until none is left to start, and returns holding the lock.
  std::unique_lock<std::mutex> take();

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int32_t)>* work_ = nullptr;
  int32_t next_ = 0, count_ = 0, left_ = 0;
  uint64_t job_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// A raster waiting to be put down with its corner at (x, y), under the alpha (0 to 255); or, with no
// pixels, the clip waiting to be cleared to the opaque colour. A band reads what it needs of the raster from
// here, not from the raster.
struct Pending {
  const uint32_t* pixels;
  int32_t width;  // of a row of pixels
  std::span<const Raster::Run> runs;
  int32_t x, y;
  int32_t top, bottom;  // the rows it puts down (a band passes over the others without reading the raster)
  uint32_t alpha;
  uint32_t colour = 0;

  // The runs of the rows [from, to) of the buffer. (Read from each end in turn: most rasters lie wholly in
  // a band, and those runs are read next anyway.)
  std::span<const Raster::Run> runsWithin(int32_t from, int32_t to) const {
    const Raster::Run *first = runs.data(), *last = first + runs.size();
    while (first < last && first->y < from - y) ++first;
    while (last > first && last[-1].y >= to - y) --last;
    return {first, last};
  }
};

// Which pixels of a band of the clip the rasters waiting cover opaquely, found from the last raster back to
// the first: what is under an opaque pixel never shows, so each run of each raster need only be put down from
// its first pixel that no later raster covers to its last. The clear, when it is the first, is left only
// where nothing covers the clip.
class Coverers {
 public:
  // The part of each of their runs in the band that may show, from the first raster's first run on.
  void find(const std::vector<Pending>& pending, const Clip& band);

  // The part of the next run (in drawing order) that may show, in the buffer's columns.
  std::pair<int32_t, int32_t> nextShown() {
    const auto [from, to] = shown_.back();
    shown_.pop_back();
    return {band_.left + from, band_.left + to};
  }

  // Does fill(from, to) for each stretch of the row of the band that nothing covers, in the buffer's columns.
  template <class Fill>
  void eachOpen(int32_t y, Fill&& fill) const {
    const uint64_t* row = covered_.data() + size_t(y - band_.top) * size_t(words_);
    const int32_t width = band_.right - band_.left;
    for (int32_t from = firstOpen(row, 0, width); from < width;) {
      const int32_t to = firstCovered(row, from, width);
      fill(band_.left + from, band_.left + to);
      from = firstOpen(row, to, width);
    }
  }

 private:
  uint64_t* rowOf(int32_t y) { return covered_.data() + size_t(y - band_.top) * size_t(words_); }

  // The first column of [from, to) (of the band) that nothing covers, or `to`.
  static int32_t firstOpen(const uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      if (const uint64_t open = ~row[from >> 6] >> (from & 63)) return std::min(to, from + std::countr_zero(open));
      from = (from >> 6 << 6) + 64;
    }
    return to;
  }
  // The first column of [from, to) that something covers, or `to`.
  static int32_t firstCovered(const uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      if (const uint64_t covered = row[from >> 6] >> (from & 63)) return std::min(to, from + std::countr_zero(covered));
      from = (from >> 6 << 6) + 64;
    }
    return to;
  }
  // One past the last column of [from, to) that nothing covers, or `from`.
  static int32_t lastOpen(const uint64_t* row, int32_t from, int32_t to) {
    while (to > from) {
      const int32_t last = to - 1;
      if (const uint64_t open = ~row[last >> 6] << (63 - (last & 63))) {
        return std::max(from, last - std::countl_zero(open) + 1);
      }
      to = last >> 6 << 6;
    }
    return from;
  }
  static void cover(uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      const int32_t bit = from & 63, count = std::min(64 - bit, to - from);
      row[from >> 6] |= (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1) << bit;
      from += count;
    }
  }

  Clip band_;
  int32_t words_ = 0;                               // a row
  std::vector<uint64_t> covered_;                   // a bit a pixel
  std::vector<std::pair<int32_t, int32_t>> shown_;  // of each run, from the last raster's last back
};

// Puts the raster down with its corner at (x, y) of the buffer (`stride` pixels a row), within the clip,
// under its alpha, as cairo would put it down over what is there. With coverers (of its band, which is the
// clip, found for the rasters waiting with it), it is put down only about where later rasters leave it seen.
void putDownWithin(const Pending& raster, uint32_t* buffer, int32_t stride, const Clip& clip, Coverers* coverers);

// Clears the clip of the buffer to the colour, but where coverers (of its band, which is the clip) show that
// the rasters cover it.
void clearWithin(uint32_t colour, uint32_t* buffer, int32_t stride, const Clip& clip, const Coverers* coverers);

}  // namespace player::render
