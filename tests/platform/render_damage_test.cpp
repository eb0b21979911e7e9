// What the renderer draws anew from one frame to the next, checked on its own: the region's rectangles, and
// the comparison of two frames' items, without drawing a pixel.

#include "player/render/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace player::render {
void PrintTo(const Clip& c, std::ostream* out) {
  *out << "[" << c.left << ", " << c.right << ") x [" << c.top << ", " << c.bottom << ")";
}
}  // namespace player::render

namespace {

using player::render::Clip;
using player::render::Frames;
using player::render::Item;
using player::render::Region;

// Whether some rectangle of the region holds the pixel.
bool holds(const Region& region, int32_t x, int32_t y) {
  return std::ranges::any_of(region.rects(), [&](const Clip& r) { return r.joined({x, y, x + 1, y + 1}) == r; });
}

// What a region must be whatever was added: a few rectangles, none overlapping another, holding every pixel
// added and none beyond the box of all that was.
void expectSound(const Region& region, const std::vector<Clip>& added) {
  ASSERT_LE(region.rects().size(), Region::kMost);
  const std::vector<Clip>& rects = region.rects();
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_FALSE(rects[i].empty());
    for (size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_FALSE(rects[i].overlaps(rects[j])) << "rectangles " << i << " and " << j << " overlap";
    }
  }
  Clip box;
  for (const Clip& c : added) {
    if (c.empty()) continue;
    box = box.empty() ? c : box.joined(c);
    for (int32_t y = c.top; y < c.bottom; ++y) {
      for (int32_t x = c.left; x < c.right; ++x) ASSERT_TRUE(holds(region, x, y)) << "(" << x << ", " << y << ")";
    }
  }
  for (const Clip& r : rects) EXPECT_EQ(r.joined(box), box);
}

std::vector<Clip> sorted(std::vector<Clip> rects) {
  std::ranges::sort(rects, {}, [](const Clip& c) { return std::array{c.top, c.left, c.bottom, c.right}; });
  return rects;
}

