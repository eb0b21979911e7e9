#include "flash/display/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"

namespace flash::display {

uint64_t BitmapData::nextVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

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

namespace {

BitmapData::Area joinedAreas(const BitmapData::Area& a, const BitmapData::Area& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

void BitmapData::changed(const Area& area) {
  const uint64_t before = version_;
  version_ = nextVersion();
  if (changes_.size() == kChanges) {
    // The two oldest become one: a version between them is no longer known, those before still are.
    changes_[1] = {changes_[0].before, changes_[1].after, joinedAreas(changes_[0].area, changes_[1].area)};
    changes_.erase(changes_.begin());
  }
  changes_.push_back({before, version_, area.empty() ? Area{} : area});
}

std::optional<BitmapData::Area> BitmapData::changedSince(uint64_t version) const {
  if (version == version_) return Area{};
  Area area;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    area = joinedAreas(area, it->area);
    if (it->before == version) return area;
  }
  return std::nullopt;
}

uint32_t BitmapData::getPixel32(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void BitmapData::setPixel32(int32_t x, int32_t y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (!transparent_) argb |= 0xff000000;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = argb;
  changed({x, y, x + 1, y + 1});
}

namespace {

struct Span {
  int32_t x0, y0, x1, y1;  // x1, y1 exclusive
};

// The whole pixel that holds the coordinate, kept far beyond any bitmap's size (NaN counts as 0).
int64_t wholePixel(double v) { return std::isnan(v) ? 0 : static_cast<int64_t>(std::clamp(std::floor(v), -1e9, 1e9)); }

Span clip(const geom::Rectangle& r, int32_t width, int32_t height) {
  auto to = [](double v, int32_t high) { return static_cast<int32_t>(std::clamp<int64_t>(wholePixel(v), 0, high)); };
  return {to(r.x, width), to(r.y, height), to(r.x + r.width, width), to(r.y + r.height, height)};
}

// x / d for x below 2^17 and d in 1..255, by a multiplication: exact over that range.
struct Reciprocals {
  uint64_t of[256] = {};
  constexpr Reciprocals() {
    for (uint64_t d = 1; d < 256; ++d) of[d] = ((uint64_t(1) << 32) + d - 1) / d;
  }
};
constexpr Reciprocals kReciprocals;

uint32_t divide(uint32_t x, uint32_t d) { return uint32_t((uint64_t(x) * kReciprocals.of[d]) >> 32); }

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
    // (The alpha is rounded down, so a channel can come out above 255: it is the brightest there is.)
    return std::min(divide(s * sa + d * da * (255 - sa) / 255, outA), 255u);
  };
  return outA << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// N lanes of floats, of whole numbers and of pixels. The functions that pass them are always inlined into
// the loops, so GCC's note that wide vectors are passed differently with and without AVX does not apply (it
// gives the note at the end of the file, so it stays off from here on).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <int N>
struct Lanes {
  typedef float Floats __attribute__((vector_size(N * 4)));
  typedef int32_t Wholes __attribute__((vector_size(N * 4)));
  typedef uint32_t Pixels __attribute__((vector_size(N * 4)));
};
template <int N>
using Floats = typename Lanes<N>::Floats;
template <int N>
using Wholes = typename Lanes<N>::Wholes;
template <int N>
using Pixels = typename Lanes<N>::Pixels;

// The whole part of n / d for whole n below 2^24 and d from 1 to 255. The float quotient is rounded to the
// nearest float, which moves it by less than 2^-24 of it; a quotient that is not whole lies at least 1 / d
// below the next whole number, more than that for n below 2^24, so the rounding never reaches it.
template <int N>
[[gnu::always_inline]] inline Floats<N> wholeQuotient(Floats<N> n, Floats<N> d) {
  return __builtin_convertvector(__builtin_convertvector(n / d, Wholes<N>), Floats<N>);
}

template <int N>
[[gnu::always_inline]] inline Floats<N> toFloats(Pixels<N> v) {
  return __builtin_convertvector((Wholes<N>)v, Floats<N>);
}
template <int N>
[[gnu::always_inline]] inline Pixels<N> toPixels(Floats<N> v) {
  return (Pixels<N>)__builtin_convertvector(v, Wholes<N>);
}

// over() of N pixels at once, in floats, which hold every step of it exactly (every product is a whole
// number under 2^24).
template <int N>
[[gnu::always_inline]] inline Pixels<N> overEach(Pixels<N> src, Pixels<N> dst) {
  using F = Floats<N>;
  const F full = F{} + 255, one = F{} + 1;
  const Pixels<N> sa = src >> 24;
  const F saf = toFloats<N>(sa);
  const F k = toFloats<N>(dst >> 24) * (full - saf);  // da (255 - sa)
  const F outA = saf + wholeQuotient<N>(k, full);
  const F divisor = outA < one ? one : outA;
  Pixels<N> result = toPixels<N>(outA) << 24;
  for (const int shift : {16, 8, 0}) {
    const F s = toFloats<N>((src >> shift) & 255), d = toFloats<N>((dst >> shift) & 255);
    const F n = s * saf + wholeQuotient<N>(d * k, full);
    const F channel = wholeQuotient<N>(n, divisor);
    result |= toPixels<N>(channel < full ? channel : full) << shift;
  }
  // An opaque source replaces the target, a transparent one leaves it.
  result = sa == 255 ? src : result;
  return sa == 0 ? dst : result;
}

// Merges the source pixels over the target's, each source pixel's alpha and each target pixel's raised
// by the given alpha bits (those of an opaque bitmap): N at a time, the rest one by one.
template <int N>
[[gnu::always_inline]] inline void mergeRowBy(const uint32_t* src, uint32_t* dst, size_t count, uint32_t sourceAlpha,
                                              uint32_t targetAlpha) {
  size_t i = 0;
  for (; i + N <= count; i += N) {
    Pixels<N> s, d;
    std::memcpy(&s, src + i, sizeof s);
    std::memcpy(&d, dst + i, sizeof d);
    const Pixels<N> merged = overEach<N>(s | sourceAlpha, d) | targetAlpha;
    std::memcpy(dst + i, &merged, sizeof merged);
  }
  for (; i < count; ++i) dst[i] = over(src[i] | sourceAlpha, dst[i]) | targetAlpha;
}

// The same merge eight pixels at a time, where the processor has AVX2 (decided once, when the program starts).
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void mergeRowWide(const uint32_t* src, uint32_t* dst, size_t count, uint32_t sourceAlpha,
                                          uint32_t targetAlpha) {
  mergeRowBy<8>(src, dst, count, sourceAlpha, targetAlpha);
}
const bool kWide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

void mergeRow(const uint32_t* src, uint32_t* dst, size_t count, uint32_t sourceAlpha, uint32_t targetAlpha) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kWide) return mergeRowWide(src, dst, count, sourceAlpha, targetAlpha);
#endif
  mergeRowBy<4>(src, dst, count, sourceAlpha, targetAlpha);
}

}  // namespace

