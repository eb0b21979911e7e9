// The tiles of large shapes, checked on their own: each tile, drawn with its neighbours as one strip or by
// the bands, holds what drawing the shapes on the whole buffer puts there, but for cairo's rounding on a
// smaller surface; a frame makes no more tiles than its share, and tells where those it could not make lie, so that
// they are drawn there instead.

#include "player/render/Bands.h"
#include "player/render/Caches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

using player::render::Bands;
using player::render::Clip;
using player::render::PlacedTile;
using player::render::Raster;
using player::render::TileCache;
using player::render::Tint;

constexpr int32_t kWidth = 700, kHeight = 520;

movie::Shape withBounds(movie::Shape s) {
  const std::vector<double>& p = s.points;
  if (s.kind == movie::Shape::Kind::Rect) {
    s.bounds = {p[0], p[1], p[0] + p[2], p[1] + p[3]};
  } else if (s.kind == movie::Shape::Kind::Ellipse) {
    s.bounds = {p[0] - p[2], p[1] - p[3], p[0] + p[2], p[1] + p[3]};
  } else {
    s.bounds = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      s.bounds = {std::min(s.bounds.left, p[i]), std::min(s.bounds.top, p[i + 1]), std::max(s.bounds.right, p[i]),
                  std::max(s.bounds.bottom, p[i + 1])};
    }
  }
  if (s.stroke) {
    const double half = s.stroke->width / 2;
    s.bounds = {s.bounds.left - half, s.bounds.top - half, s.bounds.right + half, s.bounds.bottom + half};
  }
  return s;
}

movie::Shape shape(movie::Shape::Kind kind, std::vector<double> points, std::optional<uint32_t> fill,
                   std::optional<movie::Stroke> stroke) {
  movie::Shape s;
  s.kind = kind;
  s.points = std::move(points);
  s.fill = fill;
  s.stroke = stroke;
  return withBounds(std::move(s));
}

// A page's art: a sky, hills with thick outlines crossing many tiles, a translucent cloud, and a branch whose
// line lies in one row of tiles but reaches into the next only by its width.
std::vector<movie::Shape> art() {
  std::vector<movie::Shape> shapes;
  using Kind = movie::Shape::Kind;
  shapes.push_back(shape(Kind::Rect, {0, 0, 440, 330}, 0xff87ceeb, std::nullopt));
  shapes.push_back(shape(Kind::Ellipse, {120, 260, 150, 70}, 0xff4caf50, movie::Stroke{9, 0xff1b5e20}));
  shapes.push_back(shape(Kind::Polygon, {200, 300, 300, 180, 430, 310, 260, 335}, 0xff66bb6a, movie::Stroke{5, 0xff2e7d32}));
  shapes.push_back(shape(Kind::Ellipse, {330, 70, 90, 30}, 0x99ffffff, std::nullopt));
  // (Its line's middle 3 pixels above the edge of a row of tiles under the matrix below, at 130 of the
  // buffer's rows where the tiles' rows begin at 5, 133, 261: only its width reaches across.)
  shapes.push_back(shape(Kind::Polyline, {10, 82.9166667, 300, 82.9166667, 400, 82.9166667}, std::nullopt, movie::Stroke{12, 0xff6d4c41}));
  return shapes;
}

// Shapes as the tile cache is given them: their list under a scale of 1.5 with the corner at (x, y), and their box
// under it.
struct Scaled {
  std::vector<movie::Shape> shapes;
  std::vector<const movie::Shape*> list;
  cairo_matrix_t m;
  movie::Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  bool plain;

  Scaled(std::vector<movie::Shape> s, double x, double y) : shapes(std::move(s)) {
    for (const movie::Shape& shape : shapes) list.push_back(&shape);
    cairo_matrix_init(&m, 1.5, 0, 0, 1.5, x, y);
    plain = player::render::boundsUnder(list, m, box);
  }
  Scaled(const Scaled&) = delete;
  Scaled& operator=(const Scaled&) = delete;
};

