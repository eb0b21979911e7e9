#pragma once
// Loads a picture (PNG, JPEG or GIF) and shows it as its only child.
//
// The answer always comes on a later tick, in the loads phase, on contentLoaderInfo: "init" then
// "complete" once `content` is a Bitmap of the picture (already added as this loader's child), or
// "ioError" for any failure: an address that may not be read, a missing file, a network failure or
// timeout, an HTTP status of 400 or more, more than 8 MB, or a body that is not a whole PNG, JPEG or GIF
// picture of at most 8191 pixels a side and 16,777,215 pixels in all (decodePicture: every frame of a
// GIF counts, and its logical screen; a GIF has at most 10,000 frames).
//
// Addresses are read as by URLLoader: a relative address names a file in the assets folder, http:
// and https: go to the web client. A loader waiting for its answer is kept alive by it. A picture from
// the web is decoded on the web client's worker (decodePicture), so no frame waits for it; a file of
// the assets is decoded on the main thread as it is read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Picture.h"
#include "flash/display/Stage.h"
#include "flash/net/URLRequest.h"

namespace flash::display {

// The contentLoaderInfo of a Loader: the byte counts and the loaded content.
class ContentLoaderInfo : public LoaderInfo {
  FLASH_CLASS("flash.display.LoaderInfo")

 public:
  ContentLoaderInfo() { setBytes(0, 0); }

  // The loaded picture, or null before "complete" and after unload().
  Ref<DisplayObject> content() const { return content_; }
  const std::string& url() const { return url_; }

 private:
  friend class Loader;
  std::shared_ptr<DisplayObject> content_;
  std::string url_;
};

class Loader : public DisplayObjectContainer {
  FLASH_CLASS("flash.display.Loader")

 public:
  // Unloads what was loaded and starts loading the request's picture; a pending load is dropped.
  // A null request throws the runtime's TypeError 2007.
  void load(const std::shared_ptr<net::URLRequest>& request);
  // Drops the pending load: its answer never comes.
  void close();
  // Removes the loaded picture; the loader then has no content.
  void unload();

  Ref<DisplayObject> content() const { return info_->content(); }
  const std::shared_ptr<ContentLoaderInfo>& contentLoaderInfo() const { return info_; }

 private:
  // What came for a load: the number of bytes and the picture in them, if they hold one.
  struct Arrival {
    uint32_t bytes = 0;
    std::optional<Picture> picture;
  };
  static Arrival arrivalOf(const std::string& bytes);
  // Nothing when the bytes did not come.
  void deliver(uint64_t load, std::optional<Arrival> arrival);
  void fail(const std::string& text, int32_t id);

  std::shared_ptr<ContentLoaderInfo> info_ = create<ContentLoaderInfo>();
  uint64_t latest_ = 0;    // the number of the latest load() or close(); answers of older loads are dropped
  uint64_t transfer_ = 0;  // the web transfer of the pending load, 0 when there is none
};

}  // namespace flash::display
