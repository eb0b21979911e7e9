#include "flash/utils/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "flash/Runtime.h"
#include "flash/Trace.h"

namespace flash::utils {

namespace {

// Writes all of the bytes, going on after interruptions and partial writes.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool appendLine(const std::filesystem::path& file, std::string_view line, int* error) noexcept {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  struct stat status {};
  bool whole = ::fstat(fd, &status) == 0;
  const off_t size = whole ? status.st_size : 0;
  std::string text;
  if (whole && size > 0) {
    // A line cut off by an earlier run gets its end, so this one starts on a line of its own.
    char last = '\n';
    if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') text += '\n';
  }
  text.append(line);
  text += '\n';
  errno = 0;
  whole = whole && ::lseek(fd, size, SEEK_SET) == size && writeAll(fd, text);
  // A full disk can leave write() with no errno to give.
  if (!whole && error) *error = errno != 0 ? errno : ENOSPC;
  if (!whole && size >= 0) {
    [[maybe_unused]] const int undone = ::ftruncate(fd, size);  // nothing of a line that did not fit
  }
  ::close(fd);
  return whole;
}

bool appendLogLine(const std::filesystem::path& file, std::string_view line) noexcept {
  int error = 0;
  if (appendLine(file, line, &error)) return true;
  try {
    // The logs of this run that lost a line.
    struct Failing {
      std::set<std::filesystem::path> logs;
    };
    if (Runtime* run = Runtime::currentOrNull(); run && run->extension<Failing>().logs.insert(file).second)
      traceLine("Cannot write the log " + file.filename().string() + ": " + std::strerror(error) +
                "; its lines are lost while it cannot be written");
  } catch (...) {
    // Saying so must not stop the game either.
  }
  return false;
}

}  // namespace flash::utils
