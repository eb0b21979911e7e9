#include "player/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "flash/display/Bitmap.h"

namespace player::render {

Painter::Painter(cairo_t* cr, int32_t width, int32_t height, std::vector<uint32_t>& scratch, bool smoothing,
                 ShapeCache* cache, BitmapCache* bitmaps, TileCache* tiles, Bands* bands, MaskPictures* maskPictures)
    : cr_(cr),
      clip_{0, 0, width, height},
      scratch_(scratch),
      smoothing_(smoothing),
      cache_(cache),
      bitmaps_(bitmaps),
      tiles_(tiles),
      bands_(bands),
      maskPictures_(maskPictures) {
  if (cache_) {
    target_ = cairo_get_target(cr_);
    buffer_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target_));
    stride_ = cairo_image_surface_get_stride(target_) / int32_t(sizeof(uint32_t));
  }
}

void Painter::findCovers(const std::vector<Item>& items, const Covers* found) {
  // (Under a clip that cuts pixels, a cover does not paint its edge pixels over wholly.)
  if (!cache_) return covers_.clear();
  if (!found) return covers_.find(items, clip_);
  // (A cover found over the buffer, cut to the clip, is the one found within the clip.)
  covers_.clear();
  for (size_t k = 0; k < found->clips.size(); ++k) {
    if (const Clip c = found->clips[k].within(clip_); !c.empty()) {
      covers_.clips.push_back(c);
      covers_.items.push_back(found->items[k]);
    }
  }
}

void Painter::drawItems(const std::vector<Item>& items, const std::vector<std::string>& texts, const Covers* covers,
                        size_t from) {
  findCovers(items, covers);
  // A clear waiting alone is left out where the items paint over wholly, as their shapes beneath are.
  if (pending_.size() == 1 && !pending_.front().pixels && !covers_.clips.empty()) {
    const Pending clear = pending_.front();
    uncovered(clip_, covers_.clips, shown_);
    pending_.clear();
    for (const Clip& r : shown_) {
      pending_.push_back({nullptr, r.right - r.left, {}, r.left, r.top, r.top, r.bottom, 255, clear.colour});
    }
  }
  for (size_t i = from; i < items.size(); ++i) {
    const Item& item = items[i];
    if (!item.pixels.overlaps(clip_)) {
      if (item.mark == Item::Mark::Open) [[unlikely]] i += item.text;  // the whole group lies outside
      continue;
    }
    if (item.mark != Item::Mark::None) [[unlikely]] {
      if (item.mark == Item::Mark::Open) {
        openMasked(items, i);
        i += item.version;
      } else {
        closeMasked();
      }
      continue;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3], item.matrix[4],
                      item.matrix[5]);
    if (item.shapes && !missesClip(item.box, m, clip_)) {
      // What later items paint over wholly is not drawn at all.
      const std::span<const Clip> later = covers_.after(i);
      Clip reach = clip_;
      if (!later.empty()) {
        uncovered(touched(item.box, m, clip_), later, shown_);
        if (!shown_.empty()) reach = bounding(shown_);
      }
      if (later.empty() || !shown_.empty()) {
        drawOwnShapes(*item.shapes, item.plain ? &item.box : nullptr, item.cover, m, item.tint, item.bold, later,
                      reach);
      }
    }
    if (item.data) {
      drawBitmap(*item.data, item.smoothing, m, item.tint, item.kept, item.version);
    } else if (item.field[4] != 0) {
      drawField(texts[item.text], item.field, item.align, item.colour, m, item.tint);
    }
  }
  while (!masks_.empty()) closeMasked();  // (groups are listed whole: none is left open)
}

void Painter::openMasked(const std::vector<Item>& items, size_t at) {
  toCairo();
  const Item& opening = items[at];
  // The groups' patterns are placed by the matrix at their start, the same as where they are used.
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  // Cairo makes (and clears) groups as large as its clip: only where the masked content can show.
  const Clip shown = opening.pixels.within(clip_);
  cairo_rectangle(cr_, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
  cairo_clip(cr_);
  if (opening.soft && maskPictures_) {
    if (cairo_pattern_t* picture = maskPictures_->find(&items[at + 1], opening.version, bands_)) {
      masks_.push_back(picture);
      cairo_push_group(cr_);
      return;
    }
  }
  cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
  for (size_t i = at + 1; i <= at + opening.version; ++i) {
    const Item& item = items[i];
    if (!item.shapes || !item.pixels.overlaps(clip_)) continue;
    cairo_matrix_t m;
    cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3], item.matrix[4],
                      item.matrix[5]);
    cairo_set_matrix(cr_, &m);
    for (const movie::Shape* shape : *item.shapes) drawMaskShape(cr_, *shape, opening.soft ? &item.tint : nullptr);
  }
  masks_.push_back(cairo_pop_group(cr_));  // (back at the identity)
  cairo_push_group(cr_);
}

