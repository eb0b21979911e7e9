#pragma once
// The back-end client: static operations, with one state per run. Its lines go to backend.jsonl in
// the run's data folder.
//
// The state goes "none" -> "started" at init. Events logged before init are held in memory and
// written, in order and with their original times, just before the init line; afterwards they are
// written at once. The game id and key are never written. Every call returns normally in any state,
// also with no run at all (then it does nothing).

#include <string_view>

#include "services/EventLog.h"

namespace services {

class Flox {
 public:
  static void init(std::string_view gameId, std::string_view gameKey, std::string_view version);
  static void logEvent(std::string_view name, const Properties& properties = {});
  static void logError(std::string_view name, std::string_view message);
};

}  // namespace services
