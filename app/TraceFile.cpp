#include "TraceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vantor {

namespace {

// A running run's data-folder trace is held with a lock for as long as the run goes, so that a second
// run on the same folder takes a name of its own instead of emptying the first one's file.
constexpr int kMostTraces = 100;

std::filesystem::path traceName(const std::filesystem::path& folder, int n) {
  return folder / (n == 1 ? std::string("trace.txt") : "trace." + std::to_string(n) + ".txt");
}

}  // namespace

std::optional<TraceFile> TraceFile::open(const std::filesystem::path& file, std::string& why) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  return TraceFile(fd, file);
}

std::optional<TraceFile> TraceFile::inFolder(const std::filesystem::path& folder, std::string& why) {
  for (int n = 1; n <= kMostTraces; ++n) {
    const std::filesystem::path file = traceName(folder, n);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = std::strerror(errno);
      return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return std::nullopt;
      }
      return TraceFile(fd, file);
    }
    ::close(fd);  // another run's, still going
  }
  why = "the traces of " + std::to_string(kMostTraces) + " running runs are there";
  return std::nullopt;
}

TraceFile::TraceFile(TraceFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

TraceFile& TraceFile::operator=(TraceFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

TraceFile::~TraceFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TraceFile::write(std::string_view line) {
  std::string whole(line);
  whole += '\n';
  for (size_t done = 0; done < whole.size();) {
    const ssize_t n = ::write(fd_, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk: the game goes on without its trace
    done += size_t(n);
  }
}

}  // namespace vantor