void Painter::closeMasked() {
  if (masks_.empty()) return;
  toCairo();
  cairo_pattern_t* content = cairo_pop_group(cr_);
  cairo_set_source(cr_, content);
  cairo_mask(cr_, masks_.back());
  cairo_pattern_destroy(content);
  cairo_pattern_destroy(masks_.back());
  masks_.pop_back();
  cairo_restore(cr_);  // the clip of the opening
}

void Painter::drawShapes(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                         const Tint& tint, bool bold, std::span<const Clip> covers) {
  toCairo();
  if (!cache_) {
    cairo_set_matrix(cr_, &matrix);
    for (const movie::Shape* shape : shapes) drawShape(cr_, *shape, tint, bold);
    return;
  }
  render::drawShapes(cr_, shapes, matrix, tint, bold, clip_, covers);
}

void Painter::drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box, bool cover,
                            const cairo_matrix_t& matrix, const Tint& tint, bool bold, std::span<const Clip> covers,
                            const Clip& reach) {
  if (cache_ && box) {
    const bool large = box->right - box->left > ShapeCache::kMaxSide || box->bottom - box->top > ShapeCache::kMaxSide;
    // Large shapes with no tiles yet (a scene coming in), moving or fading every frame, or in a masked group (the
    // owl's lit forest under its growing light): cairo's filling of many pixels is shared out.
    const Clip area = large && bands_ ? touched(*box, matrix, reach) : Clip{};
    const bool banded = area.area() >= Bands::kWorthFrom && area.bottom - area.top >= Bands::kLeastRows;
    if (!masks_.empty()) {
      if (banded && drawShapesInBandsIntoGroup(shapes, matrix, tint, area, covers)) return;
    } else {
      int32_t x, y;
      double alpha;
      if (const Raster* raster = cover ? nullptr : cache_->find(shapes, matrix, tint, *box, x, y, alpha)) {
        putDown(*raster, x, y, uint32_t(alpha * 255 + 0.5));
        return;
      }
      // (Only the tiles where they show: what the covers hide is painted over wholly.)
      if (large && tiles_ && tiles_->find(shapes, matrix, tint, *box, reach, placed_, unmade_, bands_)) {
        for (const PlacedTile& tile : placed_) putDown(*tile.tile, tile.x, tile.y, 255);
        // The tiles this frame could not make are drawn where they would lie, as making them would.
        for (const Clip& cells : unmade_) drawShapesInBands(shapes, matrix, tint, cells, covers);
        return;
      }
      if (banded) return drawShapesInBands(shapes, matrix, tint, area, covers);
    }
  }
  drawShapes(shapes, matrix, tint, bold, covers);
}

void Painter::drawShapesInBands(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                                const Tint& tint, const Clip& area, std::span<const Clip> covers) {
  flush();  // (the rasters before them go down first)
  toPixels();
  drawShapesInBands(shapes, matrix, tint, area, covers, {buffer_, stride_, 0, 0});
}

bool Painter::drawShapesInBandsIntoGroup(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                                         const Tint& tint, const Clip& area, std::span<const Clip> covers) {
  toCairo();
  cairo_surface_t* group = cairo_get_group_target(cr_);
  if (cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(group) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  // The group lies over the clip's extents when it was opened: its device offset takes the buffer's pixels to its.
  double ox, oy;
  cairo_surface_get_device_offset(group, &ox, &oy);
  if (ox != std::floor(ox) || oy != std::floor(oy)) return false;
  const Target target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(group)),
                      cairo_image_surface_get_stride(group) / int32_t(sizeof(uint32_t)), int32_t(ox), int32_t(oy)};
  const Clip within = area.within({-target.dx, -target.dy, cairo_image_surface_get_width(group) - target.dx,
                                   cairo_image_surface_get_height(group) - target.dy});
  if (within.empty()) return true;
  cairo_surface_flush(group);
  drawShapesInBands(shapes, matrix, tint, within, covers, target);
  cairo_surface_mark_dirty(group);
  return true;
}

