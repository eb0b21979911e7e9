#include "flash/display/Loader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/net/Network.h"

namespace flash::display {
namespace {

enum class Format { Png, Jpeg, Gif };

struct Size {
  uint32_t width = 0, height = 0;
};

uint32_t bigEndian16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]); }
uint32_t littleEndian16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at + 1])) << 8 | uint8_t(b[at]); }

std::optional<Format> formatOf(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (bytes.starts_with("\xff\xd8\xff")) return Format::Jpeg;
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return Format::Gif;
  return std::nullopt;
}

// The size the picture's header declares, read before decoding so that a small file cannot make the
// decoder allocate a huge picture.
std::optional<Size> pngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  const auto word = [&](size_t at) { return bigEndian16(b, at) << 16 | bigEndian16(b, at + 2); };
  return Size{word(16), word(20)};
}

// The first frame's size (the frame the decoder reads), and the logical screen's.
std::optional<Size> gifSize(std::string_view b) {
  if (b.size() < 13) return std::nullopt;
  Size size{littleEndian16(b, 6), littleEndian16(b, 8)};
  size_t at = 13;
  if (const auto flags = uint8_t(b[10]); flags & 0x80) at += 3u << ((flags & 7) + 1);  // global colour table
  while (at < b.size()) {
    if (b[at] == ',') {  // image descriptor
      if (at + 9 > b.size()) return std::nullopt;
      const Size frame{littleEndian16(b, at + 5), littleEndian16(b, at + 7)};
      return Size{std::max(size.width, frame.width), std::max(size.height, frame.height)};
    }
    if (b[at] != '!') return std::nullopt;
    at += 2;  // extension introducer and label, then its sub-blocks up to an empty one
    while (at < b.size() && b[at] != 0) at += uint8_t(b[at]) + 1u;
    ++at;
  }
  return std::nullopt;
}

// The size in the first start-of-frame segment.
std::optional<Size> jpegSize(std::string_view b) {
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (uint8_t(b[at]) != 0xff) return std::nullopt;
    const uint8_t marker = uint8_t(b[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // segments without a length
      at += 2;
      continue;
    }
    const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (startOfFrame) {
      if (at + 9 > b.size()) return std::nullopt;
      return Size{bigEndian16(b, at + 7), bigEndian16(b, at + 5)};
    }
    const uint32_t length = bigEndian16(b, at + 2);
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

bool fitsABitmap(const Size& size) {
  constexpr uint32_t kMaxSide = 8191, kMaxPixels = 16'777'215;
  return size.width >= 1 && size.height >= 1 && size.width <= kMaxSide && size.height <= kMaxSide &&
         uint64_t(size.width) * size.height <= kMaxPixels;
}

PictureDecoder& decoder() {
  static PictureDecoder installed = nullptr;
  return installed;
}

// The picture as straight-alpha ARGB pixels, or null when the bytes are not a PNG, JPEG or GIF picture
// that fits a bitmap: the size its header declares is checked before the decoder sees it.
std::shared_ptr<BitmapData> decode(std::string_view bytes) {
  const std::optional<Format> format = formatOf(bytes);
  if (!format || !decoder()) return nullptr;
  const std::optional<Size> declared = *format == Format::Png   ? pngSize(bytes)
                                       : *format == Format::Gif ? gifSize(bytes)
                                                                : jpegSize(bytes);
  if (!declared || !fitsABitmap(*declared)) return nullptr;
  auto picture = decoder()(bytes);
  if (!picture || !fitsABitmap(Size{uint32_t(picture->width()), uint32_t(picture->height())})) return nullptr;
  return picture;
}

}  // namespace

void setPictureDecoder(PictureDecoder decode) { decoder() = decode; }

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
  const std::shared_ptr<BitmapData> picture = decode(*bytes);
  if (!picture) return fail("Error #2124: Loaded file is an unknown type. URL: " + info_->url_, 2124);

  auto bitmap = create<Bitmap>(picture);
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
