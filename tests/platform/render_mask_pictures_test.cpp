// The pictures kept of soft masks, checked on their own: one drawn by the bands side by side is the one drawn
// whole, pixel for pixel.

#include "player/render/MaskPictures.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "player/render/Bands.h"

namespace {

using player::render::Bands;
using player::render::Item;
using player::render::MaskPictures;

// A soft light: rings fading out from its middle, each an ellipse of the light's colour a little more
// see-through, as the owl's light is drawn.
std::vector<movie::Shape> light() {
  std::vector<movie::Shape> rings;
  for (int ring = 0; ring < 11; ++ring) {
    movie::Shape s;
    s.kind = movie::Shape::Kind::Ellipse;
    const double r = 40 + ring * 6.25;
    s.points = {150, 150, r, r * 0.9};
    s.fill = uint32_t(0xff - ring * 22) << 24 | 0xffffff;
    s.bounds = {150 - r, 150 - r * 0.9, 150 + r, 150 + r * 0.9};
    rings.push_back(s);
  }
  return rings;
}

// The picture's pixels, row by row without the stride's padding.
std::vector<uint8_t> pixelsOf(cairo_pattern_t* pattern) {
  cairo_surface_t* surface = nullptr;
  EXPECT_EQ(cairo_pattern_get_surface(pattern, &surface), CAIRO_STATUS_SUCCESS);
  std::vector<uint8_t> pixels;
  if (!surface) return pixels;
  cairo_surface_flush(surface);
  const int32_t width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  for (int32_t y = 0; y < height; ++y) pixels.insert(pixels.end(), data + ptrdiff_t(y) * stride, data + ptrdiff_t(y) * stride + width);
  return pixels;
}

TEST(RenderMaskPicturesTest, ALargeMaskDrawnByTheBandsIsTheOneDrawnWhole) {
  const std::vector<movie::Shape> rings = light();
  std::vector<const movie::Shape*> shapes;
  for (const movie::Shape& s : rings) shapes.push_back(&s);
  // Scaled up to some 900 pixels across, turned a little, from a corner between pixels: many bands' rows.
  Item item;
  item.shapes = &shapes;
  const double c = 3.1 * 0.996, s = 3.1 * 0.0872;
  const double matrix[6] = {c, s, -s, c, 417.3, 121.6};
  std::memcpy(item.matrix, matrix, sizeof matrix);
  item.box = player::render::kNoBox;
  cairo_matrix_t m;
  cairo_matrix_init(&m, c, s, -s, c, 0, 0);
  for (const movie::Shape& ring : rings) player::render::extendUnder(ring.bounds, m, item.box);
  item.tint.am = 0.8;
  ASSERT_GT((item.box.right - item.box.left) * (item.box.bottom - item.box.top), double(Bands::kWorthFrom));

  Bands bands;
  MaskPictures whole, banded;
  cairo_pattern_t* alone = whole.find(&item, 1, nullptr);
  cairo_pattern_t* shared = banded.find(&item, 1, &bands);
  ASSERT_TRUE(alone && shared);
  const std::vector<uint8_t> expected = pixelsOf(alone), drawn = pixelsOf(shared);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(drawn == expected) << "the bands' picture differs from the one drawn whole";
  cairo_pattern_destroy(alone);
  cairo_pattern_destroy(shared);
}

}  // namespace
