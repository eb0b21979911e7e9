#pragma once
// Memory taken ahead of its use, its pages found between frames.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace player::render {

// Threads of the lowest priority, run only while a core has nothing else to do, that have the system find the
// pages of memory taken ahead of its use. A page of new memory is found when it is first written, which takes
// the system some microseconds (tens of them on a virtual machine that keeps page tables of its own): a page of
// new art scrolling in at 3840 x 2160 takes some fifty megabytes of tiles in its first second, and a fade's
// backdrop thirty-three at once, and finding their pages within their frames took most of their time. One
// thread for every two cores the game may run on: a backdrop's pages are found side by side in its 2 MB spans.
class Warmer {
 public:
  Warmer();
  ~Warmer();
  Warmer(const Warmer&) = delete;
  Warmer& operator=(const Warmer&) = delete;

  // Whether pages can be found ahead here.
  static bool possible();

  // Has the pages wholly within the range found, after those asked for before. Finding a page changes nothing
  // in it, so it may be found while it is written, or after the memory was given back.
  void add(const void* begin, size_t bytes);

  // Has the pages of memory that nothing uses yet found by writing into them, after those asked for before:
  // the system keeps the game's other threads from taking or giving back memory while it finds pages at
  // another's asking, not while it finds those written. `leave` must be called before the memory is used or
  // given back.
  void write(void* begin, size_t bytes);
  // Returns once no thread writes into the memory from `begin`, nor will.
  void leave(const void* begin);

 private:
  // A span of a range: written into, or found by asking, as its range is.
  struct Span {
    uintptr_t begin;
    size_t bytes;
    uintptr_t written;  // the range's beginning, when written into; else 0
  };
  void run(size_t thread);
  void find(const Span& span);

  std::mutex mutex_;
  std::condition_variable wake_, left_;
  std::deque<Span> spans_;
  std::vector<uintptr_t> writing_;      // for each thread, the range it writes into, if any
  std::atomic<uintptr_t> leaving_ = 0;  // the range to leave
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace player::render
