#include "player/render/Warmer.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace player::render {

Warmer::Warmer() : thread_([this] { run(); }) {}

Warmer::~Warmer() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    leaving_ = writing_;  // (whatever it writes into)
  }
  wake_.notify_one();
  thread_.join();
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
    ranges_.push_back({reinterpret_cast<uintptr_t>(begin), bytes, false});
  }
  wake_.notify_one();
}

void Warmer::write(void* begin, size_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    ranges_.push_back({reinterpret_cast<uintptr_t>(begin), bytes, true});
  }
  wake_.notify_one();
}

void Warmer::leave(const void* begin) {
  const auto at = reinterpret_cast<uintptr_t>(begin);
  std::unique_lock lock(mutex_);
  std::erase_if(ranges_, [at](const Range& r) { return r.written && r.begin == at; });
  if (writing_ != at) return;
  leaving_ = at;
  left_.wait(lock, [this, at] { return writing_ != at; });
  leaving_ = 0;
}

void Warmer::run() {
#if defined(__linux__)
  const sched_param none{};
  sched_setscheduler(0, SCHED_IDLE, &none);  // (this thread only)
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !ranges_.empty(); });
    if (stop_) return;
    const Range range = ranges_.front();
    ranges_.pop_front();
    if (range.written) writing_ = range.begin;
    lock.unlock();
    find(range);
    lock.lock();
    if (range.written) {
      writing_ = 0;
      left_.notify_all();
    }
  }
}

// The pages wholly within the range.
void Warmer::find(const Range& range) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (range.begin + page - 1) / page * page, to = (range.begin + range.bytes) / page * page;
  if (range.written) {
    // A page's first writing finds it (a huge page, where the system gives them, at once); left when asked.
    constexpr uintptr_t kBetweenAsks = uintptr_t(256) << 10;
    for (uintptr_t at = from; at < to && leaving_.load(std::memory_order_relaxed) != range.begin;) {
      for (const uintptr_t end = std::min(to, at + kBetweenAsks); at < end; at += page) {
        *reinterpret_cast<volatile unsigned char*>(at) = 0;
      }
    }
    return;
  }
  // (Where the system cannot, the pages are found when they are first written, as without it.)
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  static_cast<void>(range);
#endif
}

}  // namespace player::render
