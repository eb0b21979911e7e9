// What the renderer draws anew from one frame to the next, checked on its own: the region's rectangles, and
// the comparison of two frames' items, without drawing a pixel.

#include "player/render/Damage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "player/render/Backdrop.h"
#include "player/render/Bands.h"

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


// Frames of items with opaque or translucent rectangles, whose covers the comparison reads.
class RenderCoveredFramesTest : public ::testing::Test {
 protected:
  static constexpr Clip kBuffer{0, 0, 400, 300};

  RenderCoveredFramesTest() {
    square_.kind = movie::Shape::Kind::Rect;
    square_.points = {0, 0, 1, 1};
    square_.fill = 0xff336699;
    square_.bounds = {0, 0, 1, 1};
    shapes_.push_back(&square_);
  }

  // Object `id`, a filled w × h rectangle with its corner at (x, y), under the alpha; its pixels as the
  // Collector notes them.
  Item rect(int id, double x, double y, double w, double h, double alpha = 1) {
    Item i;
    i.object = reinterpret_cast<const flash::display::DisplayObject*>(&objects_[size_t(id)]);
    i.serial = uint64_t(id) + 1;
    i.matrix[0] = w;
    i.matrix[3] = h;
    i.matrix[4] = x;
    i.matrix[5] = y;
    i.tint.am = alpha;
    i.shapes = &shapes_;
    i.box = {0, 0, w, h};
    i.pixels = Clip{int32_t(std::floor(x)) - 1, int32_t(std::floor(y)) - 1, int32_t(std::ceil(x + w)) + 1,
                    int32_t(std::ceil(y + h)) + 1}
                   .within(kBuffer);
    return i;
  }

  // A square of 100 × 100 from (x, y), overlapping its neighbours by 2 on each side (what a rectangle covers
  // stays a quarter pixel from its edges).
  Item square(int id, double x, double y, double alpha = 1) { return rect(id, x - 2, y - 2, 104, 104, alpha); }

  // A page: four opaque bands 100 high, one over another from (0, top), from beyond the buffer's left edge to
  // `right` (beyond its right edge from 400), overlapping by 2, at the alpha.
  void page(double top, double right, double alpha, std::vector<Item>& into) {
    for (int row = 0; row < 4; ++row) into.push_back(rect(row + 1, -10, top + row * 100 - 2, right + 10, 104, alpha));
  }

  // The last frame and the next, each with its covers noted as the renderer notes them, compared.
  void compare(const std::vector<Item>& last, const std::vector<Item>& next) {
    frames.next = last;
    frames.nextCovers.find(frames.next, kBuffer);
    frames.advance();
    frames.next = next;
    frames.nextCovers.find(frames.next, kBuffer);
    frames.compare(kBuffer);
  }

  Frames frames;
  std::array<int, 32> objects_{};

 private:
  movie::Shape square_;
  std::vector<const movie::Shape*> shapes_;
};

