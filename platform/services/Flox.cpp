#include "services/Flox.h"

#include "flash/Runtime.h"

namespace services {
namespace {

// The client's state in this run.
struct FloxState {
  bool started = false;
  EventLog log{"backend.jsonl"};

  void record(LogLine line) {
    line["session"] = started ? "started" : "none";
    if (started)
      log.write(line);
    else
      log.hold(std::move(line));
  }
};

// The state of the current run; none without a run.
FloxState* state() {
  flash::Runtime* runtime = flash::Runtime::currentOrNull();
  return runtime ? &runtime->extension<FloxState>() : nullptr;
}

}  // namespace

// The game id and key stay out of the log.
void Flox::init(std::string_view, std::string_view, std::string_view version) {
  FloxState* flox = state();
  if (!flox) return;
  flox->started = true;
  flox->log.release();
  LogLine line = EventLog::line("init");
  line["version"] = version;
  flox->record(std::move(line));
}

void Flox::logEvent(std::string_view name, const Properties& properties) {
  if (FloxState* flox = state()) flox->record(EventLog::line("logEvent", name, properties));
}

void Flox::logError(std::string_view name, std::string_view message) {
  FloxState* flox = state();
  if (!flox) return;
  LogLine line = EventLog::line("logError");
  line["name"] = name;
  line["message"] = message;
  flox->record(std::move(line));
}

}  // namespace services
