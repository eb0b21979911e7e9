#pragma once
// Draws the items a frame lists on one cairo context: shapes from the kept rasters and tiles where it can,
// else with cairo; bitmaps' pixels put down as they are where they fall on whole pixels; text with cairo.
// Rasters wait to be put down together, in bands of rows side by side when they are many.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/render/Backdrop.h"
#include "player/render/Bands.h"
#include "player/render/Caches.h"
#include "player/render/Items.h"
#include "player/render/MaskPictures.h"

namespace player::render {

// Draws display objects' items on one cairo context of width × height pixels, skipping what lies outside it.
class Painter {
 public:
  // With a shape cache, shapes come from its rasters where they can, but for the cover's: the background that
  // stands for the clear must be drawn exactly (its tiles are exact); the buffer's pixels are then written
  // directly. With a bitmap cache, the pixels of bitmaps are converted for cairo only when they change, and
  // put down as they are where they fall on whole pixels unscaled. With a tile cache, large shapes that stay
  // where they are come from its tiles. With bands, many rasters at once are put down by several threads. With
  // mask pictures, soft masks are put through from the pictures kept of them.
  // `scratch` holds a bitmap's pixels as cairo takes them when there is no bitmap cache.
  Painter(cairo_t* cr, int32_t width, int32_t height, std::vector<uint32_t>& scratch, bool smoothing = true,
          ShapeCache* cache = nullptr, BitmapCache* bitmaps = nullptr, TileCache* tiles = nullptr,
          Bands* bands = nullptr, MaskPictures* maskPictures = nullptr);

  // Puts down the rasters still waiting and hands the buffer back to cairo, once drawing is over.
  void finish() { toCairo(); }

  // Draws only what touches the clip, and puts rasters down only within it (cairo is given its own clip).
  void setClip(const Clip& clip) {
    flush();
    clip_ = clip;
  }

  // Clears the clip to the opaque colour (0xAARRGGBB), as what is drawn first; with a shape cache (which writes
  // the buffer's pixels directly). Not counted with the rasters' pixels: filling is too quick to wake the bands
  // for.
  void clear(uint32_t colour) {
    if (clip_.empty()) return;
    pending_.push_back({nullptr, 0, {}, clip_.left, clip_.top, clip_.top, clip_.bottom, 255, colour});
  }

  // Puts the pixels down within the clip, as what is drawn first: a backdrop, in place of its items.
  void putDownBackdrop(const Backdrop& backdrop) {
    putDown(backdrop.pixels(), backdrop.width(), backdrop.height(), backdrop.runs(),
            int64_t(backdrop.width()) * backdrop.height(), 0, 0, 255);
  }

  // Draws the items that touch the clip, from the item `from` on, as drawing the objects they were listed from
  // would. `covers`, when given, are the items' covers found over the whole buffer (the frame found them): they
  // are only cut to the clip, not found again for each rectangle drawn.
  void drawItems(const std::vector<Item>& items, const std::vector<std::string>& texts,
                 const Covers* covers = nullptr, size_t from = 0);

