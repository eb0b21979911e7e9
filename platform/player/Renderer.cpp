#include "player/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "flash/Runtime.h"
#include "player/render/Backdrop.h"
#include "player/render/Bands.h"
#include "player/render/BitmapDraw.h"
#include "player/render/Caches.h"
#include "player/render/Damage.h"
#include "player/render/Items.h"
#include "player/render/MaskPictures.h"
#include "player/render/Painter.h"
#include "player/render/Shapes.h"

namespace player {

Renderer::Renderer(flash::Runtime& run, int32_t width, int32_t height)
    : run_(run),
      width_(0),
      height_(0),
      cache_(std::make_unique<render::ShapeCache>()),
      tiles_(std::make_unique<render::TileCache>()),
      bitmaps_(std::make_unique<render::BitmapCache>()),
      maskPictures_(std::make_unique<render::MaskPictures>()),
      backdrop_(std::make_unique<render::Backdrop>()),
      frames_(std::make_unique<render::Frames>()),
      bands_(render::Bands::forThisMachine()),
      changed_(std::make_unique<render::Region>()) {
  resize(width, height);
  render::attachBitmapDraw(run_);
  fonts_ = std::thread(render::loadFonts);  // (once made: a renderer that cannot be made leaves no thread)
}

Renderer::~Renderer() {
  fonts_.join();
  frames_.reset();
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  render::detachBitmapDraw(run_);
}

void Renderer::resize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (surface_ && width == width_ && height == height_) return;
  // The new buffer first: one that cannot be made leaves the renderer drawing into the old.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " buffer");
  }
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = surface;
  cr_ = cairo_create(surface_);
  width_ = width;
  height_ = height;
  frames_->whole = true;  // a new buffer holds nothing yet
  backdrop_->drop();
  // Tiles for about a screen and a little more: a page scrolling in finds its tiles kept, and memory stays that
  // of one more buffer (two let the 4K hub's scroll keep 160 MB and made its first frames no faster).
  tiles_->setCapBytes((size_t(32) << 20) + size_t(width) * size_t(height) * sizeof(uint32_t));
  tiles_->setScreen(width, height);
}

void Renderer::render(const flash::display::Stage& stage) {
  render::Frames& frames = *frames_;
  const render::Clip buffer{0, 0, width_, height_};
  // An opaque background over every pixel stands for the clear to the stage's colour.
  const flash::display::DisplayObject* cover = render::coveringBackground(stage, width_, height_);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  frames.next.clear();
  frames.nextTexts.clear();
  frames.nextWaiting.clear();
  render::Collector(frames.next, frames.nextTexts, frames.roles, buffer, cover, *bitmaps_, true, &frames.nextWaiting)
      .children(stage, identity, render::Tint{});
  frames.nextCovers.find(frames.next, buffer);
  if (frames.whole) {
    frames.region.set(buffer);
  } else {
    frames.compare(buffer);
  }
  const bool wasWhole = std::exchange(frames.whole, false);
  if (frames.dx != 0 || frames.dy != 0) {
    render::movePixels(surface_, frames.dx, frames.dy, bands_.get());
    changed_->set(buffer);
  }
  // Much to draw anew over first items that stay as they were (a scene fading in over a still one): over their
  // kept pixels, made from the buffer if it shows them but for a little (and then the buffer shows them).
  size_t held = 0;
  Base base = cover ? Base::AsItIs : Base::StageColour;
  if (!wasWhole && frames.dx == 0 && frames.dy == 0 && frames.region.area() * 4 >= buffer.area()) {
    if ((held = backdrop_->serves(frames.next, frames.nextTexts)) != 0) {
      base = Base::Backdrop;
    } else if ((held = makeBackdrop(frames, cover != nullptr)) != 0) {
      base = Base::AsItIs;
    }
  }

  // Each rectangle that changed: cleared to the stage's colour (or to the background), or the backdrop put
  // down, and everything over it drawn, within it.
  render::Painter painter(cr_, width_, height_, scratch_, true, cache_.get(), bitmaps_.get(), tiles_.get(),
                          bands_.get(), maskPictures_.get());
  paint(painter, cr_, frames.region.rects(), frames.next, frames.nextTexts, &frames.nextCovers, held, base);
  for (const render::Clip& rect : frames.region.rects()) changed_->add(rect);
  cache_->endFrame();
  tiles_->endFrame();
  bitmaps_->endFrame();
  maskPictures_->endFrame();
  // A scene come in see-through will most likely fade in: its backdrop's room is taken ahead.
  if (held == 0 && frames.comesInSeeThrough()) backdrop_->takeRoomAhead(width_, height_);
  backdrop_->endFrame(held != 0);
  frames.advance();
  cairo_surface_flush(surface_);
}

void Renderer::paint(render::Painter& painter, cairo_t* cr, const std::vector<render::Clip>& rects,
                     const std::vector<render::Item>& items, const std::vector<std::string>& texts,
                     const render::Covers* covers, size_t from, Base base) {
  for (const render::Clip& rect : rects) {
    painter.finish();
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    painter.setClip(rect);
    if (base == Base::StageColour) painter.clear(0xffffffff);
    if (base == Base::Backdrop) painter.putDownBackdrop(*backdrop_);
    painter.drawItems(items, texts, covers, from);
  }
  painter.finish();
  cairo_reset_clip(cr);
}

size_t Renderer::makeBackdrop(const render::Frames& frames, bool covered) {
  const render::Clip buffer{0, 0, width_, height_};
  const size_t held = render::Backdrop::worth(frames, buffer);
  if (held == 0 || !backdrop_->make(frames, held, surface_, bands_.get())) return 0;
  // Where the last frame drew over them, the items are drawn alone.
  cairo_t* cr = cairo_create(backdrop_->surface());
  render::Painter painter(cr, width_, height_, scratch_, true, cache_.get(), bitmaps_.get(), tiles_.get(),
                          bands_.get(), maskPictures_.get());
  paint(painter, cr, backdrop_->over(), backdrop_->items(), frames.nextTexts, nullptr, 0,
        covered ? Base::AsItIs : Base::StageColour);
  cairo_destroy(cr);
  backdrop_->putBack(surface_, frames.region.rects());
  return held;
}

Renderer::Area Renderer::takeChanged() {
  render::Clip all;
  for (const render::Clip& r : changed_->rects()) all = all.empty() ? r : all.joined(r);
  changed_->clear();
  return {all.left, all.top, all.right, all.bottom};
}

std::vector<Renderer::Area> Renderer::takeChangedAreas() {
  std::vector<Area> areas;
  areas.reserve(changed_->rects().size());
  for (const render::Clip& r : changed_->rects()) areas.push_back({r.left, r.top, r.right, r.bottom});
  changed_->clear();
  return areas;
}

size_t Renderer::keptBytes() const {
  return cache_->bytes() + tiles_->bytes() + bitmaps_->bytes() + maskPictures_->bytes() + backdrop_->bytes();
}

const uint8_t* Renderer::pixels() const { return cairo_image_surface_get_data(surface_); }

int32_t Renderer::stride() const { return cairo_image_surface_get_stride(surface_); }

uint32_t Renderer::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* row = reinterpret_cast<const uint32_t*>(pixels() + ptrdiff_t(y) * stride());
  return render::unpremultiply(row[x]);
}

void Renderer::writePng(const std::filesystem::path& path) const {
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
  }
}

}  // namespace player
