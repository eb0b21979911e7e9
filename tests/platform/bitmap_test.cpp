// BitmapData: straight-alpha pixels, fills, copies with and without alpha merging.

#include "flash/display/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "flash/display/Sprite.h"

namespace {

using flash::display::BitmapData;
using flash::geom::Point;
using flash::geom::Rectangle;

// What is made from a bitmap's pixels is kept by its version: a bitmap made where a dead one lay, or
// one written since, must never show a version seen before.
TEST(BitmapDataTest, EveryChangeAndEveryNewBitmapBringsAVersionNotSeenBefore) {
  // The set outlives the bitmaps of all three rounds, so insert() reports a duplicate even when a
  // new bitmap repeats a version that a freed one had.
  std::set<uint64_t> seen;
  for (int i = 0; i < 3; ++i) {
    auto data = std::make_unique<BitmapData>(4, 4);  // freed each round: the next may take its place
    EXPECT_TRUE(seen.insert(data->version()).second);
    data->setPixel32(1, 1, 0xff00ff00);
    EXPECT_TRUE(seen.insert(data->version()).second);
    data->fillRect(Rectangle(0, 0, 2, 2), 0xff0000ff);
    EXPECT_TRUE(seen.insert(data->version()).second);
    // Asking for writable pixels counts as a change by itself, since the bitmap cannot see what is
    // written through the reference. Code that only reads goes through std::as_const to avoid
    // this.
    data->pixels();
    EXPECT_TRUE(seen.insert(data->version()).second);
  }
}

// What is made from a bitmap's pixels is made again only where they changed: each change tells an area
// that holds every pixel it altered and no more than it wrote.
TEST(BitmapDataTest, EachChangeTellsWhereItWrote) {
  using Area = BitmapData::Area;
  // Areas are left, top, right, bottom, with right and bottom exclusive, so one pixel at (3, 5) is
  // {3, 5, 4, 6}. Fractional edges round down: a fill from x 2.5 with width 4 ends at 6.5 and
  // covers 2 to 5. A call that lands wholly outside reports an empty area. pixelsWithin reports
  // the area asked for, not the single pixel written, and its result is indexed by the whole
  // bitmap's rows of 16.
  BitmapData brush(6, 4, true, 0x80ff0000);
  const struct {
    const char* what;
    std::function<void(BitmapData&)> change;
    Area area;
  } cases[] = {
      {"setPixel32", [](BitmapData& d) { d.setPixel32(3, 5, 0xff00ff00); }, {3, 5, 4, 6}},
      {"setPixel32 outside", [](BitmapData& d) { d.setPixel32(20, 5, 0xff00ff00); }, {}},
      {"fillRect", [](BitmapData& d) { d.fillRect(Rectangle(2.5, 1, 4, 3), 0xff0000ff); }, {2, 1, 6, 4}},
      {"fillRect past a corner", [](BitmapData& d) { d.fillRect(Rectangle(-3, -2, 6, 5), 0xff0000ff); }, {0, 0, 3, 3}},
      {"fillRect outside", [](BitmapData& d) { d.fillRect(Rectangle(30, 2, 6, 5), 0xff0000ff); }, {}},
      {"copyPixels", [&](BitmapData& d) { d.copyPixels(brush, brush.rect(), Point(5, 7)); }, {5, 7, 11, 11}},
      {"copyPixels merged, cut at two edges",
       [&](BitmapData& d) { d.copyPixels(brush, brush.rect(), Point(12.5, 13), true); }, {12, 13, 16, 16}},
      {"copyPixels of part of the source",
       [&](BitmapData& d) { d.copyPixels(brush, Rectangle(2, 1, 3, 2), Point(0, 0)); }, {0, 0, 3, 2}},
      {"copyPixels of a rectangle beyond the source",
       [&](BitmapData& d) { d.copyPixels(brush, Rectangle(-2, -1, 4, 4), Point(8, 8)); }, {10, 9, 12, 12}},
      {"copyPixels off the bitmap", [&](BitmapData& d) { d.copyPixels(brush, brush.rect(), Point(40, 40)); }, {}},
      {"copyPixels within itself", [](BitmapData& d) { d.copyPixels(d, Rectangle(0, 0, 4, 4), Point(1, 1)); },
       {1, 1, 5, 5}},
      {"a write to pixels()", [](BitmapData& d) { d.pixels()[17] = 0; }, {0, 0, 16, 16}},
      {"a write within an area", [](BitmapData& d) { d.pixelsWithin({4, 4, 6, 8})[5 * 16 + 5] = 0; }, {4, 4, 6, 8}},
  };
  for (const auto& [what, change, area] : cases) {
    BitmapData data(16, 16);
    uint32_t seed = 11;
    // A varied pattern, so that a written pixel hardly ever equals the old one and a change
    // outside the told area shows up. The unsigned arithmetic wraps by definition.
    for (uint32_t& pixel : data.pixels()) pixel = seed = seed * 1664525u + 1013904223u;
    const std::vector<uint32_t> before = std::as_const(data).pixels();
    const uint64_t version = data.version();
    change(data);
    const auto told = data.changedSince(version);
    ASSERT_TRUE(told.has_value()) << what;
    EXPECT_EQ(*told, area) << what;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        // This holds the told area against the pixels themselves, independently of the table: an
        // altered pixel outside it would leave anything built from the bitmap out of date.
        if (data.getPixel32(x, y) == before[size_t(y) * 16 + size_t(x)]) continue;
        EXPECT_TRUE(x >= told->left && x < told->right && y >= told->top && y < told->bottom)
            << what << ": (" << x << ", " << y << ") changed";
      }
    }
  }
}

