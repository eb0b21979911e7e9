#pragma once
// Keeps what system libraries write to the error stream while they probe for a device (a machine
// without a sound card or a display gets lines of theirs before ours) out of the player's output.
// The player says what went wrong itself, once.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace player {

class QuietErrors {
 public:
  QuietErrors() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietErrors() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_;
};

}  // namespace player
