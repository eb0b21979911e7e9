#include "flash/display/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"

namespace flash::display {

BitmapData::BitmapData(int32_t width, int32_t height, bool transparent, uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
  if (width < 1 || height < 1 || width > 8191 || height > 8191) throw errors::invalidArgument("width/height");
  if (!transparent) fillColor |= 0xff000000;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fillColor);
}

BitmapData::BitmapData(int32_t width, int32_t height, std::vector<uint32_t> pixels, bool transparent)
    : width_(width), height_(height), transparent_(transparent), pixels_(std::move(pixels)) {
  if (width < 1 || height < 1 || width > 8191 || height > 8191 ||
      pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw errors::invalidArgument("width/height");
  if (!transparent) {
    for (uint32_t& pixel : pixels_) pixel |= 0xff000000;
  }
}

uint32_t BitmapData::getPixel32(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void BitmapData::setPixel32(int32_t x, int32_t y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (!transparent_) argb |= 0xff000000;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = argb;
  ++version_;
}

namespace {

struct Span {
  int32_t x0, y0, x1, y1;  // x1, y1 exclusive
};

Span clip(const geom::Rectangle& r, int32_t width, int32_t height) {
  auto to = [](double v) { return static_cast<int32_t>(std::floor(v)); };
  return {std::clamp(to(r.x), 0, width), std::clamp(to(r.y), 0, height), std::clamp(to(r.x + r.width), 0, width),
          std::clamp(to(r.y + r.height), 0, height)};
}

// Source-over of straight-alpha colours.
uint32_t over(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  if (sa == 0) return dst;
  const uint32_t da = dst >> 24;
  const uint32_t outA = sa + da * (255 - sa) / 255;
  if (outA == 0) return 0;
  auto channel = [&](int shift) {
    const uint32_t s = (src >> shift) & 255, d = (dst >> shift) & 255;
    return ((s * sa + d * da * (255 - sa) / 255) / outA) & 255;
  };
  return outA << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace

void BitmapData::fillRect(const geom::Rectangle& r, uint32_t argb) {
  if (!transparent_) argb |= 0xff000000;
  const Span s = clip(r, width_, height_);
  ++version_;
  for (int32_t y = s.y0; y < s.y1; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + s.x0, std::max(0, s.x1 - s.x0), argb);
  }
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                            bool mergeAlpha) {
  const Span s = clip(sourceRect, source.width_, source.height_);
  const int32_t dx = static_cast<int32_t>(std::floor(destPoint.x)) - s.x0;
  const int32_t dy = static_cast<int32_t>(std::floor(destPoint.y)) - s.y0;
  ++version_;
  for (int32_t y = s.y0; y < s.y1; ++y) {
    const int32_t ty = y + dy;
    if (ty < 0 || ty >= height_) continue;
    for (int32_t x = s.x0; x < s.x1; ++x) {
      const int32_t tx = x + dx;
      if (tx < 0 || tx >= width_) continue;
      uint32_t src =
          source.pixels_[static_cast<size_t>(y) * static_cast<size_t>(source.width_) + static_cast<size_t>(x)];
      uint32_t& dst = pixels_[static_cast<size_t>(ty) * static_cast<size_t>(width_) + static_cast<size_t>(tx)];
      if (!source.transparent_) src |= 0xff000000;
      dst = mergeAlpha ? over(src, dst) : src;
      if (!transparent_) dst |= 0xff000000;
    }
  }
}

namespace {
// How one run draws into bitmaps: nothing until a renderer installs its way.
struct BitmapDrawing {
  BitmapData::DrawFunction draw;
};
}  // namespace

void BitmapData::setDrawFunction(Runtime& run, DrawFunction draw) {
  run.extension<BitmapDrawing>().draw = std::move(draw);
}

void BitmapData::draw(const DisplayObject& source, const geom::Matrix* matrix,
                      const geom::ColorTransform* colorTransform, const geom::Rectangle* clipRect, bool smoothing) {
  Runtime* run = Runtime::currentOrNull();
  const DrawFunction* draw = run ? &run->extension<BitmapDrawing>().draw : nullptr;
  if (!draw || !*draw) throw errors::IllegalOperationError("BitmapData.draw needs the renderer, which is not running");
  (*draw)(*this, source, matrix ? *matrix : geom::Matrix(), colorTransform, clipRect, smoothing);
}

void BitmapData::dispose() {
  pixels_.clear();
  width_ = height_ = 0;
  ++version_;
}

bool Bitmap::ownShapesContain(double lx, double ly) const {
  return bitmapData_ && lx >= 0 && ly >= 0 && lx < bitmapData_->width() && ly < bitmapData_->height();
}

void Bitmap::addOwnBounds(const geom::Matrix& m, movie::Box& box) const {
  if (bitmapData_) addRect(m, {0, 0, double(bitmapData_->width()), double(bitmapData_->height())}, box);
}

}  // namespace flash::display
