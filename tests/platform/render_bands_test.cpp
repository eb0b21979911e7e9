// Putting rasters down in bands, checked on its own: what later rasters cover of earlier ones, the stretches
// the clear leaves to fill, and that putting down only what shows leaves the same pixels as putting down all.

#include "player/render/Bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

namespace {

using player::render::Bands;
using player::render::Clip;
using player::render::Coverers;
using player::render::Pending;
using player::render::Raster;

constexpr uint32_t kOpaque = 0xff336699, kHalf = 0x80102030;

// A raster of width × height whose pixels `pixel` gives (premultiplied), with its runs.
Raster rasterOf(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  Raster r;
  r.width = width;
  r.height = height;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) r.pixels.push_back(pixel(x, y));
  }
  player::render::findRuns(r);
  return r;
}
// One row of `length` pixels of the colour.
Raster strip(int32_t length, uint32_t colour) {
  return rasterOf(length, 1, [=](int32_t, int32_t) { return colour; });
}

// The raster waiting to be put down with its corner at (x, y) in the clip.
Pending pending(const Raster& r, int32_t x, int32_t y, const Clip& clip, uint32_t alpha = 255) {
  return {r.pixels.data(), r.width, r.runs, x, y, std::max(y, clip.top), std::min(y + r.height, clip.bottom), alpha};
}
Pending clearOf(const Clip& clip, uint32_t colour) {
  return {nullptr, 0, {}, clip.left, clip.top, clip.top, clip.bottom, 255, colour};
}

