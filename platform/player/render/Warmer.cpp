/*
 * Keeps a queue of memory spans and has background threads make the system supply their pages
 * before the game needs them. add and write queue spans under mutex_; each thread, in run, takes
 * the front one and hands it to find with the lock released. Spans from write carry their range's
 * beginning, by which leave drops those still queued and waits for those being written; spans from
 * add carry 0, and leave passes them by.
 */
#include "player/render/Warmer.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "player/render/Bands.h"

namespace player::render {

namespace {

constexpr uintptr_t kSpan = uintptr_t(2) << 20;  // a huge page's

}  // namespace

Warmer::Warmer() {
  const auto count = size_t(std::max(1, Bands::count() / 2));
  // Sized before the first thread starts, as each thread writes its own slot by index.
  writing_.assign(count, 0);
  for (size_t i = 0; i < count; ++i) threads_.emplace_back([this, i] { run(i); });
}

Warmer::~Warmer() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool Warmer::possible() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  return true;
#else
  return false;
#endif
}

void Warmer::add(const void* begin, size_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    spans_.push_back({reinterpret_cast<uintptr_t>(begin), bytes, 0});
  }
  wake_.notify_one();
}

void Warmer::write(void* begin, size_t bytes) {
  const auto from = reinterpret_cast<uintptr_t>(begin), to = from + bytes;
  {
    const std::lock_guard lock(mutex_);
    for (uintptr_t at = from; at < to;) {
      // Cuts at 2 MB boundaries, so several threads can share a range: 3 MB to 7 MB becomes 3 to
      // 4, 4 to 6 and 6 to 7.
      const uintptr_t end = std::min(to, (at / kSpan + 1) * kSpan);
      spans_.push_back({at, end - at, from});
      at = end;
    }
  }
  wake_.notify_all();
}

void Warmer::leave(const void* begin) {
  const auto range = reinterpret_cast<uintptr_t>(begin);
  std::unique_lock lock(mutex_);
  std::erase_if(spans_, [range](const Span& s) { return s.written == range; });
  if (std::ranges::find(writing_, range) == writing_.end()) return;
  leaving_ = range;
  left_.wait(lock, [this, range] { return std::ranges::find(writing_, range) == writing_.end(); });
  leaving_ = 0;
}

void Warmer::run(size_t thread) {
#if defined(__linux__)
  const sched_param none{};
  sched_setscheduler(0, SCHED_IDLE, &none);  // (this thread only)
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !spans_.empty(); });
    // Stopping comes before queued spans, which are then left undone.
    if (stop_) return;
    const Span span = spans_.front();
    spans_.pop_front();
    // Noted under the same lock as the pop, so leave sees a span either in the queue or here, with
    // no gap between.
    writing_[thread] = span.written;
    lock.unlock();
    find(span);
    lock.lock();
    if (span.written) {
      writing_[thread] = 0;
      left_.notify_all();
    }
  }
}

// The pages wholly within the span.
void Warmer::find(const Span& span) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Start rounds up and end down: with 4096-byte pages, 5000 to 13000 becomes 8192 to 12288. A
  // span holding no whole page leaves nothing to do.
  const uintptr_t from = (span.begin + page - 1) / page * page, to = (span.begin + span.bytes) / page * page;
  if (span.written) {
    // A page's first writing finds it (a huge page, where the system gives them, at once); left when asked.
    constexpr uintptr_t kBetweenAsks = uintptr_t(256) << 10;
    for (uintptr_t at = from; at < to && leaving_.load(std::memory_order_relaxed) != span.written;) {
      for (const uintptr_t end = std::min(to, at + kBetweenAsks); at < end; at += page) {
        *reinterpret_cast<volatile unsigned char*>(at) = 0;
      }
    }
    return;
  }
  // (Where the system cannot, the pages are found when they are first written, as without it.)
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  static_cast<void>(span);
#endif
}

}  // namespace player::render
