#include "player/render/Warmer.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace player::render {

namespace {

// The pages wholly within the range.
void find(uintptr_t begin, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (begin + page - 1) / page * page, to = (begin + bytes) / page * page;
  // (Where the system cannot, the pages are found when they are first written, as without it.)
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  static_cast<void>(begin);
  static_cast<void>(bytes);
#endif
}

}  // namespace

Warmer::Warmer() : thread_([this] { run(); }) {}

Warmer::~Warmer() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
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
    ranges_.emplace_back(reinterpret_cast<uintptr_t>(begin), bytes);
  }
  wake_.notify_one();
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
    const auto [begin, bytes] = ranges_.front();
    ranges_.pop_front();
    lock.unlock();
    find(begin, bytes);
    lock.lock();
  }
}

}  // namespace player::render
