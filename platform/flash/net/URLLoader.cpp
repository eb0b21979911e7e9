/*
 * Turns an address into one later event on the loader: the loaded text, a stream error or a
 * security error. load() sorts the address with accessOf(): web addresses go to the Network
 * client, while files and refused addresses wait in answerLater() and are settled by deliver().
 * Each load carries the value latest_ had when it began, and an answer whose number no longer
 * matches is dropped.
 */
#include "flash/net/URLLoader.h"

#include <optional>
#include <string_view>
#include <utility>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/net/Network.h"

namespace flash::net {

void URLLoader::load(const std::shared_ptr<URLRequest>& request) {
  if (!request) throw errors::TypeError("Error #2007: Parameter request must be non-null.", 2007);
  // Must come before latest_ is read: close() raises the number, so if a first load holds 1, a
  // second holds 2 and the answer for 1 is ignored.
  close();
  const uint64_t load = latest_;
  // The answer keeps the loader alive until it is delivered.
  if (accessOf(request->url) == Access::Web) {
    transfer_ = Network::current().fetch(
        request->url, Network::kDocumentCap,
        [self = self<URLLoader>(), load, url = request->url](std::optional<std::string> body) {
          // Cleared before any event goes out, so that a listener calling load() or close()
          // doesn't cancel a transfer that has already ended.
          self->transfer_ = 0;
          if (load != self->latest_) return;  // replaced or closed
          // The address is still a web one, so deliver() falls through its switch to the stream
          // error.
          if (!body) return self->deliver(load, url);
          self->bytesLoaded = self->bytesTotal = static_cast<uint32_t>(body->size());
          self->data = std::move(*body);
          self->dispatchEvent(create<events::Event>(events::Event::COMPLETE));
        });
    return;
  }
  answerLater([self = self<URLLoader>(), load, url = request->url] { self->deliver(load, url); });
}

void URLLoader::close() {
  ++latest_;
  // Zero means no transfer is going on; file loads have no id to cancel and are dropped by their
  // number alone.
  if (transfer_ != 0) Network::current().cancel(std::exchange(transfer_, 0));
}

// The answer for a file or a refused address, and the stream error of a failed transfer.
void URLLoader::deliver(uint64_t load, const std::string& url) {
  if (load != latest_) return;  // replaced or closed
  using namespace events;
  switch (accessOf(url)) {
    case Access::Refused:
      dispatchEvent(create<SecurityErrorEvent>(SecurityErrorEvent::SECURITY_ERROR, false, false,
                                               "Error #2048: Security sandbox violation: " + url, 2048));
      return;
    case Access::Web: break;
    case Access::AssetFile:
      if (auto text = readFile(Runtime::current().assetsDir / url)) {
        bytesLoaded = bytesTotal = static_cast<uint32_t>(text->size());
        data = std::move(*text);
        dispatchEvent(create<Event>(Event::COMPLETE));
        return;
      }
      break;
  }
  dispatchEvent(
      create<IOErrorEvent>(IOErrorEvent::IO_ERROR, false, false, "Error #2032: Stream Error. URL: " + url, 2032));
}

}  // namespace flash::net