 private:
  // A masked group's opening (at `at`): its mask drawn as cairo's mask (a soft one from its kept picture, where
  // there are mask pictures), and its content drawn into a group of
  // its own with cairo; and its closing: the content put down through the mask.
  void openMasked(const std::vector<Item>& items, size_t at);
  void closeMasked();
  // Notes what the items' opaque rectangles paint over wholly within the clip (with a shape cache, whose clips
  // are of whole pixels), item by item, but for masked groups': what is drawn beneath need not be. From those
  // found over the whole buffer, where given.
  void findCovers(const std::vector<Item>& items, const Covers* found);
  // The shapes as they are, under the matrix and tint, but for what the shapes after them and the covers
  // (of what is drawn after them) paint over wholly.
  void drawShapes(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                  bool bold, std::span<const Clip> covers);
  // Pixels drawn into: the buffer's, or a masked group's, whose pixel (x, y) of the buffer is at
  // pixels[(y + dy) * stride + x + dx].
  struct Target {
    uint32_t* pixels;
    int32_t stride;  // in pixels
    int32_t dx, dy;
  };
  // Plain shapes (no text) as they are, under the matrix and tint, over the `area` of the clip they touch, but
  // for what the covers paint over wholly: by the bands side by side, each with a cairo of its own on its rows
  // of the target (the buffer, or the masked group drawn into).
  void drawShapesInBands(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                         const Clip& area, std::span<const Clip> covers);
  void drawShapesInBands(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                         const Clip& area, std::span<const Clip> covers, const Target& target);
  // The same into the masked group being drawn, where it is a surface of pixels; false where it is not.
  bool drawShapesInBandsIntoGroup(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                                  const Tint& tint, const Clip& area, std::span<const Clip> covers);
  // The object's own shapes (some inside), from a raster or tiles, or drawn; drawn when there is no box.
  // Those of the cover come only from tiles, which hold exactly what drawing them puts down. Tiles, and large
  // shapes drawn by the bands, only within the reach: the part of the clip where the covers leave them seen.
  void drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box, bool cover,
                     const cairo_matrix_t& matrix, const Tint& tint, bool bold, std::span<const Clip> covers,
                     const Clip& reach);
  // A text field's text in its box (x, y, width, height) at its size, in its colour (0xRRGGBB).
  void drawField(std::string_view text, const std::array<double, 5>& box, movie::Align align, uint32_t colour,
                 const cairo_matrix_t& matrix, const Tint& tint);
  // With a bitmap cache, `kept` is what it keeps of the bitmap under the tint, when the frame's list found
  // it, and `version` the version of the pixels listed (a listed bitmap is not disposed).
  void drawBitmap(const flash::display::BitmapData& data, bool smoothing, const cairo_matrix_t& matrix,
                  const Tint& tint, BitmapCache::Tinted* kept, uint64_t version);

  // Puts the raster down with its corner at (x, y) of the buffer, under the alpha (0 to 255), as cairo
  // would put it down over what is there: with those before it, before anything is drawn with cairo.
  void putDown(const Raster& raster, int32_t x, int32_t y, uint32_t alpha) {
    putDown(raster.pixels.data(), raster.width, raster.height, raster.runs, raster.solid, x, y, alpha);
  }
  // The same for the pixels of width × height with their runs, `solid` of them opaque.
  void putDown(const uint32_t* pixels, int32_t width, int32_t height, std::span<const Raster::Run> runs,
               int64_t solid, int32_t x, int32_t y, uint32_t alpha) {
    const Clip within = Clip{x, y, x + width, y + height}.within(clip_);
    if (alpha == 0 || within.empty() || runs.empty()) return;  // (one all transparent may keep no pixels)
    pending_.push_back({pixels, width, runs, x, y, within.top, within.bottom, alpha});
    pendingPixels_ += within.area();
    if (alpha == 255) pendingSolid_ += solid * within.area() / (int64_t(width) * height);
  }
  // Puts the rasters waiting down, in bands side by side when they are many.
  void flush();

  // Between drawing with cairo and writing the buffer's pixels directly, cairo is told.
  void toPixels() {
    if (direct_) return;
    cairo_surface_flush(target_);
    direct_ = true;
  }
  void toCairo() {
    flush();
    if (!direct_) return;
    cairo_surface_mark_dirty(target_);
    direct_ = false;
  }

  cairo_t* cr_;
  Clip clip_;
  std::vector<uint32_t>& scratch_;  // a bitmap's pixels as cairo takes them
  bool smoothing_;
  ShapeCache* cache_;
  BitmapCache* bitmaps_;
  TileCache* tiles_;
  std::vector<PlacedTile> placed_;  // the tiles of the shapes being drawn
  std::vector<Clip> unmade_;        // and where they lack tiles this frame
  // What the items drawn paint over wholly, in their order, with the index of the item of each; and what of
  // an item shows.
  Covers covers_;
  std::vector<Clip> shown_;
  // With a shape cache: the buffer's pixels, and whether they are being written directly.
  cairo_surface_t* target_ = nullptr;
  uint32_t* buffer_ = nullptr;
  int32_t stride_ = 0;  // in pixels
  bool direct_ = false;
  // The rasters to put down before anything else is drawn, and how many pixels they hold.
  std::vector<Pending> pending_;
  int64_t pendingPixels_ = 0;
  int64_t pendingSolid_ = 0;  // about how many of those are opaque (of rasters put down under no alpha)
  Bands* bands_;
  MaskPictures* maskPictures_;
  // The masks of the masked groups being drawn, innermost last. Rasters, tiles and bitmaps are then drawn
  // with cairo, into the groups.
  std::vector<cairo_pattern_t*> masks_;
};

}  // namespace player::render
