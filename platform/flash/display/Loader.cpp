/*
 * Turns a request into one later call of deliver(), which shows the decoded bitmap or reports the
 * failure on info_. The web, asset and refused routes each carry the number load() took from
 * latest_. deliver() compares it first, so an answer overtaken by another load() or close()
 * changes nothing.
 */
#include "flash/display/Loader.h"

#include <any>
#include <utility>

#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/net/Network.h"

namespace flash::display {

Loader::Arrival Loader::arrivalOf(const std::string& bytes) {
  return Arrival{static_cast<uint32_t>(bytes.size()), decodePicture(bytes)};
}

void Loader::load(const std::shared_ptr<net::URLRequest>& request) {
  if (!request) throw errors::TypeError("Error #2007: Parameter request must be non-null.", 2007);
  close();
  unload();
  // Read after close() has raised it: from 4 it becomes 5, and a later close() makes it 6, so
  // answer 5 is dropped.
  const uint64_t load = latest_;
  info_->url_ = request->url;
  // The answer keeps the loader alive until it is delivered.
  switch (net::accessOf(request->url)) {
    case net::Access::Web:
      // Decoded on the worker: only plain pixels come back, the bitmap is made here in deliver().
      transfer_ = net::Network::current().fetch(
          request->url, net::Network::kPictureCap, [](std::string body) { return std::any(arrivalOf(body)); },
          [self = self<Loader>(), load](std::optional<std::any> answer) {
            // Cleared before deliver(), whose listeners may start a new load and store its
            // transfer here.
            self->transfer_ = 0;
            self->deliver(load, answer ? std::optional(std::any_cast<Arrival>(std::move(*answer))) : std::nullopt);
          });
      return;
    case net::Access::AssetFile:
      net::answerLater([self = self<Loader>(), load, file = Runtime::current().assetsDir / request->url] {
        const std::optional<std::string> bytes = net::readFile(file, net::Network::kPictureCap);
        self->deliver(load, bytes ? std::optional(arrivalOf(*bytes)) : std::nullopt);
      });
      return;
    case net::Access::Refused:
      net::answerLater([self = self<Loader>(), load] { self->deliver(load, std::nullopt); });
      return;
  }
}

void Loader::close() {
  // Raised even with no web transfer: asset and refused answers are not cancelled, only
  // outnumbered.
  ++latest_;
  if (transfer_ != 0) net::Network::current().cancel(std::exchange(transfer_, 0));
}

void Loader::unload() {
  // content_ is emptied before the removal, so its listeners already read null. A bitmap that code
  // moved to another parent stays there.
  if (const auto content = std::exchange(info_->content_, nullptr); content && content->parent().get() == this)
    removeChild(content);
  info_->setBytes(0, 0);
}

void Loader::deliver(uint64_t load, std::optional<Arrival> arrival) {
  if (load != latest_) return;  // closed or replaced
  if (!arrival) return fail("Error #2035: URL Not Found. URL: " + info_->url_, 2035);
  // Bytes that came but did not decode end here; bytes that never came took the 2035 branch.
  if (!arrival->picture) return fail("Error #2124: Loaded file is an unknown type. URL: " + info_->url_, 2124);

  // The decoded pixels become the bitmap's as they are: a large picture is not filled first nor copied.
  Picture& picture = *arrival->picture;
  auto bitmap = create<Bitmap>(create<BitmapData>(picture.width, picture.height, std::move(picture.pixels)));
  // Set before addChild(), whose "added" listeners may already read the content and byte counts.
  info_->content_ = bitmap;
  info_->setBytes(arrival->bytes, arrival->bytes);
  addChild(bitmap);
  info_->dispatchEvent(create<events::Event>(events::Event::INIT));
  info_->dispatchEvent(create<events::Event>(events::Event::COMPLETE));
}

void Loader::fail(const std::string& text, int32_t id) {
  info_->dispatchEvent(create<events::IOErrorEvent>(events::IOErrorEvent::IO_ERROR, false, false, text, id));
}

}  // namespace flash::display
