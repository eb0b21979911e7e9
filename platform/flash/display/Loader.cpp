#include "flash/display/Loader.h"

#include <utility>

#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/net/Network.h"

namespace flash::display {

void Loader::load(const std::shared_ptr<net::URLRequest>& request) {
  if (!request) throw errors::TypeError("Error #2007: Parameter request must be non-null.", 2007);
  close();
  unload();
  const uint64_t load = latest_;
  info_->url_ = request->url;
  // The answer keeps the loader alive until it is delivered.
  switch (net::accessOf(request->url)) {
    case net::Access::Web:
      transfer_ = net::Network::current().fetch(request->url, net::Network::kPictureCap,
                                                [self = self<Loader>(), load](std::optional<std::string> bytes) {
                                                  self->transfer_ = 0;
                                                  self->deliver(load, std::move(bytes));
                                                });
      return;
    case net::Access::AssetFile:
      net::answerLater([self = self<Loader>(), load, file = Runtime::current().assetsDir / request->url] {
        self->deliver(load, net::readFile(file, net::Network::kPictureCap));
      });
      return;
    case net::Access::Refused:
      net::answerLater([self = self<Loader>(), load] { self->deliver(load, std::nullopt); });
      return;
  }
}

void Loader::close() {
  ++latest_;
  if (transfer_ != 0) net::Network::current().cancel(std::exchange(transfer_, 0));
}

void Loader::unload() {
  if (const auto content = std::exchange(info_->content_, nullptr); content && content->parent().get() == this)
    removeChild(content);
  info_->setBytes(0, 0);
}

void Loader::deliver(uint64_t load, std::optional<std::string> bytes) {
  if (load != latest_) return;  // closed or replaced
  if (!bytes) return fail("Error #2035: URL Not Found. URL: " + info_->url_, 2035);
  std::optional<Picture> decoded = decodePicture(*bytes);
  if (!decoded) return fail("Error #2124: Loaded file is an unknown type. URL: " + info_->url_, 2124);

  Picture& picture = *decoded;
  auto data = create<BitmapData>(picture.width, picture.height, true, 0);
  data->pixels() = std::move(picture.pixels);
  auto bitmap = create<Bitmap>(data);
  info_->content_ = bitmap;
  const auto size = static_cast<uint32_t>(bytes->size());
  info_->setBytes(size, size);
  addChild(bitmap);
  info_->dispatchEvent(create<events::Event>(events::Event::INIT));
  info_->dispatchEvent(create<events::Event>(events::Event::COMPLETE));
}

void Loader::fail(const std::string& text, int32_t id) {
  info_->dispatchEvent(create<events::IOErrorEvent>(events::IOErrorEvent::IO_ERROR, false, false, text, id));
}

}  // namespace flash::display
