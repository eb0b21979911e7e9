#include "player/render/Backdrop.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "player/render/Bands.h"
#include "player/render/Warmer.h"

namespace player::render {

size_t Backdrop::serves(const std::vector<Item>& next, const std::vector<std::string>& texts) const {
  const size_t held = items_.size();
  if (held == 0 || next.size() <= held) return 0;
  for (size_t i = 0; i < held; ++i) {
    if (!next[i].sameAs(items_[i], texts, texts_, 0, 0)) return 0;
  }
  return held;
}

size_t Backdrop::worth(const Frames& frames, const Clip& buffer) {
  const std::vector<Item>& last = frames.items;
  const std::vector<Item>& next = frames.next;
  size_t held = 0;
  while (held < std::min(last.size(), next.size()) && next[held].sameAs(last[held], frames.nextTexts, frames.texts, 0, 0))
    ++held;
  // (A masked group is put through its mask as one: it is held whole or not at all.)
  for (size_t i = 0; i < held; ++i) {
    if (next[i].mark == Item::Mark::Open && i + next[i].text >= held) held = i;
  }
  if (held == 0 || held == next.size()) return 0;
  // Worth it for a fade, which goes on for frames: a large see-through item over them.
  const bool fading = std::any_of(next.begin() + ptrdiff_t(held), next.end(), [&](const Item& item) {
    return item.tint.am < 1 && item.pixels.within(buffer).area() * 4 >= buffer.area();
  });
  if (!fading) return 0;
  int64_t drawn = 0;
  for (size_t i = 0; i < held; ++i) drawn += next[i].pixels.area();
  if (drawn < buffer.area()) return 0;  // as quickly drawn as put down
  int64_t over = 0;
  for (size_t i = held; i < last.size(); ++i) over += last[i].pixels.within(buffer).area();
  return over * 4 <= buffer.area() ? held : 0;
}

Backdrop::Backdrop() = default;
Backdrop::~Backdrop() { drop(); }

bool Backdrop::room(int32_t width, int32_t height) {
  if (pixels_ && width_ == width && height_ == height) return true;
  drop();
  // Memory new to the game costs a fault for each page its first writing meets: on a machine whose memory
  // comes from a host as it is touched, about 10 µs each, 80 ms for a 3840 × 2160 buffer. In huge pages, where
  // the system gives them, a 512th as many faults: a tenth of the time.
  constexpr size_t kHuge = size_t(2) << 20;
  bytes_ = size_t(width) * size_t(height) * sizeof(uint32_t);
  const bool huge = bytes_ >= kHuge;
  if (huge) bytes_ = (bytes_ + kHuge - 1) / kHuge * kHuge;
  pixels_.reset(static_cast<uint32_t*>(std::aligned_alloc(huge ? kHuge : alignof(uint32_t), bytes_)));
  if (!pixels_) {
    drop();
    return false;
  }
#ifdef MADV_HUGEPAGE
  if (huge) madvise(pixels_.get(), bytes_, MADV_HUGEPAGE);
#endif
  width_ = width;
  height_ = height;
  // Every pixel of the buffer is opaque: each frame starts from the stage's colour or an opaque background.
  runs_.resize(size_t(height));
  for (int32_t y = 0; y < height; ++y) runs_[size_t(y)] = {0, uint16_t(y), uint16_t(width), 0, uint16_t(width)};
  surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.get()),
                                                 CAIRO_FORMAT_ARGB32, width, height, width * 4);
  return true;
}

void Backdrop::takeRoomAhead(int32_t width, int32_t height) {
  const bool had = pixels_ && width_ == width && height_ == height;
  if (!room(width, height)) return;
  idle_ = 0;
  if (had || !Warmer::possible()) return;
  if (!warmer_) warmer_ = std::make_unique<Warmer>();
  warmer_->write(pixels_.get(), bytes_);
}

bool Backdrop::make(const Frames& frames, size_t held, cairo_surface_t* buffer, Bands* bands) {
  const int32_t width = cairo_image_surface_get_width(buffer), height = cairo_image_surface_get_height(buffer);
  if (!room(width, height)) return false;  // (drawn without one)
  if (warmer_) warmer_->leave(pixels_.get());  // (the pages it has not found yet, the copy finds)
  cairo_surface_flush(buffer);
  const unsigned char* from = cairo_image_surface_get_data(buffer);
  const int32_t stride = cairo_image_surface_get_stride(buffer);
  Bands::rows(bands, height, int64_t(width) * height, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      std::memcpy(pixels_.get() + size_t(y) * size_t(width), from + ptrdiff_t(y) * stride, size_t(width) * 4);
    }
  });
  cairo_surface_mark_dirty(surface_);
  items_.assign(frames.next.begin(), frames.next.begin() + ptrdiff_t(held));
  texts_ = frames.nextTexts;
  idle_ = 0;
  // Where the last frame drew over them, the buffer shows more than they draw.
  const Clip all{0, 0, width, height};
  over_.clear();
  for (size_t i = held; i < frames.items.size(); ++i) over_.add(frames.items[i].pixels.within(all));
  return true;
}

void Backdrop::putBack(cairo_surface_t* buffer, const std::vector<Clip>& within) const {
  cairo_surface_flush(surface_);
  cairo_surface_flush(buffer);
  unsigned char* to = cairo_image_surface_get_data(buffer);
  const int32_t stride = cairo_image_surface_get_stride(buffer);
  for (const Clip& o : over_.rects()) {
    for (const Clip& w : within) {
      const Clip r = o.within(w);
      for (int32_t y = r.top; y < r.bottom && r.left < r.right; ++y) {
        std::memcpy(to + ptrdiff_t(y) * stride + ptrdiff_t(r.left) * 4,
                    pixels_.get() + size_t(y) * size_t(width_) + size_t(r.left), size_t(r.right - r.left) * 4);
      }
    }
  }
  cairo_surface_mark_dirty(buffer);
}

void Backdrop::endFrame(bool used) {
  if (used) {
    idle_ = 0;
  } else if (pixels_ && ++idle_ > kIdleFrames) {
    drop();
  }
}

void Backdrop::drop() {
  if (warmer_ && pixels_) warmer_->leave(pixels_.get());
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  pixels_.reset();
  bytes_ = 0;
  width_ = height_ = 0;
  runs_ = {};
  items_ = {};
  texts_ = {};
  idle_ = 0;
}

void Backdrop::Free::operator()(uint32_t* p) const { std::free(p); }

}  // namespace player::render
