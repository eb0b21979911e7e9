/*
 * Turns analytics calls into JSON lines and lets the session's state decide what becomes of them.
 * Calls such as logEvent build a line stamped with the current time and pass it to record, which
 * holds, writes or discards it. startSession and stopSession change that state and empty the held
 * lines.
 */
#include "services/Flurry.h"

#include "flash/Runtime.h"

namespace services {

Flurry& Flurry::getInstance() { return flash::Runtime::current().extension<Flurry>(); }

void Flurry::record(LogLine line) {
  switch (session_) {
    case Session::None:
      // Marked when held, so the line still says "none" when release writes it after the start.
      line["session"] = "none";
      log_.hold(std::move(line));
      break;
    case Session::Started:
      line["session"] = "started";
      log_.write(line);
      break;
    case Session::Stopped: break;
  }
}

void Flurry::setAppVersion(std::string_view version) {
  LogLine line = EventLog::line("setAppVersion");
  line["version"] = version;
  record(std::move(line));
}

// The keys themselves stay out of the log.
void Flurry::setIOSAPIKey(std::string_view) { record(EventLog::line("setIOSAPIKey")); }
void Flurry::setAndroidAPIKey(std::string_view) { record(EventLog::line("setAndroidAPIKey")); }

void Flurry::startSession() {
  // Set before record is called, or the startSession line would itself be held.
  session_ = Session::Started;
  log_.release();
  record(EventLog::line("startSession"));
}

void Flurry::stopSession() {
  log_.drop();
  if (session_ == Session::Started) {
    LogLine line = EventLog::line("stopSession");
    // Written directly, as record would mark the line "started".
    line["session"] = "stopped";
    log_.write(line);
  }
  // Set even when no session ran: later lines are then discarded, not held, until startSession.
  session_ = Session::Stopped;
}

void Flurry::setSendEventsOnPause(bool send) {
  LogLine line = EventLog::line("setSendEventsOnPause");
  line["send"] = send;
  record(std::move(line));
}

void Flurry::logEvent(std::string_view name, const Properties& properties) {
  record(EventLog::line("logEvent", name, properties));
}

void Flurry::startTimedEvent(std::string_view name) {
  LogLine line = EventLog::line("startTimedEvent");
  line["name"] = name;
  record(std::move(line));
}

void Flurry::stopTimedEvent(std::string_view name) {
  LogLine line = EventLog::line("stopTimedEvent");
  line["name"] = name;
  record(std::move(line));
}

void Flurry::logError(std::string_view errorId, std::string_view message) {
  LogLine line = EventLog::line("logError");
  line["name"] = errorId;
  line["message"] = message;
  record(std::move(line));
}

}  // namespace services