TEST(BitmapDataTest, ChangesSinceAnEarlierVersionAreJoinedAndOnlyItsOwnRecentVersionsAreKnown) {
  using Area = BitmapData::Area;
  BitmapData data(64, 64), other(4, 4);
  std::vector<uint64_t> versions = {data.version()};
  std::vector<Area> areas;
  // versions[i] is the state before fill i and areas[i] is what that fill wrote, so the changes
  // since versions[v] are areas[v] and all later ones. The rectangles move right and up, which
  // makes each join larger than its parts.
  for (int32_t i = 0; i < 40; ++i) {
    data.fillRect(Rectangle(i, 40 - i, 2, 3), 0xff000000 | uint32_t(i));
    versions.push_back(data.version());
    areas.push_back({i, 40 - i, i + 2, 43 - i});
  }
  // The current version gets an empty area, meaning nothing changed; that differs from no answer,
  // which means the version is unknown.
  EXPECT_EQ(data.changedSince(data.version()), Area{});
  // Each version the bitmap still knows tells an area that holds every change since; the last ones exactly.
  for (size_t v = 0; v + 1 < versions.size(); ++v) {
    const auto told = data.changedSince(versions[v]);
    // There are 41 versions, so this demands an answer for 25 to 39, the last 15 before the
    // current one. An older version may be unknown.
    if (v + 16 >= versions.size()) ASSERT_TRUE(told.has_value()) << "version " << v;
    if (!told) continue;
    Area all = areas[v];
    // For v = 38 the fills {38, 2, 40, 5} and {39, 1, 41, 4} join to {38, 1, 41, 5}.
    for (size_t a = v; a < areas.size(); ++a) {
      all = {std::min(all.left, areas[a].left), std::min(all.top, areas[a].top), std::max(all.right, areas[a].right),
             std::max(all.bottom, areas[a].bottom)};
    }
    if (v + 16 >= versions.size()) {
      EXPECT_EQ(*told, all) << "version " << v;
    } else {
      // For older versions the area may be wider than the real changes but never narrower: too
      // wide costs extra work, too narrow would miss changed pixels.
      EXPECT_TRUE(told->left <= all.left && told->top <= all.top && told->right >= all.right &&
                  told->bottom >= all.bottom)
          << "version " << v;
    }
  }
  EXPECT_TRUE(data.changedSince(versions.front()).has_value());  // the first is never forgotten
  // A version belongs to one bitmap. Another bitmap's version, or 0, must give no answer rather
  // than an area that looks usable.
  EXPECT_FALSE(data.changedSince(other.version()).has_value());
  EXPECT_FALSE(data.changedSince(0).has_value());
  data.dispose();
  EXPECT_FALSE(data.changedSince(versions.back()).has_value());
}