// The shapes drawn under the matrix on the whole buffer, one by one with cairo, as a frame drawn whole draws them.
std::vector<uint32_t> drawnWhole(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m) {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_matrix(cr, &m);
  for (const movie::Shape* shape : shapes) player::render::drawShape(cr, *shape, Tint{}, false);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pixels;
}

// The tile's pixel at (x, y) of the buffer (the corner of what it keeps at `tile.x, tile.y`); transparent where
// it keeps none.
uint32_t tilePixel(const PlacedTile& tile, int32_t x, int32_t y) {
  const Raster& r = *tile.tile;
  if (r.pixels.empty() || x < tile.x || y < tile.y || x >= tile.x + r.width || y >= tile.y + r.height) return 0;
  return r.pixels[size_t(y - tile.y) * size_t(r.width) + size_t(x - tile.x)];
}

// The tile's whole cell in the buffer, which what it keeps lies within.
Clip cellOf(const PlacedTile& tile) {
  const int32_t x = tile.x - tile.tile->left, y = tile.y - tile.tile->top;
  return {x, y, x + TileCache::kTile, y + TileCache::kTile};
}

// How far two premultiplied pixels are apart: their largest difference in a channel.
int apart(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return most;
}

// How far a tile's pixel may be from the buffer's drawn whole: cairo outlines a shape on a strip's surface
// within its 1/256 pixel of where it does on the buffer's, so an anti-aliased edge pixel may differ by up to a
// sixteenth of a channel's range (drawing by what changed allows twice that); a blend by a step of rounding.
constexpr int kEdge = 16;

TEST(RenderTilesTest, EachTileHoldsWhatDrawingTheShapesWholePutsThereAndAFrameMakesOnlyItsShare) {
  // Under a scale that is not whole, from a corner a part of a pixel off the tiles' grid (the translation's
  // whole pixels are where the tiles are laid from).
  const Scaled scaled(art(), -37.375, 5.625);
  ASSERT_TRUE(scaled.plain);
  const auto& [shapes, list, m, box, plain] = scaled;
  const std::vector<uint32_t> whole = drawnWhole(list, m);

  struct Case {
    const char* what;
    bool bands;
    Clip clip;
  };
  const Case cases[] = {
      {"the whole buffer, one thread", false, {0, 0, kWidth, kHeight}},
      {"the whole buffer, by the bands", true, {0, 0, kWidth, kHeight}},
      {"a part of it off the tiles' grid, by the bands", true, {61, 90, 530, 411}},
  };
  Bands bands;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TileCache tiles;
    tiles.setScreen(kWidth, kHeight);  // (a frame's share: TileCache::kMakeAtOnce at this size)
    std::vector<PlacedTile> placed;
    std::vector<Clip> missing;
    // Shapes met for the first time are drawn anew: they may change in the next frame.
    EXPECT_FALSE(tiles.find(list, m, Tint{}, box, c.clip, placed, missing, c.bands ? &bands : nullptr));
    tiles.endFrame();
    const Clip area = player::render::touched(box, m, c.clip);
    size_t made = 0, frames = 0;
    for (bool done = false; !done; ++frames) {
      ASSERT_LT(frames, 20u) << "the tiles are never all made";
      ASSERT_TRUE(tiles.find(list, m, Tint{}, box, c.clip, placed, missing, c.bands ? &bands : nullptr));
      // Each pixel of the area lies in one placed tile or one rectangle left to draw, never in both.
      std::vector<uint8_t> seen(size_t(kWidth) * kHeight, 0);
      for (const PlacedTile& tile : placed) {
        const Clip cell = cellOf(tile);
        for (int32_t y = std::max(cell.top, area.top); y < std::min(cell.bottom, area.bottom); ++y) {
          for (int32_t x = std::max(cell.left, area.left); x < std::min(cell.right, area.right); ++x) {
            ++seen[size_t(y) * kWidth + size_t(x)];
            const uint32_t pixel = tilePixel(tile, x, y);
            ASSERT_LE(apart(pixel, whole[size_t(y) * kWidth + size_t(x)]), kEdge) << x << "," << y;
          }
        }
      }
      for (const Clip& r : missing) {
        EXPECT_EQ(r.within(area), r);
        for (int32_t y = r.top; y < r.bottom; ++y) {
          for (int32_t x = r.left; x < r.right; ++x) ++seen[size_t(y) * kWidth + size_t(x)];
        }
      }
      for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) ASSERT_EQ(seen[size_t(y) * kWidth + size_t(x)], 1) << x << "," << y;
      }
      // No more tiles made than a frame's share, and some made as long as some are missing.
      EXPECT_LE(placed.size() - made, size_t(TileCache::kMakeAtOnce));
      EXPECT_GT(placed.size(), made);
      made = placed.size();
      done = missing.empty();
      tiles.endFrame();
    }
    EXPECT_GE(frames, 2u);  // (the case needs more than one frame's share)
  }
}

