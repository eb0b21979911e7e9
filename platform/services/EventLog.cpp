#include "services/EventLog.h"

#include <filesystem>
#include <fstream>

#include "flash/Runtime.h"
#include "flash/net/JsonValue.h"
#include "flash/utils/LogFile.h"

namespace services {

LogLine EventLog::line(std::string_view operation) {
  const flash::Runtime* runtime = flash::Runtime::currentOrNull();
  LogLine line;
  line["time"] = runtime ? runtime->now() : 0.0;
  line["operation"] = operation;
  return line;
}

LogLine EventLog::line(std::string_view operation, std::string_view name, const Properties& properties) {
  LogLine result = line(operation);
  result["name"] = name;
  LogLine& record = result["properties"] = LogLine::object();
  for (const auto& [key, value] : properties) {
    try {
      if (auto json = flash::net::toJson(value)) record[key] = std::move(*json);
    } catch (const flash::net::JsonTooDeep&) {
      // left out, as a value without a JSON form is
    }
  }
  return result;
}

void EventLog::write(const LogLine& line) noexcept {
  try {
    const flash::Runtime* runtime = flash::Runtime::currentOrNull();
    if (!runtime || runtime->dataDir.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(runtime->dataDir, error);
    flash::utils::appendLogLine(runtime->dataDir / fileName_,
                             line.dump(-1, ' ', false, LogLine::error_handler_t::replace));
  } catch (...) {
    // The log is a record for whoever reads it later; losing a line must never stop the game (the
    // first line a log loses is said on the trace).
  }
}

void EventLog::hold(LogLine line) {
  if (held_.size() == kHeldLines) {
    held_.pop_front();
    ++droppedHeld_;
  }
  held_.push_back(std::move(line));
}

void EventLog::release() noexcept {
  if (droppedHeld_ > 0) {
    try {
      LogLine note = line("heldLinesDropped");
      note["count"] = droppedHeld_;
      note["session"] = "started";  // lines are released as the service starts
      write(note);
    } catch (...) {}
  }
  for (const LogLine& held : held_) write(held);
  drop();
}

}  // namespace services
