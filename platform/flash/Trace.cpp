#include "flash/Trace.h"

#include <cstdio>

#include "flash/Runtime.h"

namespace flash {

namespace {

void writeToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> current = writeToStderr;
  return current;
}

// The sink is the run's: one chosen outside any run is where every run starts.
const bool sinkPerRun = Runtime::perRun(nullptr, sink());

}  // namespace

void setTraceSink(std::function<void(std::string_view line)> newSink) {
  sink() = newSink ? std::move(newSink) : writeToStderr;
}

void traceLine(std::string_view line) { sink()(line); }

}  // namespace flash
