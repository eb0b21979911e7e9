#pragma once
// Memory taken ahead of its use, its pages found between frames.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace player::render {

// A thread of the lowest priority, run only while a core has nothing else to do, that has the system find the
// pages of memory taken ahead of its use. A page of new memory is found when it is first written, which takes
// the system some microseconds (tens of them on a virtual machine that keeps page tables of its own): a page of
// new art scrolling in at 3840 x 2160 takes some fifty megabytes of tiles in its first second, and a fade's
// backdrop thirty-three at once, and finding their pages within their frames took most of their time. Finding a
// page changes nothing in it, so it may be found while it is written, or after the memory was given back.
class Warmer {
 public:
  Warmer();
  ~Warmer();
  Warmer(const Warmer&) = delete;
  Warmer& operator=(const Warmer&) = delete;

  // Whether pages can be found ahead here.
  static bool possible();

  // Has the pages wholly within the range found, after those asked for before.
  void add(const void* begin, size_t bytes);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<uintptr_t, size_t>> ranges_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace player::render