// Art with parts far apart (a sun in one corner, a bush in the other, a twig whose line only reaches a tile by its
// width): the tiles no part reaches are made without pixels, and every tile still holds what drawing the whole
// puts there.
TEST(RenderTilesTest, TilesNoShapeReachesKeepNoPixels) {
  std::vector<movie::Shape> shapes;
  using Kind = movie::Shape::Kind;
  shapes.push_back(shape(Kind::Ellipse, {40, 40, 30, 30}, 0xffffd54f, movie::Stroke{4, 0xffff8f00}));
  shapes.push_back(shape(Kind::Rect, {380, 280, 50, 40}, 0xff43a047, std::nullopt));
  shapes.push_back(shape(Kind::Polyline, {200, 84.6, 260, 84.6}, std::nullopt, movie::Stroke{6, 0xff6d4c41}));
  const Scaled scaled(std::move(shapes), 3.25, 1.5);
  ASSERT_TRUE(scaled.plain);
  const auto& [parts, list, m, box, plain] = scaled;
  const std::vector<uint32_t> whole = drawnWhole(list, m);

  TileCache tiles;
  tiles.setScreen(kWidth, kHeight);
  std::vector<PlacedTile> placed;
  std::vector<Clip> missing;
  const Clip all{0, 0, kWidth, kHeight};
  EXPECT_FALSE(tiles.find(list, m, Tint{}, box, all, placed, missing, nullptr));
  tiles.endFrame();
  for (int frame = 0; frame < 20 && (placed.empty() || !missing.empty()); ++frame) {
    ASSERT_TRUE(tiles.find(list, m, Tint{}, box, all, placed, missing, nullptr));
    tiles.endFrame();
  }
  ASSERT_TRUE(missing.empty());
  size_t withPixels = 0, kept = 0;
  for (const PlacedTile& tile : placed) {
    const Clip cell = cellOf(tile);
    const Raster& r = *tile.tile;
    // What the tile keeps lies within its cell and reaches each of its own edges: its first and last rows and
    // columns each show a pixel the shapes put there.
    Clip shown;
    for (int32_t y = cell.top; y < std::min(cell.bottom, kHeight); ++y) {
      for (int32_t x = cell.left; x < std::min(cell.right, kWidth); ++x) {
        const uint32_t expected = whole[size_t(y) * kWidth + size_t(x)];
        const uint32_t pixel = tilePixel(tile, x, y);
        ASSERT_LE(apart(pixel, expected), kEdge) << x << "," << y;
        if (pixel >> 24 != 0) shown = shown.empty() ? Clip{x, y, x + 1, y + 1} : shown.joined({x, y, x + 1, y + 1});
      }
    }
    SCOPED_TRACE(testing::Message() << "the tile of the cell at " << cell.left << "," << cell.top);
    if (shown.empty()) {
      EXPECT_TRUE(r.pixels.empty());
      continue;
    }
    EXPECT_EQ((Clip{tile.x, tile.y, tile.x + r.width, tile.y + r.height}), shown);
    EXPECT_EQ(r.pixels.size(), size_t(r.width) * size_t(r.height));
    ++withPixels;
    kept += r.pixels.size();
  }
  EXPECT_LT(withPixels, placed.size() / 2) << "most of the art's tiles lie between its parts";
  EXPECT_LT(kept, withPixels * size_t(TileCache::kTile) * TileCache::kTile / 2)
      << "the tiles at the parts' edges keep only what the parts reach of them";
  // (A tile with pixels counts the room taken for all of its own; an empty one counts none.)
  EXPECT_LT(tiles.bytes(), withPixels * (sizeof(Raster) + size_t(TileCache::kTile) * TileCache::kTile * 4 + 4096) +
                               placed.size() * 1024);
}

