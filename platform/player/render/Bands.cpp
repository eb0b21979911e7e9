/*
 * Splits a job into numbered bands shared by helper threads and the caller, and composites
 * premultiplied 32-bit pixels into a buffer. Bands are handed out under one mutex and worked on
 * outside it. Within a band, find() walks the waiting rasters backwards and stacks one visible
 * span per run. clearWithin() reads only the coverage bits, while putDownWithin() pops the spans,
 * so it must go forwards through the same list with the same clip.
 */
#include "player/render/Bands.h"

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>

namespace player::render {

// --- the threads ---

Bands::~Bands() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so that a helper between testing its condition and going to sleep cannot
    // miss the wake-up.
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int32_t Bands::count() {
  static const int32_t cores = [] {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::clamp(CPU_COUNT(&allowed), 1, 8);
#endif
    return int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  }();
  return cores;
}

void Bands::run(int32_t count, const std::function<void(int32_t)>& work) {
  start(count - 1);
  {
    const std::lock_guard lock(mutex_);
    // Only the address is kept: the caller's function stays alive because run() does not return
    // before left_ is 0.
    work_ = &work;
    next_ = 0;
    count_ = count;
    left_ = count;
    ++job_;
  }
  wake_.notify_all();
  std::unique_lock lock = take();
  done_.wait(lock, [this] { return left_ == 0; });
  work_ = nullptr;
  // A helper that wakes late finds next_ not below 0 and goes back to waiting without touching the
  // null work_.
  count_ = 0;
}

void Bands::start(int32_t helpers) {
  while (int32_t(threads_.size()) < helpers) {
    threads_.emplace_back([this] {
      // The first job is number 1, so a helper that gets the lock only after the job was published
      // still sees one it has not met.
      uint64_t seen = 0;
      std::unique_lock lock(mutex_);
      for (;;) {
        wake_.wait(lock, [&] { return stop_ || job_ != seen; });
        if (stop_) return;
        seen = job_;
        // take() locks the mutex itself, which one thread may not do twice; it returns with the
        // lock held, as the wait needs.
        lock.unlock();
        lock = take();
      }
    });
  }
}

std::unique_lock<std::mutex> Bands::take() {
  std::unique_lock lock(mutex_);
  while (next_ < count_) {
    const int32_t band = next_++;
    const std::function<void(int32_t)>& work = *work_;
    lock.unlock();
    work(band);
    lock.lock();
    // next_ counts the bands begun and left_ those not yet finished, so the caller also waits for
    // bands helpers are still working on.
    if (--left_ == 0) done_.notify_all();
  }
  return lock;
}

// --- what later rasters cover ---

void Coverers::find(const std::vector<Pending>& pending, const Clip& band) {
  band_ = band;
  words_ = (band.right - band.left + 63) / 64;
  covered_.assign(size_t(words_) * size_t(band.bottom - band.top), 0);
  shown_.clear();
  for (size_t i = pending.size(); i-- > 0;) {
    const Pending& p = pending[i];
    if (p.top >= band.bottom || p.bottom <= band.top || !p.pixels) continue;
    const std::span<const Raster::Run> runs = p.runsWithin(band.top, band.bottom);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
      uint64_t* row = rowOf(p.y + run->y);
      const int32_t from = std::max(p.x + run->x, band.left) - band.left;
      const int32_t to = std::min(p.x + run->x + run->length, band.right) - band.left;
      const int32_t first = firstOpen(row, from, to);
      // Pushed even when nothing shows, since putDownWithin() pops one span for each run. Covered
      // pixels between the ends stay in it: columns 10 to 19 with 12 to 14 covered still give {10,
      // 20}.
      shown_.push_back({first, lastOpen(row, first, to)});
      // Marked after the run's own span is found, or the run would hide itself. Under a lower
      // alpha what lies below shows through, so nothing is marked.
      if (p.alpha == 255) {
        const int32_t solid = p.x + run->x + run->solidFrom - band.left;
        cover(row, std::max(solid, 0), std::min(solid + run->solidLength, band.right - band.left));
      }
    }
  }
}

// --- the put-down and the clear ---

