#pragma once
// The file the game's trace goes to: a line a write, each line whole when the run ends at any point.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class TraceFile {
 public:
  // The file --trace names, made or emptied. Nothing, with the reason in `why`, when it cannot be.
  static std::optional<TraceFile> open(const std::filesystem::path& file, std::string& why);
  // The data folder's trace: trace.txt, emptied, unless a run that is still going holds it; then
  // trace.2.txt, trace.3.txt and so on, the first no running run holds. Nothing, with the reason
  // in `why`, when none can be made.
  static std::optional<TraceFile> inFolder(const std::filesystem::path& folder, std::string& why);

  TraceFile(TraceFile&& other) noexcept;
  TraceFile& operator=(TraceFile&& other) noexcept;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile();

  // Adds the line and its end.
  void write(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  TraceFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace vantor
