#include "player/render/BitmapDraw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "player/render/Bands.h"
#include "player/render/Caches.h"
#include "player/render/Items.h"
#include "player/render/Painter.h"

namespace player::render {

namespace {

using flash::display::DisplayObject;

// The renderers of one run alive (the run draws into bitmaps while it has one), and what its draws into
// bitmaps keep from one to the next, as frames do: rasters of shapes and bitmaps' pixels as cairo takes
// them.
struct RunRenderers {
  int live = 0;
  struct Drawing {
    ShapeCache shapes;
    BitmapCache bitmaps;
    Roles roles;
    std::vector<Item> items;  // what a draw lists, and their texts
    std::vector<std::string> texts;
    std::vector<uint32_t> area, scratch;  // the pixels drawn on, premultiplied; for the painter
    std::unique_ptr<Bands> bands = Bands::forThisMachine();
  };
  std::unique_ptr<Drawing> drawing;
};

// The whole pixels that hold the rectangle, within the bitmap's.
Clip pixelsHolding(const flash::geom::Rectangle& r, int32_t width, int32_t height) {
  auto within = [](double v, int32_t high) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, 0.0, double(high))); };
  return {within(std::floor(r.x), width), within(std::floor(r.y), height), within(std::ceil(r.x + r.width), width),
          within(std::ceil(r.y + r.height), height)};
}

// BitmapData.draw: the source in its own space under the matrix, its own placement ignored. Only the
// pixels it can touch are taken from the bitmap, premultiplied, drawn on and given back.
void drawIntoBitmap(RunRenderers::Drawing& state, flash::display::BitmapData& target, const DisplayObject& source,
                    const flash::geom::Matrix& matrix, const flash::geom::ColorTransform* colorTransform,
                    const flash::geom::Rectangle* clipRect, bool smoothing) {
  if (std::as_const(target).pixels().empty()) return;  // disposed
  Tint tint;
  if (colorTransform) {
    const auto& c = *colorTransform;
    tint = {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
            c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
  }
  const cairo_matrix_t m = cairoMatrix(matrix);
  if (tint.hides() || !drawable(m)) return;
  const int32_t width = target.width(), height = target.height();
  const Clip bounds = clipRect ? pixelsHolding(*clipRect, width, height) : Clip{0, 0, width, height};
  // Rasters are put down by whole pixels: under a clip that cuts pixels, everything is drawn by cairo, exactly
  // where it lies. Otherwise large shapes lie on whole pixels, as on the screen.
  bool wholePixels = true;
  if (clipRect) {
    const double edges[] = {clipRect->x, clipRect->y, clipRect->x + clipRect->width, clipRect->y + clipRect->height};
    wholePixels = std::ranges::all_of(edges, [](double v) { return v == std::floor(v); });
  }
  state.items.clear();
  state.texts.clear();
  Collector(state.items, state.texts, state.roles, bounds, nullptr, state.bitmaps, wholePixels).object(source, m, tint);
  Clip area;
  for (const Item& item : state.items) area = area.empty() ? item.pixels : area.joined(item.pixels);
  if (area.empty()) return;

  // Taken for writing only now: that moves the bitmap's version on, and a draw that touches nothing
  // leaves the bitmap as it was. Only the area's pixels change.
  std::vector<uint32_t>& pixels = target.pixelsWithin({area.left, area.top, area.right, area.bottom});
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  state.area.resize(size_t(w) * size_t(h));
  Bands::rows(state.bands.get(), h, int64_t(w) * h, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* from = pixels.data() + size_t(y + area.top) * size_t(width) + size_t(area.left);
      std::transform(from, from + w, state.area.data() + size_t(y) * size_t(w), premultiply);
    }
  });
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(state.area.data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(surface);
  if (clipRect) {
    cairo_rectangle(cr, clipRect->x - area.left, clipRect->y - area.top, clipRect->width, clipRect->height);
    cairo_clip(cr);
  }
  // The items, listed in the bitmap's pixels, drawn in those of the area.
  for (Item& item : state.items) {
    item.matrix[4] -= area.left;
    item.matrix[5] -= area.top;
    item.pixels = {item.pixels.left - area.left, item.pixels.top - area.top, item.pixels.right - area.left,
                   item.pixels.bottom - area.top};
  }
  Painter painter(cr, w, h, state.scratch, smoothing, wholePixels ? &state.shapes : nullptr, &state.bitmaps, nullptr,
                  state.bands.get());
  painter.drawItems(state.items, state.texts);
  painter.finish();
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  const uint32_t opaque = target.transparent() ? 0 : 0xff000000;
  Bands::rows(state.bands.get(), h, int64_t(w) * h, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* from = state.area.data() + size_t(y) * size_t(w);
      std::transform(from, from + w, pixels.data() + size_t(y + area.top) * size_t(width) + size_t(area.left),
                     [opaque](uint32_t p) { return unpremultiply(p) | opaque; });
    }
  });
  state.shapes.endFrame();
  state.bitmaps.endFrame();
}

}  // namespace

void attachBitmapDraw(flash::Runtime& run) {
  RunRenderers& renderers = run.extension<RunRenderers>();
  if (renderers.live++ != 0) return;
  renderers.drawing = std::make_unique<RunRenderers::Drawing>();
  flash::display::BitmapData::setDrawFunction(
      run, [&renderers](flash::display::BitmapData& target, const DisplayObject& source,
                        const flash::geom::Matrix& matrix, const flash::geom::ColorTransform* colorTransform,
                        const flash::geom::Rectangle* clipRect, bool smoothing) {
        drawIntoBitmap(*renderers.drawing, target, source, matrix, colorTransform, clipRect, smoothing);
      });
}

void detachBitmapDraw(flash::Runtime& run) {
  RunRenderers& renderers = run.extension<RunRenderers>();
  if (--renderers.live != 0) return;
  flash::display::BitmapData::setDrawFunction(run, nullptr);
  renderers.drawing.reset();
}

}  // namespace player::render