namespace {

// Each channel of the premultiplied pixel times a / 255, rounded (as pixman does).
uint32_t scaledBy(uint32_t pixel, uint32_t a) {
  // Two channels at once in 16-bit lanes: at most 255 * 255 + 128 = 65153, so neither spills into
  // the other. For 200 times 128 the sum is 25728, and (25728 + 100) >> 8 gives 100.
  uint32_t rb = (pixel & 0x00ff00ff) * a + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  uint32_t ag = ((pixel >> 8) & 0x00ff00ff) * a + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00ff00ff)) & 0xff00ff00;
  return rb | ag;
}

// Puts the premultiplied source pixels over the target's: each channel the source's plus the target's times
// 255 less the source's alpha, over 255, rounded as pixman rounds.
void blendOver(const uint32_t* source, uint32_t* target, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi16(255);
  const __m128i alphas = _mm_set1_epi32(int32_t(0xff000000));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    // Four opaque pixels replace the target's, four transparent ones leave it.
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), alphas));
    if (opaque == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), zero)) == 0xffff) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
    // Each pixel's alpha in the four 16-bit lanes of its channels.
    const __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i low = _mm_unpacklo_epi32(alpha, alpha), high = _mm_unpackhi_epi32(alpha, alpha);
    low = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0), 0);
    high = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0), 0);
    auto scaled = [&](__m128i channels, __m128i a) {
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, _mm_sub_epi16(full, a)), half);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i kept =
        _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero), low), scaled(_mm_unpackhi_epi8(d, zero), high));
    // No byte wraps: a premultiplied channel is at most its alpha, and what is kept of the target
    // at most 255 less that alpha.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_add_epi8(s, kept));
  }
#endif
  for (; i < count; ++i) target[i] = source[i] + scaledBy(target[i], 255 - (source[i] >> 24));
}

}  // namespace

void putDownWithin(const Pending& raster, uint32_t* buffer, int32_t stride, const Clip& clip, Coverers* coverers) {
  const int32_t x = raster.x, y = raster.y;
  const uint32_t alpha = raster.alpha;
  // The buffer's pixels under a run a few runs on (a row or so further down, a page away) are asked for
  // ahead: waiting for them is much of the time.
  constexpr size_t kAhead = 16;
  const std::span<const Raster::Run> runs = raster.runsWithin(clip.top, clip.bottom);
  for (size_t r = 0; r < runs.size(); ++r) {
    if (r + kAhead < runs.size()) {
      const Raster::Run& next = runs[r + kAhead];
      const uint32_t* line = buffer + ptrdiff_t(y + next.y) * stride;
      // Both ends are clamped to the clip's columns, which must number at least one for std::clamp
      // to be defined.
      __builtin_prefetch(line + std::clamp(x + next.x, clip.left, clip.right - 1), 1);
      __builtin_prefetch(line + std::clamp(x + next.x + next.length - 1, clip.left, clip.right - 1), 1);
    }
    const Raster::Run& run = runs[r];
    const int32_t row = y + run.y;
    auto [from, to] = coverers
                          ? coverers->nextShown()
                          : std::pair(std::max(x + run.x, clip.left), std::min(x + run.x + run.length, clip.right));
    if (from >= to) continue;
    // A buffer column less x is the raster's column: with x at -5, a span from column 0 starts at
    // the row's pixel 5.
    const uint32_t* source = raster.pixels + ptrdiff_t(run.y) * raster.width + (from - x);
    uint32_t* target = buffer + ptrdiff_t(row) * stride + from;
    if (alpha == 255) {
      if (run.opaque()) {
        std::copy(source, source + (to - from), target);
      } else {
        blendOver(source, target, to - from);
      }
      continue;
    }
    for (int32_t i = 0; i < to - from; ++i) {
      // The alpha is scaled along with the colours, so the target's share follows from the scaled
      // one: opaque white under 128 becomes 0x80808080 and leaves 127 / 255 of the target.
      const uint32_t s = scaledBy(source[i], alpha);
      target[i] = s + scaledBy(target[i], 255 - (s >> 24));
    }
  }
}

void clearWithin(uint32_t colour, uint32_t* buffer, int32_t stride, const Clip& clip, const Coverers* coverers) {
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    uint32_t* target = buffer + ptrdiff_t(y) * stride;
    if (!coverers) {
      std::fill(target + clip.left, target + clip.right, colour);
      continue;
    }
    // Skipped pixels keep their old contents until the covering rasters are put down, so those
    // must follow. The spans are not popped here.
    coverers->eachOpen(y, [&](int32_t from, int32_t to) { std::fill(target + from, target + to, colour); });
  }
}

}  // namespace player::render