// The room taken ahead for tiles to come: none before large shapes are met, then a few frames' share, taken a
// frame's share at a time; with the tiles, never more than three quarters of the cap (what a full cache is
// brought back to), and given back when the cap is lowered below it.
TEST(RenderTilesTest, TheRoomTakenAheadStaysWithinTheCap) {
#if !defined(__linux__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "the room is taken ahead only where the system finds pages ahead";
#endif
  const Scaled scaled(art(), -37.375, 5.625);
  ASSERT_TRUE(scaled.plain);
  const auto& [shapes, list, m, box, plain] = scaled;
  const size_t tile = sizeof(Raster) + size_t(TileCache::kTile) * TileCache::kTile * 4;
  const size_t share = TileCache::kMakeAtOnce;  // (at this size)

  TileCache tiles;
  tiles.setScreen(kWidth, kHeight);
  tiles.endFrame();
  EXPECT_EQ(tiles.aheadBytes(), 0u) << "no large shapes met yet";
  std::vector<PlacedTile> placed;
  std::vector<Clip> missing;
  const Clip all{0, 0, kWidth, kHeight};
  EXPECT_FALSE(tiles.find(list, m, Tint{}, box, all, placed, missing, nullptr));
  tiles.endFrame();
  EXPECT_EQ(tiles.aheadBytes(), share * tile) << "a frame's share at a time";
  tiles.endFrame();
  EXPECT_EQ(tiles.aheadBytes(), TileCache::kAheadFrames * share * tile);
  tiles.endFrame();
  EXPECT_EQ(tiles.aheadBytes(), TileCache::kAheadFrames * share * tile) << "no more than a few frames' share";

  // Under a cap of a few tiles' room: the tiles and the room ahead within three quarters of it, frame after frame.
  const size_t cap = 24 * tile;
  tiles.setCapBytes(cap);
  EXPECT_FALSE(tiles.find(list, m, Tint{}, box, all, placed, missing, nullptr));  // (met again: drawn anew)
  tiles.endFrame();
  EXPECT_LE(tiles.aheadBytes(), cap / 4 * 3);
  for (int frame = 0; frame < 6; ++frame) {
    ASSERT_TRUE(tiles.find(list, m, Tint{}, box, all, placed, missing, nullptr));
    tiles.endFrame();
    EXPECT_LE(tiles.bytes() + tiles.aheadBytes(), cap / 4 * 3) << "frame " << frame;
    EXPECT_LE(tiles.bytes(), cap) << "frame " << frame;
  }
  EXPECT_FALSE(placed.empty());

  // Once no large shapes are drawn for a while, their tiles and the room ahead are given back.
  tiles.setCapBytes(size_t(64) << 20);
  for (uint64_t frame = 0; frame <= TileCache::kIdleFrames + 16; ++frame) tiles.endFrame();
  EXPECT_EQ(tiles.bytes(), 0u);
  EXPECT_EQ(tiles.aheadBytes(), 0u);
}

}  // namespace
