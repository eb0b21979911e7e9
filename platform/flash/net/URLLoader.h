#pragma once
// Loads a text. The answer always comes on a later tick, in the loads phase, never inside load():
// "complete" with `data` set, "ioError" when the file cannot be read, "securityError" when the
// address may not be read at all.
//
// A relative address names a file in the run's assets folder and must stay inside it: an absolute
// path, a ".." component, a backslash or a NUL is refused. http: and https: addresses go to the
// web client (Network.h): "ioError" for a failed transfer, a status of 400 or more, or a body over
// 256 KB; a web address that is not absolute with a host, or that holds spaces or control
// characters, and any other scheme, are refused.
//
// A loader waiting for its answer is kept alive by it, so a loader that nobody holds still
// delivers. A new load() replaces the pending one, whose answer is dropped; close() drops it too.
// Either stops the web transfer of the dropped load, giving back its connection.

#include <cstdint>
#include <memory>

#include "flash/Value.h"
#include "flash/events/EventDispatcher.h"
#include "flash/net/URLRequest.h"

namespace flash::net {

class URLLoader : public events::EventDispatcher {
  FLASH_CLASS("flash.net.URLLoader")

 public:
  Value data;  // the loaded text, after "complete"
  uint32_t bytesLoaded = 0, bytesTotal = 0;

  void load(const std::shared_ptr<URLRequest>& request);
  // Forgets an answer not yet delivered.
  void close();

 private:
  void deliver(uint64_t load, const std::string& url);

  uint64_t latest_ = 0;
  uint64_t transfer_ = 0;  // the web transfer of the latest load, while it goes on  // the number of the latest load() or close(); answers of older loads are dropped
};

}  // namespace flash::net