// The rectangle spans x 2 to 12 and y -5 to 2, so it is cut at the top and at the right. The
// probes sit on both sides of the borders that remain, and getPixel gives the colour without its
// alpha.
TEST(BitmapDataTest, FillRectIsClippedToTheBitmap) {
  BitmapData bitmap(4, 3, true, 0x00000000);
  bitmap.fillRect(Rectangle(2, -5, 10, 7), 0xff112233);  // covers x 2..3, y 0..1
  EXPECT_EQ(bitmap.getPixel32(1, 0), 0x00000000u);
  EXPECT_EQ(bitmap.getPixel32(2, 0), 0xff112233u);
  EXPECT_EQ(bitmap.getPixel32(3, 1), 0xff112233u);
  EXPECT_EQ(bitmap.getPixel32(3, 2), 0x00000000u);
  EXPECT_EQ(bitmap.getPixel32(4, 0), 0u);  // outside
  EXPECT_EQ(bitmap.getPixel(2, 0), 0x112233u);
}

// Both the constructor's fill colour and setPixel32 have their alpha replaced by 0xff, whatever
// the caller passed.
TEST(BitmapDataTest, OpaqueBitmapIgnoresAlpha) {
  BitmapData bitmap(2, 2, false, 0x00abcdef);
  EXPECT_EQ(bitmap.getPixel32(0, 0), 0xffabcdefu);
  bitmap.setPixel32(1, 1, 0x10000000);
  EXPECT_EQ(bitmap.getPixel32(1, 1), 0xff000000u);
}

TEST(BitmapDataTest, CopyPixelsReplacesOrMergesByAlpha) {
  struct Case {
    uint32_t source, destination;
    bool merge;
    uint32_t expected;
  };
  // In the half red case the alpha is 128 + 255 * 127 / 255 = 255, red is 255 * 128 / 255 = 128
  // and blue is 127. In the last case the alpha is 1 + 2 * 254 / 255 = 2 after rounding down, and
  // red comes to (127 + 506) / 2 = 316, which must be held at 255.
  const Case cases[] = {
      {0x80ff0000, 0xff0000ff, false, 0x80ff0000},  // replaced as it is
      {0x80ff0000, 0xff0000ff, true, 0xff80007f},   // half red over blue
      {0xffff0000, 0xff0000ff, true, 0xffff0000},   // opaque source wins
      {0x00ff0000, 0xff0000ff, true, 0xff0000ff},   // transparent source leaves it
      {0x80ff0000, 0x00000000, true, 0x80ff0000},   // over nothing
      {0x017ffe2a, 0x02fe7f54, true, 0x02fffd68},   // the alpha rounds down: channels stay within 255
  };
  for (const Case& c : cases) {
    BitmapData source(3, 3, true, c.source);
    BitmapData target(3, 3, true, c.destination);
    target.copyPixels(source, Rectangle(0, 0, 2, 2), Point(1, 1), c.merge);
    // The copy covers (1, 1) to (2, 2), so (0, 0) has to keep the destination colour.
    EXPECT_EQ(target.getPixel32(0, 0), c.destination);
    EXPECT_EQ(target.getPixel32(2, 2), c.expected) << std::hex << c.source << " over " << c.destination;
  }
}

TEST(BitmapDataTest, CopyPixelsOffTheEdgeCopiesWhatFits) {
  BitmapData source(2, 2, true, 0xff00ff00);
  BitmapData target(3, 3, true, 0);
  // The source would cover x 2 to 3 and y -1 to 0. Only its lower left pixel fits, at (2, 0).
  target.copyPixels(source, Rectangle(0, 0, 2, 2), Point(2, -1));
  EXPECT_EQ(target.getPixel32(2, 0), 0xff00ff00u);
  EXPECT_EQ(target.getPixel32(1, 0), 0u);
  EXPECT_EQ(target.getPixel32(2, 1), 0u);
}