TEST(RenderBandsTest, EachRunShowsOnlyWhereNoLaterRasterCoversIt) {
  const Clip band{0, 0, 200, 1};
  // A strip of 100 at 0, under what the case puts over it.
  const Raster under = strip(100, kOpaque);
  const Raster mixed = rasterOf(100, 1, [](int32_t x, int32_t) { return x < 30 ? kOpaque : kHalf; });
  struct Over {
    Raster raster;
    int32_t x;
    uint32_t alpha = 255;
  };
  struct Case {
    const char* what;
    std::vector<Over> over;
    std::pair<int32_t, int32_t> shown;  // of the strip under
  };
  const Case cases[] = {
      {"over its middle: all of it may show", {{strip(20, kOpaque), 40}}, {0, 100}},
      {"over its start", {{strip(50, kOpaque), -10}}, {40, 100}},
      {"over its end", {{strip(50, kOpaque), 70}}, {0, 70}},
      {"over all of it", {{strip(120, kOpaque), -10}}, {0, 0}},
      {"two that meet over all of it", {{strip(50, kOpaque), 0}, {strip(50, kOpaque), 50}}, {0, 0}},
      {"put down under an alpha", {{strip(120, kOpaque), -10, 254}}, {0, 100}},
      {"half transparent", {{strip(120, kHalf), -10}}, {0, 100}},
      {"opaque only at its start", {{mixed, 0}}, {30, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Pending> waiting = {pending(under, 0, 0, band)};
    for (const Over& o : c.over) waiting.push_back(pending(o.raster, o.x, 0, band, o.alpha));
    Coverers coverers;
    coverers.find(waiting, band);
    const auto [from, to] = coverers.nextShown();
    if (c.shown.first == c.shown.second) {
      EXPECT_GE(from, to);
    } else {
      EXPECT_EQ(std::pair(from, to), c.shown);
    }
    // What is over it shows where it lies within the band: nothing covers the last.
    const Over& last = c.over.back();
    for (size_t i = 0; i + 1 < c.over.size(); ++i) coverers.nextShown();
    EXPECT_EQ(coverers.nextShown(), std::pair(std::max(last.x, 0), std::min(last.x + last.raster.width, 200)));
  }
}

TEST(RenderBandsTest, TheClearFillsWhatNothingCovers) {
  const Clip band{10, 20, 210, 23};  // three rows, 200 columns from the buffer's tenth
  const Raster a = strip(40, kOpaque), b = strip(66, kOpaque), c = strip(300, kOpaque), half = strip(50, kHalf);
  const std::vector<Pending> waiting = {clearOf(band, 0xffffffff), pending(a, 30, 20, band),
                                        pending(half, 100, 20, band), pending(b, 73, 21, band),
                                        pending(c, 0, 22, band)};
  Coverers coverers;
  coverers.find(waiting, band);
  auto open = [&](int32_t y) {
    std::vector<std::pair<int32_t, int32_t>> stretches;
    coverers.eachOpen(y, [&](int32_t from, int32_t to) { stretches.emplace_back(from, to); });
    return stretches;
  };
  using Stretches = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(open(20), (Stretches{{10, 30}, {70, 210}}));   // half transparent pixels leave it to fill
  EXPECT_EQ(open(21), (Stretches{{10, 73}, {139, 210}}));  // across the band's words of 64 pixels
  EXPECT_EQ(open(22), Stretches{});
}

// A buffer of pixels with a stack of rasters put down on it, within a clip, with what later ones cover left
// out, or all of each.
std::vector<uint32_t> putDown(const std::vector<Pending>& waiting, const Clip& clip, int32_t stride, int32_t height,
                              bool leaveCovered) {
  std::vector<uint32_t> buffer(size_t(stride) * size_t(height), 0xff204060);
  Coverers coverers;
  if (leaveCovered) coverers.find(waiting, clip);
  for (const Pending& p : waiting) {
    if (p.top >= clip.bottom || p.bottom <= clip.top) continue;
    if (p.pixels) {
      player::render::putDownWithin(p, buffer.data(), stride, clip, leaveCovered ? &coverers : nullptr);
    } else {
      player::render::clearWithin(p.colour, buffer.data(), stride, clip, leaveCovered ? &coverers : nullptr);
    }
  }
  return buffer;
}

TEST(RenderBandsTest, LeavingOutWhatIsCoveredLeavesTheSamePixels) {
  std::mt19937 rng(7);
  auto below = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
  constexpr int32_t kStride = 300, kHeight = 90;
  const Clip clips[] = {{0, 0, 300, 90}, {7, 5, 263, 70}, {64, 31, 129, 32}};
  for (int round = 0; round < 20; ++round) {
    // Rasters of every kind: opaque with long and short stretches, half transparent, with holes, put down
    // whole or under an alpha, some far over the edges.
    std::vector<Raster> rasters;
    for (int i = 0; i < 30; ++i) {
      const uint32_t alpha = uint32_t(below(4) == 0 ? 0 : below(3) == 0 ? 1 + below(254) : 255);
      const int32_t solidFrom = below(100), solidTo = solidFrom + below(100);
      rasters.push_back(rasterOf(1 + below(160), 1 + below(50), [&](int32_t x, int32_t) {
        if (x >= solidFrom && x < solidTo) return kOpaque;
        return alpha == 255 ? 0xff000000 | uint32_t(x * 40503u) : alpha << 24 | (alpha * 0x010101u & 0xffffff);
      }));
    }
    for (const Clip& clip : clips) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", clip " << clip.left << " " << clip.top);
      std::vector<Pending> waiting;
      if (round % 2 == 0) waiting.push_back(clearOf(clip, 0xffeeeeee));
      for (const Raster& r : rasters) {
        const Pending p =
            pending(r, below(360) - 40, below(120) - 20, clip, below(5) == 0 ? uint32_t(below(256)) : 255);
        if (p.top < p.bottom) waiting.push_back(p);
      }
      ASSERT_EQ(putDown(waiting, clip, kStride, kHeight, true), putDown(waiting, clip, kStride, kHeight, false));
    }
  }
}

TEST(RenderBandsTest, RowsAreSharedOutEachToOneBand) {
  Bands bands;
  struct Case {
    Bands* bands;
    int32_t height;
    int64_t pixels;
    bool split;
  };
  const Case cases[] = {
      {&bands, 1080, int64_t(1920) * 1080, Bands::count() > 1},
      {&bands, 1080, Bands::kWorthFrom - 1, false},  // too few pixels to wake the helpers
      {&bands, Bands::kLeastRows - 1, int64_t(1) << 30, false},
      {nullptr, 1080, int64_t(1920) * 1080, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " rows of " << c.pixels << " pixels");
    for (int again = 0; again < 3; ++again) {  // (the helpers are woken afresh each time)
      std::mutex mutex;
      std::vector<std::pair<int32_t, int32_t>> done;
      Bands::rows(c.bands, c.height, c.pixels, [&](int32_t from, int32_t to) {
        const std::lock_guard lock(mutex);
        done.emplace_back(from, to);
      });
      std::ranges::sort(done);
      ASSERT_FALSE(done.empty());
      EXPECT_EQ(done.size(), c.split ? size_t(Bands::count()) : 1u);
      EXPECT_EQ(done.front().first, 0);
      EXPECT_EQ(done.back().second, c.height);
      for (size_t i = 1; i < done.size(); ++i) EXPECT_EQ(done[i].first, done[i - 1].second);
    }
  }
}

}  // namespace