void BitmapData::fillRect(const geom::Rectangle& r, uint32_t argb) {
  if (!transparent_) argb |= 0xff000000;
  const Span s = clip(r, width_, height_);
  changed({s.x0, s.y0, s.x1, s.y1});
  for (int32_t y = s.y0; y < s.y1; ++y) {
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + s.x0, std::max(0, s.x1 - s.x0), argb);
  }
}

void BitmapData::copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                            bool mergeAlpha) {
  const Span s = clip(sourceRect, source.width_, source.height_);
  // The rectangle's corner lands on the point, also when part of the rectangle lies outside the source.
  const int64_t dx = wholePixel(destPoint.x) - wholePixel(sourceRect.x);
  const int64_t dy = wholePixel(destPoint.y) - wholePixel(sourceRect.y);
  // The source's rectangle, cut to what lands on this bitmap.
  const auto x0 = int32_t(std::max<int64_t>(s.x0, -dx)), x1 = int32_t(std::min<int64_t>(s.x1, width_ - dx));
  const auto y0 = int32_t(std::max<int64_t>(s.y0, -dy)), y1 = int32_t(std::min<int64_t>(s.y1, height_ - dy));
  if (x0 >= x1 || y0 >= y1) {
    changed({});
    return;
  }
  changed({int32_t(x0 + dx), int32_t(y0 + dy), int32_t(x1 + dx), int32_t(y1 + dy)});
  const size_t count = static_cast<size_t>(x1 - x0);
  const uint32_t* from = source.pixels_.data();
  size_t fromStride = static_cast<size_t>(source.width_);
  size_t fromX = static_cast<size_t>(x0);
  int32_t fromY = y0;
  // A copy within one bitmap reads the pixels as they were before it.
  std::vector<uint32_t> before;
  if (&source == this) {
    before.resize(count * static_cast<size_t>(y1 - y0));
    for (int32_t y = y0; y < y1; ++y) {
      std::copy_n(pixels_.data() + static_cast<size_t>(y) * fromStride + fromX, count,
                  before.data() + static_cast<size_t>(y - y0) * count);
    }
    from = before.data();
    fromStride = count;
    fromX = 0;
    fromY = 0;
  }
  const uint32_t sourceAlpha = source.transparent_ ? 0 : 0xff000000;
  const uint32_t targetAlpha = transparent_ ? 0 : 0xff000000;
  for (int32_t y = y0; y < y1; ++y) {
    const uint32_t* src = from + static_cast<size_t>(y - y0 + fromY) * fromStride + fromX;
    uint32_t* dst = pixels_.data() + static_cast<size_t>(y + dy) * static_cast<size_t>(width_) +
                    static_cast<size_t>(x0 + dx);
    if (!mergeAlpha) {
      const uint32_t alpha = sourceAlpha | targetAlpha;
      for (size_t i = 0; i < count; ++i) dst[i] = src[i] | alpha;
      continue;
    }
    mergeRow(src, dst, count, sourceAlpha, targetAlpha);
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
  version_ = nextVersion();
  changes_.clear();  // (nothing is known of what was there)
}

bool Bitmap::ownShapesContain(double lx, double ly) const {
  return bitmapData_ && lx >= 0 && ly >= 0 && lx < bitmapData_->width() && ly < bitmapData_->height();
}

void Bitmap::addOwnBounds(const geom::Matrix& m, movie::Box& box) const {
  if (bitmapData_) addRect(m, {0, 0, double(bitmapData_->width()), double(bitmapData_->height())}, box);
}

}  // namespace flash::display
