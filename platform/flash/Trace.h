#pragma once
// trace(): the runtime's debug output, one line per call.

#include <functional>
#include <string>
#include <string_view>

#include "flash/Value.h"

namespace flash {

// Where trace lines go, process-wide. A null sink restores the default: each line and '\n' to stderr.
void setTraceSink(std::function<void(std::string_view line)> sink);

// Sends one line to the sink.
void traceLine(std::string_view line);

// Joins the arguments' text forms, as Values, with one space and sends the line to the sink.
template <class... A>
void trace(const A&... args) {
  std::string line;
  // A Value argument binds as itself; any other becomes a temporary Value.
  ((line += static_cast<const Value&>(args).toString(), line += ' '), ...);
  if constexpr (sizeof...(A) > 0) line.pop_back();  // the separator after the last
  traceLine(line);
}

}  // namespace flash