// Each pixel as copyPixels defines it: the target pixel at (x, y) takes the source pixel at
// (x, y) - destination + the rectangle's corner, where that lies in both the rectangle and the source.
std::vector<uint32_t> copiedByHand(const BitmapData& source, const Rectangle& rect, const Point& at,
                                   const BitmapData& target, bool merge,
                                   const std::function<uint32_t(uint32_t, uint32_t)>& over) {
  std::vector<uint32_t> expected = target.pixels();
  for (int32_t y = 0; y < target.height(); ++y) {
    for (int32_t x = 0; x < target.width(); ++x) {
      // Floor, not a plain cast, which would round negative fractions towards zero and shift them
      // by a pixel. The values must fit int32_t once rounded.
      const auto down = [](double v) { return int32_t(std::floor(v)); };
      // With the rectangle at (1.5, 0.25) and the destination (2.75, 1.5), target pixel (2, 1)
      // takes source pixel (2 - 2 + 1, 1 - 1 + 0) = (1, 0).
      const int32_t sx = x - down(at.x) + down(rect.x), sy = y - down(at.y) + down(rect.y);
      // The far edge is the sum rounded down, not the rounded width added to the rounded corner:
      // 1.5 + 3 gives 4, so columns 1 to 3 are copied.
      if (sx < down(rect.x) || sy < down(rect.y) || sx >= down(rect.x + rect.width) || sy >= down(rect.y + rect.height)) {
        continue;
      }
      if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height()) continue;
      uint32_t& pixel = expected[size_t(y) * size_t(target.width()) + size_t(x)];
      const uint32_t from = source.getPixel32(sx, sy);
      pixel = merge ? over(from, pixel) : from;
    }
  }
  return expected;
}

// Straight-alpha source-over, each division rounded down; a wholly transparent source leaves the target.
uint32_t overByHand(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24, da = dst >> 24;
  // This is more than a shortcut: where the target is also wholly transparent, it keeps the
  // target's colour bits, which the formula would lose.
  if (sa == 0) return dst;
  const uint32_t alpha = sa + da * (255 - sa) / 255;
  if (alpha == 0) return 0;
  uint32_t result = alpha << 24;
  for (int shift : {16, 8, 0}) {
    const uint32_t s = (src >> shift) & 255, d = (dst >> shift) & 255;
    // The target's share is divided by 255 before the sum is divided by alpha, and both round
    // down, so regrouping the terms changes results. The cap keeps a channel from spilling into
    // its neighbour when alpha is small.
    result |= std::min((s * sa + d * da * (255 - sa) / 255) / alpha, 255u) << shift;
  }
  return result;
}

// Distinct pixels of every alpha.
void fillDistinct(BitmapData& bitmap, uint32_t seed) {
  // The same seed gives the same pixels, so a failing case repeats. Writing through pixels() skips
  // the alpha forcing of setPixel32, so an opaque bitmap really stores the mixed alphas.
  for (uint32_t& pixel : bitmap.pixels()) {
    seed = seed * 1664525u + 1013904223u;
    pixel = seed;
  }
}

TEST(BitmapDataTest, CopyPixelsClipsAtEveryEdge) {
  struct Case {
    const char* name;
    Rectangle rect;
    Point at;
  };
  // The source is 6 by 6 and the target 7 by 7. A rectangle that starts before the source still
  // keeps its offset: one from (-2, -3) placed at (0, 0) puts source pixel (0, 0) at (2, 3) and
  // leaves the target above and to the left untouched.
  const Case cases[] = {
      {"inside", Rectangle(1, 1, 4, 3), Point(2, 2)},
      {"past the left", Rectangle(0, 0, 5, 5), Point(-3, 1)},
      {"past the top", Rectangle(0, 0, 5, 5), Point(1, -4)},
      {"past the right", Rectangle(0, 0, 5, 5), Point(5, 1)},
      {"past the bottom", Rectangle(0, 0, 5, 5), Point(1, 4)},
      {"past every edge", Rectangle(0, 0, 6, 6), Point(-2, -2)},
      {"wholly off to the left", Rectangle(0, 0, 3, 3), Point(-3, 0)},
      {"wholly off below", Rectangle(0, 0, 3, 3), Point(0, 7)},
      {"rectangle past the source", Rectangle(-2, -3, 20, 20), Point(0, 0)},
      {"rectangle past the source, moved", Rectangle(4, 4, 9, 9), Point(-1, -1)},
      {"rectangle beyond the source", Rectangle(6, 0, 4, 4), Point(0, 0)},
      {"empty rectangle", Rectangle(2, 2, 0, 3), Point(1, 1)},
      {"fractions round down", Rectangle(1.5, 0.25, 3, 3), Point(2.75, 1.5)},
  };
  for (const Case& c : cases) {
    for (const bool merge : {false, true}) {
      BitmapData source(6, 6), target(7, 7);
      fillDistinct(source, 1);
      fillDistinct(target, 2);
      // The expectation has to be worked out before the copy, because it starts from the target's
      // old pixels. Different seeds for the two bitmaps make a wrong offset visible.
      const std::vector<uint32_t> expected = copiedByHand(source, c.rect, c.at, target, merge, overByHand);
      target.copyPixels(source, c.rect, c.at, merge);
      EXPECT_EQ(target.pixels(), expected) << c.name << (merge ? ", merged" : "");
    }
  }
}

