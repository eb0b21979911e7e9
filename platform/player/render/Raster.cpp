/*
 * Turns shapes and bitmap data into premultiplied pixels, and keeps for each raster a list of runs
 * saying where its rows show and where they are opaque. Painting clears the pixels, lets cairo
 * fill them, then rebuilds the runs from the result. Runs lie by row and then from left to right,
 * and the raster's count of solid pixels is the sum of their opaque stretches, so both change
 * together. Shape lists can also be copied by value and compared with later ones.
 */
#include "player/render/Raster.h"

#include <algorithm>
#include <cstddef>

#include "flash/display/Bitmap.h"

namespace player::render {

namespace {

// Adds the runs of the raster's row y to `runs`, and the pixels of their opaque stretches to `solid`.
void findRunsOfRow(const Raster& raster, int32_t y, std::vector<Raster::Run>& runs, int64_t& solid) {
  // An opaque stretch this long gets a run of its own; a shorter one stays inside the blended run
  // around it, which keeps the list short.
  constexpr int32_t kLongOpaque = 64;
  const uint32_t* row = raster.pixels.data() + size_t(y) * size_t(raster.width);
  auto opaqueFrom = [&](int32_t x, int32_t end) {  // where the opaque stretch from x ends
    while (x < end && row[x] >> 24 == 255) ++x;
    return x;
  };
  auto add = [&](int32_t from, int32_t to, int32_t solidFrom, int32_t solidTo) {
    // Each field is cut to 16 bits, so the raster's sides must fit in them. The opaque part is
    // stored as an offset from the run's start.
    runs.push_back({uint16_t(from), uint16_t(y), uint16_t(to - from), uint16_t(solidFrom - from),
                    uint16_t(solidTo - solidFrom)});
    solid += solidTo - solidFrom;
  };
  for (int32_t x = 0; x < raster.width;) {
    if (row[x] >> 24 == 0) {
      ++x;
      continue;
    }
    int32_t end = x;
    while (end < raster.width && row[end] >> 24 != 0) ++end;
    // [x, end) is seen; blended stretches absorb short opaque ones, and note the longest.
    int32_t blendFrom = x, solidFrom = x, solidTo = x;
    for (int32_t i = x; i < end;) {
      const int32_t opaqueEnd = opaqueFrom(i, end);
      // With 10 blended pixels, 100 opaque, 5 blended and 20 opaque, the runs are [0, 10), [10,
      // 110) and [110, 135), the last noting [115, 135) as opaque: 120 solid in all. The second
      // test gives a short stretch its own run when nothing blended lies on either side.
      if (opaqueEnd - i >= kLongOpaque || (opaqueEnd == end && i == blendFrom && opaqueEnd > i)) {
        if (i > blendFrom) add(blendFrom, i, solidFrom, solidTo);
        add(i, opaqueEnd, i, opaqueEnd);
        blendFrom = solidFrom = solidTo = i = opaqueEnd;
      } else {
        if (opaqueEnd - i > solidTo - solidFrom) solidFrom = i, solidTo = opaqueEnd;
        // At a blended pixel opaqueEnd equals i, so the step of one keeps the loop moving.
        i = std::max(opaqueEnd, i + 1);
      }
    }
    if (end > blendFrom) add(blendFrom, end, solidFrom, solidTo);
    x = end;
  }
}

}  // namespace

void findRuns(Raster& raster) {
  raster.runs.clear();
  raster.solid = 0;
  for (int32_t y = 0; y < raster.height; ++y) findRunsOfRow(raster, y, raster.runs, raster.solid);
}

void findRunsOfRows(Raster& raster, int32_t top, int32_t bottom) {
  // The runs lie row by row: those of the rows are one stretch of them, replaced by the rows' new ones.
  const auto byRow = [](const Raster::Run& run, int32_t y) { return run.y < y; };
  const auto first = std::lower_bound(raster.runs.begin(), raster.runs.end(), top, byRow);
  const auto last = std::lower_bound(first, raster.runs.end(), bottom, byRow);
  // The old runs' share leaves the total before findRunsOfRow adds the new one, or these rows
  // would count twice.
  for (auto it = first; it != last; ++it) raster.solid -= it->solidLength;
  std::vector<Raster::Run> runs;
  for (int32_t y = top; y < bottom; ++y) findRunsOfRow(raster, y, runs, raster.solid);
  const auto at = raster.runs.erase(first, last);
  raster.runs.insert(at, runs.begin(), runs.end());
}

bool paint(Raster& raster, const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
           const Tint& tint) {
  raster.pixels.assign(size_t(raster.width) * size_t(raster.height), 0);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          raster.width, raster.height, raster.width * 4);
  cairo_t* cr = cairo_create(surface);
  drawShapes(cr, shapes, matrix, tint, false, Clip{0, 0, raster.width, raster.height});
  // Errors stick to a cairo context, so this one check also covers a surface that could not be
  // made. On failure the old runs stay, though the pixels were already cleared.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (drawn) findRuns(raster);
  return drawn;
}

void convertPixels(const flash::display::BitmapData& data, const Tint& tint, std::vector<uint32_t>& into) {
  into.resize(data.pixels().size());
  convertPixelsWithin(data, tint, Clip{0, 0, data.width(), data.height()}, into);
}

// The area must lie inside the bitmap, and `into` must already have its full size, as pixels are
// written by index.
void convertPixelsWithin(const flash::display::BitmapData& data, const Tint& tint, const Clip& area,
                         std::vector<uint32_t>& into) {
  const std::vector<uint32_t>& pixels = data.pixels();
  const bool plain = tint.identity();
  const uint32_t opaque = data.transparent() ? 0 : 0xff000000;
  const size_t width = size_t(data.width());
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const size_t from = size_t(y) * width + size_t(area.left);
    std::transform(pixels.begin() + ptrdiff_t(from), pixels.begin() + ptrdiff_t(from) + (area.right - area.left),
                   into.begin() + ptrdiff_t(from), [&](uint32_t argb) {
                     // Without transparency the stored alpha is ignored: 0x00336699 is read as
                     // 0xff336699. This comes before the tint, which may still fade it, and
                     // premultiplying comes last.
                     argb |= opaque;
                     return premultiply(plain ? argb : tint.apply(argb));
                   });
  }
}

std::vector<movie::Shape> copyOf(const std::vector<const movie::Shape*>& shapes) {
  std::vector<movie::Shape> copy(shapes.size());
  std::ranges::transform(shapes, copy.begin(), [](const movie::Shape* shape) { return *shape; });
  return copy;
}

// Compares contents in order, not addresses; lists of different lengths differ.
bool sameShapes(const std::vector<movie::Shape>& kept, const std::vector<const movie::Shape*>& shapes) {
  return std::ranges::equal(kept, shapes, [](const movie::Shape& a, const movie::Shape* b) {
    return a.kind == b->kind && a.points == b->points && a.fill == b->fill &&
           a.stroke.has_value() == b->stroke.has_value() &&
           (!a.stroke || (a.stroke->width == b->stroke->width && a.stroke->color == b->stroke->color));
  });
}

}  // namespace player::render