void Painter::drawShapesInBands(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                                const Tint& tint, const Clip& area, std::span<const Clip> covers,
                                const Target& target) {
  const int32_t width = area.right - area.left;
  Bands::rows(bands_, area.bottom - area.top, area.area(), [&](int32_t from, int32_t to) {
    // The band's rows of the area as a buffer of their own, the shapes moved up and left by whole pixels: each
    // pixel comes out as drawing them on the whole buffer puts it.
    uint32_t* corner = target.pixels + ptrdiff_t(area.top + from + target.dy) * target.stride + area.left + target.dx;
    cairo_surface_t* band = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(corner),
                                                                CAIRO_FORMAT_ARGB32, width, to - from,
                                                                int(target.stride * int32_t(sizeof(uint32_t))));
    cairo_t* cr = cairo_create(band);
    cairo_matrix_t moved = matrix;
    moved.x0 -= area.left;
    moved.y0 -= area.top + from;
    // What the covers paint over is left out as drawing on the whole buffer leaves it out, in the band's pixels.
    thread_local std::vector<Clip> moves;
    moves.clear();
    for (const Clip& c : covers) moves.push_back(c.movedBy(-area.left, -(area.top + from)));
    render::drawShapes(cr, shapes, moved, tint, false, Clip{0, 0, width, to - from}, moves);
    cairo_destroy(cr);
    cairo_surface_flush(band);
    cairo_surface_destroy(band);
  });
}

void Painter::drawField(std::string_view text, const std::array<double, 5>& box, movie::Align align, uint32_t colour,
                        const cairo_matrix_t& matrix, const Tint& tint) {
  const uint32_t argb = tint.apply(0xff000000 | colour);
  cairo_set_matrix(cr_, &matrix);
  if (!inked(text, box[4], argb)) return;
  toCairo();
  drawText(cr_, text, box[0], box[1], box[2], box[3], box[4], align, argb, false);
}

void Painter::drawBitmap(const flash::display::BitmapData& data, bool smoothing, const cairo_matrix_t& matrix,
                         const Tint& tint, BitmapCache::Tinted* kept, uint64_t version) {
  if (!kept && data.pixels().empty()) return;  // disposed
  const std::vector<uint32_t>* converted = &scratch_;
  if (bitmaps_) {
    BitmapCache::Tinted& entry = kept ? *kept : bitmaps_->entryOf(data, tint);
    if (!BitmapCache::current(entry, kept ? version : data.version())) {
      flush();  // (rasters waiting may show the pixels as they were)
      BitmapCache::convert(entry, data, tint);
    }
    const Raster& raster = entry.raster;
    // On whole pixels, unscaled, cairo puts each pixel down as it is, smoothed or not: so do we.
    if (buffer_ && masks_.empty() && pixelExact(matrix)) return putDown(raster, int32_t(matrix.x0), int32_t(matrix.y0), 255);
    converted = &raster.pixels;
  } else {
    convertPixels(data, tint, scratch_);
  }
  toCairo();
  cairo_set_matrix(cr_, &matrix);
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(converted->data())), CAIRO_FORMAT_ARGB32, data.width(),
      data.height(), data.width() * 4);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), smoothing && smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, 0, 0, data.width(), data.height());
  cairo_fill(cr_);
  cairo_surface_destroy(image);
}

void Painter::flush() {
  if (pending_.empty()) return;
  toPixels();
  // Rasters lying several deep are put down only about where they show: each band first finds what later
  // rasters cover of each one. That pays when their opaque pixels would cover the clip twice over; below, the
  // rasters mostly show (a crowd of small shapes took a quarter longer with it). A clear, which covers all
  // before it, may only come first.
  const bool deep = pendingSolid_ >= 2 * clip_.area() &&
                    std::all_of(pending_.begin() + 1, pending_.end(), [](const Pending& p) { return p.pixels; });
  // Each band of the clip's rows has all the rasters put down in it, in their order, by a thread of its own:
  // every pixel comes out as drawn in one pass.
  Bands::rows(bands_, clip_.bottom - clip_.top, pendingPixels_, [&](int32_t from, int32_t to) {
    const Clip band{clip_.left, clip_.top + from, clip_.right, clip_.top + to};
    thread_local Coverers coverers;
    if (deep) coverers.find(pending_, band);
    Coverers* over = deep ? &coverers : nullptr;
    for (const Pending& p : pending_) {
      if (p.top >= band.bottom || p.bottom <= band.top) continue;
      if (p.pixels) {
        putDownWithin(p, buffer_, stride_, band, over);
      } else {
        // (A clear of a width clears only those columns from x; one of none, the clip's.)
        if (p.width == 0) {
          clearWithin(p.colour, buffer_, stride_, band, over);
        } else if (const Clip part = band.within({p.x, band.top, p.x + p.width, band.bottom}); !part.empty()) {
          clearWithin(p.colour, buffer_, stride_, part, nullptr);
        }
      }
    }
  });
  pending_.clear();
  pendingPixels_ = 0;
  pendingSolid_ = 0;
}

}  // namespace player::render