TEST(RenderRegionTest, AddedRectanglesAreHeldWithoutOverlapOrWaste) {
  struct Case {
    const char* what;
    std::vector<Clip> added;
    std::vector<Clip> expected;  // sorted by top, then left
  };
  const Case cases[] = {
      {"apart, they stay apart", {{0, 0, 10, 10}, {200, 200, 210, 210}}, {{0, 0, 10, 10}, {200, 200, 210, 210}}},
      {"overlapping, they become one", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 150, 150}}},
      {"crossing, they become one", {{0, 90, 200, 110}, {90, 0, 110, 200}}, {{0, 0, 200, 200}}},
      {"one inside another adds nothing", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
      {"an empty one adds nothing", {{5, 5, 5, 20}, {5, 5, 20, 4}}, {}},
      {"neighbours a gap apart are joined", {{0, 0, 100, 100}, {0, 102, 100, 200}}, {{0, 0, 100, 200}}},
      {"one overlapping two joins all three",
       {{0, 0, 100, 10}, {200, 0, 300, 10}, {90, 0, 210, 10}},
       {{0, 0, 300, 10}}},
      {"a join that comes to overlap another takes it in too",
       {{0, 0, 50, 50}, {100, 60, 150, 110}, {40, 40, 120, 70}},
       {{0, 0, 150, 110}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Region region;
    for (const Clip& clip : c.added) region.add(clip);
    expectSound(region, c.added);
    EXPECT_EQ(sorted(region.rects()), c.expected);
  }
}

TEST(RenderRegionTest, ManyScatteredRectanglesBecomeAFewThatHoldThemAll) {
  Region region;
  std::vector<Clip> added;
  for (int32_t i = 0; i < 40; ++i) {
    // Small rectangles spread over a 1000 x 800 buffer, some overlapping their neighbours.
    const int32_t x = (i * 373) % 960, y = (i * 211) % 760;
    added.push_back({x, y, x + 12 + i % 5 * 9, y + 10 + i % 3 * 17});
    region.add(added.back());
    expectSound(region, added);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(region.rects().size(), Region::kMost);
  EXPECT_LT(region.area(), 1000 * 800);
}

// Frames of items at whole-pixel corners: the comparison reads only their numbers and their objects' addresses.
class RenderFramesTest : public ::testing::Test {
 protected:
  static constexpr Clip kBuffer{0, 0, 400, 300};

  // The item of object `id`, a w × h square of art with its corner at (x, y), touching the pixels it covers
  // and one more around, within the buffer.
  Item item(int id, double x, double y, int32_t w, int32_t h, double alpha = 1) {
    Item i;
    i.object = reinterpret_cast<const flash::display::DisplayObject*>(&objects_[size_t(id)]);
    i.serial = uint64_t(id) + 1;
    i.matrix[0] = i.matrix[3] = 1;
    i.matrix[4] = x;
    i.matrix[5] = y;
    i.tint.am = alpha;
    i.shapes = &shapes_;
    i.box = {0, 0, double(w), double(h)};
    i.pixels = Clip{int32_t(std::floor(x)) - 1, int32_t(std::floor(y)) - 1, int32_t(std::ceil(x + w)) + 1,
                    int32_t(std::ceil(y + h)) + 1}
                   .within(kBuffer);
    return i;
  }

  // A page of twelve 100 × 100 squares laid over the buffer, moved up by `scrolled` pixels.
  void page(double scrolled, std::vector<Item>& into) {
    for (int id = 0; id < 12; ++id) into.push_back(item(id, id % 4 * 100, id / 4 * 100 - scrolled, 100, 100));
  }

  Frames frames;

 private:
  std::array<int, 32> objects_{};
  std::vector<const movie::Shape*> shapes_;
};

TEST_F(RenderFramesTest, NothingChangedDrawsNothing) {
  page(0, frames.items);
  page(0, frames.next);
  frames.compare(kBuffer);
  EXPECT_TRUE(frames.region.rects().empty());
  EXPECT_EQ(frames.dx, 0);
  EXPECT_EQ(frames.dy, 0);
}

TEST_F(RenderFramesTest, WhatMovedCameOrWentIsDrawnWhereItWasAndWhereItIs) {
  frames.items = {item(0, 10, 10, 20, 20), item(1, 300, 200, 30, 30), item(2, 200, 150, 10, 10)};
  // The first moves by parts of a pixel, the second stays, the third goes, a fourth comes.
  frames.next = {item(0, 13.5, 12.25, 20, 20), item(1, 300, 200, 30, 30), item(3, 100, 250, 40, 40)};
  frames.compare(kBuffer);
  const std::vector<Clip> expected = {{9, 9, 35, 34}, {199, 149, 211, 161}, {99, 249, 141, 291}};
  expectSound(frames.region, expected);
  EXPECT_EQ(frames.region.area(), 26 * 25 + 12 * 12 + 42 * 42);  // and nothing of the one that stayed
  EXPECT_EQ(frames.dx, 0);
  EXPECT_EQ(frames.dy, 0);
}

TEST_F(RenderFramesTest, AScrollMovesTheBufferAndDrawsWhatComesIn) {
  page(0, frames.items);
  page(20, frames.next);
  // A square comes in at the bottom, and one at the top changes as it scrolls.
  frames.next.push_back(item(12, 0, 280, 100, 100));
  frames.next[1].tint.am = 0.5;
  frames.compare(kBuffer);
  EXPECT_EQ(frames.dx, 0);
  EXPECT_EQ(frames.dy, -20);
  // What scrolled in, and the changed square where it was (moved up with the rest, cut at the top) and is:
  // nothing outside the buffer.
  const std::vector<Clip> expected = {{0, 280, 400, 300}, {99, 0, 201, 81}};
  expectSound(frames.region, expected);
  EXPECT_LE(frames.region.area(), 400 * 21 + 102 * 82);
  for (const Clip& r : frames.region.rects()) EXPECT_EQ(r.within(kBuffer), r);
}

TEST_F(RenderFramesTest, AScrollByPartsOfAPixelIsDrawnWhole) {
  page(0, frames.items);
  page(20.5, frames.next);
  frames.compare(kBuffer);
  EXPECT_EQ(frames.dx, 0);
  EXPECT_EQ(frames.dy, 0);
  EXPECT_EQ(frames.region.rects(), std::vector<Clip>{kBuffer});
}

}  // namespace