TEST(BitmapDataTest, AlphaMergeOfRowsOfEveryLengthMatchesTheFormula) {
  // A merge takes several pixels at a time and the rest of a row one by one: rows of every length up to
  // past two such groups, from every start, between bitmaps with and without alpha. An opaque bitmap's
  // pixels count as opaque whatever was written into them.
  const auto raised = [](const BitmapData& bitmap) {
    // The copy keeps alpha, so overByHand can treat it like any other bitmap once an opaque
    // original's pixels have been raised to full alpha.
    BitmapData copy(bitmap.width(), bitmap.height());
    copy.pixels() = bitmap.pixels();
    if (!bitmap.transparent()) {
      for (uint32_t& pixel : copy.pixels()) pixel |= 0xff000000;
    }
    return copy;
  };
  for (const bool sourceTransparent : {true, false}) {
    for (const bool targetTransparent : {true, false}) {
      BitmapData source(24, 1, sourceTransparent), target(28, 1, targetTransparent);
      fillDistinct(source, 4);
      // The longest row reads source columns 3 to 22 of 24 and writes target columns 6 to 25 of
      // 28. Pixels are left over on both sides, so a group that writes past the row's end is
      // caught.
      for (int32_t length = 1; length <= 20; ++length) {
        for (int32_t start = 0; start < 4; ++start) {
          fillDistinct(target, uint32_t(5 + length * 4 + start));
          target.pixels() = raised(target).pixels();
          const Rectangle rect(start, 0, length, 1);
          const Point at(start + 3, 0);
          const std::vector<uint32_t> expected = copiedByHand(raised(source), rect, at, target, true, overByHand);
          target.copyPixels(source, rect, at, true);
          EXPECT_EQ(target.pixels(), expected)
              << length << " from " << start << ", " << sourceTransparent << targetTransparent;
        }
      }
    }
  }
}

TEST(BitmapDataTest, CopyPixelsWithinOneBitmapReadsThePixelsAsTheyWere) {
  // Whichever way the rectangle moves over itself, the result is that of copying from a copy.
  const Point shifts[] = {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1), Point(2, 3), Point(-3, -2),
                          Point(3, -1), Point(-2, 2), Point(0, 0)};
  // Each direction overwrites different source pixels first. Shifted by (1, 0), a left-to-right
  // copy would read at x = 3 what it had just written there; shifted by (-1, 0), a right-to-left
  // one fails likewise. The larger shifts also run off the bitmap.
  for (const Point& shift : shifts) {
    for (const bool merge : {false, true}) {
      BitmapData bitmap(8, 8);
      fillDistinct(bitmap, 3);
      BitmapData copy(8, 8);
      copy.pixels() = std::as_const(bitmap).pixels();
      const Rectangle rect(2, 2, 5, 4);
      const Point at(rect.x + shift.x, rect.y + shift.y);
      const std::vector<uint32_t> expected = copiedByHand(copy, rect, at, bitmap, merge, overByHand);
      bitmap.copyPixels(bitmap, rect, at, merge);
      EXPECT_EQ(bitmap.pixels(), expected) << shift.x << ", " << shift.y << (merge ? ", merged" : "");
    }
  }
}

