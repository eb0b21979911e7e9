#pragma once
// A raster: the pixels of drawn shapes or of a bitmap, kept to be put down again as they are, with the runs
// of each row that show; painting shapes into one, and converting a bitmap's pixels into one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/render/Shapes.h"

namespace flash::display {
class BitmapData;
}

namespace player::render {

// Premultiplied pixels, and the runs of each row that are not transparent, each marked when all of it is
// opaque.
struct Raster {
  struct Run {
    uint16_t x, y, length;
    uint16_t solidFrom, solidLength;  // its longest opaque stretch, from x: all of it when it is copied
    bool opaque() const { return solidLength == length; }
  };
  int32_t width = 0, height = 0;
  int32_t left = 0, top = 0;  // where its corner is from the whole pixel of the shapes' position
  std::vector<uint32_t> pixels;
  std::vector<Run> runs;
  int64_t solid = 0;      // pixels in the runs' opaque stretches
  uint64_t lastUsed = 0;  // the frame

  size_t bytes() const { return sizeof(Raster) + pixels.size() * sizeof(uint32_t) + runs.size() * sizeof(Run); }
};

// Finds the raster's runs: the stretches of each row that are not transparent, split where an opaque
// stretch long enough to be copied rather than blended begins or ends.
void findRuns(Raster& raster);
// Finds anew the runs of the rows [top, bottom) only, those of the other rows kept.
void findRunsOfRows(Raster& raster, int32_t top, int32_t bottom);

// Draws the shapes under the matrix and tint into the raster's pixels (of its size, transparent before) and
// finds its runs; false when cairo could not.
bool paint(Raster& raster, const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
           const Tint& tint);

// The bitmap's pixels as cairo takes them: premultiplied, under the tint.
void convertPixels(const flash::display::BitmapData& data, const Tint& tint, std::vector<uint32_t>& into);
// The same for the pixels within the area only, into those of the bitmap converted before (of its size).
void convertPixelsWithin(const flash::display::BitmapData& data, const Tint& tint, const Clip& area,
                         std::vector<uint32_t>& into);

// A copy of the shapes, to tell later whether shapes at the same address are still the same.
std::vector<movie::Shape> copyOf(const std::vector<const movie::Shape*>& shapes);
bool sameShapes(const std::vector<movie::Shape>& kept, const std::vector<const movie::Shape*>& shapes);

}  // namespace player::render
