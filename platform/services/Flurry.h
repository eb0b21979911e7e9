#pragma once
// The analytics facade, one per run. Its lines go to analytics.jsonl in the run's data folder.
//
// The session goes "none" -> "started" -> "stopped". Every call except startSession and
// stopSession is a line: held in memory before the session starts and written, in order and with
// its original time, just before the startSession line; written at once while the session runs;
// dropped once it has stopped. startSession again starts a new session. stopSession writes its line
// when a session runs and drops whatever is held. The API keys are never written: their lines
// only say that a key was set. Every call returns normally in any state.

#include <string>
#include <string_view>

#include "services/EventLog.h"

namespace services {

class Flurry {
 public:
  // Runtime::current().extension<Flurry>()
  static Flurry& getInstance();

  void setAppVersion(std::string_view version);
  void setIOSAPIKey(std::string_view key);
  void setAndroidAPIKey(std::string_view key);
  void startSession();
  void stopSession();
  void setSendEventsOnPause(bool send);
  void logEvent(std::string_view name, const Properties& properties = {});
  void startTimedEvent(std::string_view name);
  void stopTimedEvent(std::string_view name);
  void logError(std::string_view errorId, std::string_view message);

 private:
  enum class Session { None, Started, Stopped };
  void record(LogLine line);

  Session session_ = Session::None;
  EventLog log_{"analytics.jsonl"};
};

}  // namespace services
