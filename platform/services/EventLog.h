#pragma once
// The log the services write: one JSON object a line, appended to a file in the run's data folder.
// A line is {"time": <the run's clock, ms>, "operation": ..., then the operation's own fields, then
// "session": <the service's state>}. Lines can be held back until the service starts, then written
// in order with their original times, or dropped. At most kHeldLines are held: past that the oldest
// go, and the release writes first one line that says how many went
// ({"time", "operation": "heldLinesDropped", "count"}).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flash/Value.h"

namespace services {

using Properties = std::vector<std::pair<std::string, flash::Value>>;
using LogLine = nlohmann::ordered_json;

class EventLog {
 public:
  explicit EventLog(std::string fileName) : fileName_(std::move(fileName)) {}

  // A line for the operation, stamped with the run's current time.
  static LogLine line(std::string_view operation);
  // The same with the event's name and its properties (their JSON forms; a value with none is
  // left out).
  static LogLine line(std::string_view operation, std::string_view name, const Properties& properties);

  // Appends the line to the file. Nothing escapes: without a run or a data folder, or when the file
  // cannot be written, the line is lost; the first line the file loses in a run is said on the trace.
  void write(const LogLine& line) noexcept;
  static constexpr size_t kHeldLines = 1000;
  // Keeps the line until release() writes it or drop() forgets it.
  void hold(LogLine line);
  void release() noexcept;
  void drop() {
    held_.clear();
    droppedHeld_ = 0;
  }

 private:
  std::string fileName_;
  std::deque<LogLine> held_;
  uint64_t droppedHeld_ = 0;  // held lines let go to keep within kHeldLines
};

}  // namespace services