TEST(BitmapDataTest, CopyPixelsToPlacesBeyondAnyBitmapCopiesNothing) {
  // Neither 1e12 nor an infinity fits in int32_t, and converting such a double is undefined in
  // C++, so these places have to be handled before they become pixel coordinates.
  const double nowhere[] = {1e12, -1e12, INFINITY, -INFINITY};
  for (const double far : nowhere) {
    BitmapData source(2, 2, true, 0xff00ff00), target(3, 3, true, 0);
    target.copyPixels(source, source.rect(), Point(far, 0));
    target.copyPixels(source, source.rect(), Point(0, far), true);
    target.copyPixels(source, Rectangle(far, 0, 2, 2), Point(0, 0));
    EXPECT_EQ(target.pixels(), std::vector<uint32_t>(9, 0)) << far;
  }
}

TEST(BitmapDataTest, AlphaMergeRoundsEachChannelDown) {
  // Every pair of alphas, with channels at the ends of their range and between, merged a row at a time as
  // a copy merges them (and one pixel at a time, as the end of a row is).
  const uint32_t channels[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
  for (uint32_t sa = 0; sa < 256; ++sa) {
    BitmapData source(256 * 6, 1), target(256 * 6, 1);
    for (uint32_t da = 0; da < 256; ++da) {
      for (uint32_t c = 0; c < 6; ++c) {
        // The second channel's index moves with both alphas, so over the whole run each listed
        // value meets every other instead of a fixed partner. Red and green swap the roles of s
        // and d.
        const uint32_t s = channels[c], d = channels[(c + sa + da) % 6];
        // One row holds all 256 target alphas with six channel cases each, 1536 pixels, so a
        // single copy tests one source alpha completely.
        const int32_t x = int32_t(da * 6 + c);
        source.setPixel32(x, 0, sa << 24 | s << 16 | d << 8 | (s ^ 0x55));
        target.setPixel32(x, 0, da << 24 | d << 16 | s << 8 | (d ^ 0xaa));
      }
    }
    BitmapData alone(1, 1);
    const std::vector<uint32_t> before = std::as_const(target).pixels();
    target.copyPixels(source, source.rect(), Point(0, 0), true);
    for (int32_t x = 0; x < target.width(); ++x) {
      const uint32_t src = source.getPixel32(x, 0), dst = before[size_t(x)];
      ASSERT_EQ(target.getPixel32(x, 0), overByHand(src, dst)) << std::hex << src << " over " << dst;
      // Reset for each pixel, since the merge before it left its result here.
      alone.setPixel32(0, 0, dst);
      alone.copyPixels(source, Rectangle(x, 0, 1, 1), Point(0, 0), true);
      ASSERT_EQ(alone.getPixel32(0, 0), overByHand(src, dst)) << std::hex << src << " over " << dst << ", alone";
    }
  }
}

TEST(BitmapDataTest, CopyPixelsBetweenOpaqueAndTransparentBitmapsKeepsOpaqueOpaque) {
  struct Case {
    bool sourceTransparent, targetTransparent, merge;
    uint32_t expected;
  };
  // Merged over opaque blue, this gives alpha 255, red 64, green 128 * 64 / 255 = 32 and blue 191.
  // From an opaque source the stored 0x40 counts as 0xff, so merging and replacing give the same
  // colour.
  const uint32_t written = 0x40ff8000;  // an alpha of 0x40, where the bitmap keeps one
  const Case cases[] = {
      {true, true, false, written},
      {true, false, false, 0xffff8000},
      {false, true, false, 0xffff8000},
      {true, false, true, overByHand(written, 0xff0000ff) | 0xff000000},
      {false, true, true, 0xffff8000},
  };
  for (const Case& c : cases) {
    BitmapData source(2, 2, c.sourceTransparent, 0), target(2, 2, c.targetTransparent, 0xff0000ff);
    // Index 3 is pixel (1, 1) of the 2 by 2 bitmap.
    source.pixels()[3] = written;  // as a decoder writes them, the alpha unchecked
    target.copyPixels(source, source.rect(), Point(0, 0), c.merge);
    EXPECT_EQ(target.getPixel32(1, 1), c.expected)
        << c.sourceTransparent << c.targetTransparent << c.merge << std::hex << " got " << target.getPixel32(1, 1);
  }
}

TEST(BitmapDataTest, SizesOutsideTheRuntimesRangeAreRefused) {
  EXPECT_THROW(BitmapData(0, 5), flash::errors::ArgumentError);
  EXPECT_THROW(BitmapData(5, 8192), flash::errors::ArgumentError);
  // The pixel count matches the size here, so the size alone is the reason for the error.
  EXPECT_THROW(BitmapData(8192, 1, std::vector<uint32_t>(8192)), flash::errors::ArgumentError);
}

TEST(BitmapDataTest, ABitmapMadeFromPixelsTakesThemOverAsTheyAre) {
  // A decoded picture's pixels become the bitmap's without a copy: a large one would cost a frame.
  std::vector<uint32_t> pixels{0xffff0000, 0x8000ff00, 0x000000ff, 0xffffffff, 0x00000000, 0x12345678};
  const std::vector<uint32_t> expected = pixels;
  // The address is taken before the move, since afterwards the vector no longer owns this storage.
  // Finding it again in the bitmap proves that the buffer was handed over.
  const uint32_t* storage = pixels.data();
  const auto taken = flash::create<BitmapData>(3, 2, std::move(pixels));
  EXPECT_EQ(std::as_const(*taken).pixels(), expected);
  EXPECT_EQ(std::as_const(*taken).pixels().data(), storage);
  EXPECT_EQ(taken->getPixel32(2, 1), 0x12345678u);

  EXPECT_EQ(BitmapData(2, 1, {0x00000000, 0x80ff0000}, false).pixels(), (std::vector<uint32_t>{0xff000000, 0xffff0000}))
      << "an opaque bitmap's pixels have no alpha";
  EXPECT_THROW(BitmapData(3, 2, std::vector<uint32_t>(5)), flash::errors::ArgumentError) << "too few for the size";
}

class BitmapDrawTest : public vantor_test::PlayerTest {};

TEST_F(BitmapDrawTest, DrawWithoutARendererSaysSo) {
  BitmapData bitmap(2, 2);
  auto sprite = flash::create<flash::display::Sprite>();
  // Drawing throws instead of leaving the bitmap as it was, so a missing renderer cannot pass for
  // an empty picture.
  EXPECT_THROW(bitmap.draw(*sprite), flash::errors::IllegalOperationError);
}

// Each run draws with the function installed on it, never with another run's.
TEST(BitmapDrawRunsTest, EachRunDrawsWithItsOwnFunction) {
  // All three runs are alive at once, so a function kept in one place for the whole process would
  // show up as the wrong name.
  player::Player first(nullptr, {}), second(nullptr, {}), without(nullptr, {});
  std::string drewWith;
  auto function = [&drewWith](std::string name) {
    // The name is captured by value because the inner function outlives the call that makes it;
    // drewWith is captured by reference so that the test sees the result.
    return [&drewWith, name](BitmapData&, const flash::display::DisplayObject&, const flash::geom::Matrix&,
                             const flash::geom::ColorTransform*, const Rectangle*, bool) { drewWith = name; };
  };
  BitmapData::setDrawFunction(first.runtime(), function("first"));
  BitmapData::setDrawFunction(second.runtime(), function("second"));
  auto drawIn = [&drewWith](player::Player& run) {
    // Makes this run the current one while the bitmap and the sprite are created and drawn.
    const flash::Runtime::Activation active(run.runtime());
    BitmapData bitmap(2, 2);
    // Set before the call, so it stays only if draw throws before any installed function runs.
    drewWith = "refused";
    try {
      bitmap.draw(*flash::create<flash::display::Sprite>());
    } catch (const flash::errors::IllegalOperationError&) {}
    return drewWith;
  };
  EXPECT_EQ(drawIn(first), "first");
  EXPECT_EQ(drawIn(second), "second");
  EXPECT_EQ(drawIn(without), "refused");
  // A null function uninstalls the run's own one and must leave the second run's in place.
  BitmapData::setDrawFunction(first.runtime(), nullptr);
  EXPECT_EQ(drawIn(first), "refused");
  EXPECT_EQ(drawIn(second), "second");
}

}  // namespace