TEST_F(RenderCoveredFramesTest, WhatLaterOpaqueItemsHideInBothFramesIsNotDrawnAnew) {
  struct Case {
    const char* what;
    std::vector<Item> last, next;
    int32_t dy;
    std::vector<Clip> drawn;  // what must be drawn anew
    int64_t most;             // and at most how many pixels
  };
  auto scrolled = [&](double by, double right, double alpha, std::vector<Item> under, std::vector<Item> over = {}) {
    std::vector<Item> items = std::move(under);
    page(-by, right, alpha, items);
    items.insert(items.end(), over.begin(), over.end());
    return items;
  };
  const Item backdrop = rect(0, 0, 0, 400, 300);
  const Item arrow = rect(20, 350, 120, 30, 60);
  Item faded = rect(21, 120, 120, 50, 50);
  faded.tint.am = 0.5;
  const Case cases[] = {
      {"a backdrop that stays under a scrolling opaque page: only what scrolls in",
       scrolled(0, 410, 1, {backdrop}), scrolled(20, 410, 1, {backdrop}), -20, {{0, 280, 400, 300}}, 400 * 22},
      {"and a small item over the page that stays: drawn where it is, and where the move takes it from",
       scrolled(0, 410, 1, {backdrop}, {arrow}), scrolled(20, 410, 1, {backdrop}, {arrow}), -20,
       {{0, 280, 400, 300}, {349, 99, 381, 181}}, 400 * 22 + 32 * 82 + 4096},
      {"the page leaving a column of the backdrop seen: that column too",
       scrolled(0, 300, 1, {backdrop}), scrolled(20, 300, 1, {backdrop}), -20, {{0, 280, 400, 300}, {300, 0, 400, 300}},
       400 * 22 + 100 * 300 + 4096},
      {"a translucent page hides nothing: drawn whole", scrolled(0, 410, 0.5, {backdrop}),
       scrolled(20, 410, 0.5, {backdrop}), 0, {kBuffer}, 400 * 300},
      {"an item faded under an opaque one that stays: nothing", {rect(21, 120, 120, 50, 50), rect(2, 100, 100, 100, 100)},
       {faded, rect(2, 100, 100, 100, 100)}, 0, {}, 0},
      {"faded over it: drawn", {rect(2, 100, 100, 100, 100), rect(21, 120, 120, 50, 50)},
       {rect(2, 100, 100, 100, 100), faded}, 0, {{119, 119, 171, 171}}, 52 * 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frames = Frames{};
    compare(c.last, c.next);
    EXPECT_EQ(frames.dx, 0);
    EXPECT_EQ(frames.dy, c.dy);
    expectSound(frames.region, c.drawn);
    EXPECT_LE(frames.region.area(), c.most);
  }
}

TEST_F(RenderCoveredFramesTest, WhatAMaskedGroupPaintsHidesNothingBeneathIt) {
  // A backdrop that fades, under a group of opaque content over most of it, which its mask may cut to anything.
  Item backdrop = rect(0, 0, 0, 400, 300);
  Item open = rect(5, 10, 10, 380, 280);
  open.shapes = nullptr;
  open.mark = Item::Mark::Open;
  open.text = 3;     // the mask's item, the content's and the closing one
  open.version = 1;  // of which the mask's
  Item mask = rect(6, 10, 10, 380, 280);
  mask.mark = Item::Mark::Mask;
  const Item content = rect(7, 10, 10, 380, 280);
  Item close = open;
  close.mark = Item::Mark::Close;
  close.text = close.version = 0;
  const std::vector<Item> last = {backdrop, open, mask, content, close};
  backdrop.tint.am = 0.5;
  compare(last, {backdrop, open, mask, content, close});
  expectSound(frames.region, {{0, 0, 400, 300}});
}

// The pixels of a frame's first items are kept only for a fade over still art that the last frame showed
// but for a little: never for what stays no more than a frame, nor half of a masked group.
TEST_F(RenderCoveredFramesTest, AFadeOverStillArtIsWorthKeepingTheArtsPixels) {
  const Item art = rect(0, 0, 0, 400, 300), small = rect(20, 350, 120, 30, 60);
  const Item fader = rect(21, 0, 0, 400, 300, 0.2), fadedOn = rect(21, 0, 0, 400, 300, 0.3);
  Item open = rect(5, 10, 10, 50, 50);
  open.shapes = nullptr;
  open.mark = Item::Mark::Open;
  open.text = 3;
  open.version = 1;
  Item mask = rect(6, 10, 10, 50, 50);
  mask.mark = Item::Mark::Mask;
  Item close = open;
  close.mark = Item::Mark::Close;
  close.text = close.version = 0;
  const Item content = rect(7, 10, 10, 50, 50), contentFaded = rect(7, 10, 10, 50, 50, 0.5);
  struct Case {
    const char* what;
    std::vector<Item> last, next;
    size_t held;
  };
  const Case cases[] = {
      {"a scene fading in over still art", {art, small}, {art, fader, small}, 1},
      {"fading on, the last frame's fade over all of the art: too late", {art, fader, small}, {art, fadedOn, small}, 0},
      {"an opaque scene coming in instead", {art, small}, {art, rect(21, 0, 0, 400, 300), small}, 0},
      {"a faint item too small to matter", {art, small}, {art, rect(21, 10, 10, 100, 100, 0.2), small}, 0},
      {"the art moving under the fade", {art, small}, {rect(0, 1, 0, 400, 300), fader, small}, 0},
      {"the art drawing less than a buffer's worth", {rect(0, 0, 0, 100, 100), small},
       {rect(0, 0, 0, 100, 100), fader, small}, 0},
      {"much drawn over the art in the last frame", {art, rect(22, 0, 0, 300, 300)}, {art, fader, rect(22, 0, 0, 300, 300)}, 0},
      {"what was over the art stays over the fade", {art, small}, {art, small, fader}, 2},
      {"a change within a masked group: the group is not held in part",
       {art, open, mask, content, close, small}, {art, open, mask, contentFaded, close, fader, small}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frames = Frames{};
    compare(c.last, c.next);
    EXPECT_EQ(player::render::Backdrop::worth(frames, kBuffer), c.held);
  }
}

// The room taken ahead for a fade is where its backdrop is made, at the buffer's size; a buffer of another size
// has room of its own.
TEST_F(RenderCoveredFramesTest, ABackdropIsMadeInTheRoomTakenAheadForIt) {
  cairo_surface_t* buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBuffer.right, kBuffer.bottom);
  compare({rect(0, 0, 0, 400, 300)}, {rect(0, 0, 0, 400, 300), rect(21, 0, 0, 400, 300, 0.2)});
  player::render::Backdrop backdrop;
  backdrop.takeRoomAhead(kBuffer.right, kBuffer.bottom);
  const uint32_t* room = backdrop.pixels();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(backdrop.make(frames, 1, buffer, nullptr));
  EXPECT_EQ(backdrop.pixels(), room);
  EXPECT_EQ(backdrop.items().size(), 1u);
  backdrop.takeRoomAhead(200, 100);
  EXPECT_TRUE(backdrop.items().empty()) << "the room of another size holds nothing yet";
  EXPECT_EQ(backdrop.width(), 200);
  cairo_surface_destroy(buffer);
}

TEST_F(RenderCoveredFramesTest, AScrollWhosePartsMoveByAPixelMoreOrLessMovesByTheMostAndDrawsTheOthers) {
  // A backdrop under a page whose right column, placed on whole pixels on its own, moves a pixel less.
  std::vector<Item> last = {rect(0, 0, 0, 400, 300)}, next = {rect(0, 0, 0, 400, 300)};
  page(0, 302, 1, last);
  page(-20, 302, 1, next);
  for (int row = 0; row < 4; ++row) {
    last.push_back(square(24 + row, 300, row * 100));
    next.push_back(square(24 + row, 300, row * 100 - 19));
  }
  compare(last, next);
  EXPECT_EQ(frames.dx, 0);
  EXPECT_EQ(frames.dy, -20);
  // What scrolled in, and the column, where it was (moved with the rest) and where it is.
  expectSound(frames.region, {{0, 280, 400, 300}, {297, 0, 400, 300}});
  EXPECT_LE(frames.region.area(), 400 * 22 + 104 * 300 + 4096);
}

TEST(RenderMovePixelsTest, TheBufferMovedByTheBandsIsTheBufferMovedRowByRow) {
  constexpr int32_t kW = 300, kH = 220;
  struct Case {
    int32_t dx, dy;
  };
  const Case cases[] = {{0, -37}, {0, 25}, {13, 0}, {-7, 0}, {5, -9}, {-11, 4}, {0, -219}, {299, 0}};
  player::render::Bands bands;
  for (const Case& c : cases) {
    for (player::render::Bands* b : {static_cast<player::render::Bands*>(nullptr), &bands}) {
      SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + (b ? " by the bands" : " alone"));
      std::vector<uint32_t> pixels(size_t(kW) * kH);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000 | uint32_t(i);
      const std::vector<uint32_t> before = pixels;
      cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                     CAIRO_FORMAT_ARGB32, kW, kH, kW * 4);
      player::render::movePixels(surface, c.dx, c.dy, b);
      cairo_surface_finish(surface);
      cairo_surface_destroy(surface);
      // Each pixel shows the one (dx, dy) before it, where that lies in the buffer; the rest are left.
      for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
          const int32_t fx = x - c.dx, fy = y - c.dy;
          const bool inside = fx >= 0 && fx < kW && fy >= 0 && fy < kH;
          const uint32_t expected = before[size_t(inside ? fy : y) * kW + size_t(inside ? fx : x)];
          ASSERT_EQ(pixels[size_t(y) * kW + size_t(x)], expected) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
