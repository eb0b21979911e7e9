#pragma once
// Data kept between runs: one small JSON file per shared object under the run's data folder,
// "shared/<path folders>/<name>.json", holding the dynamic properties of `data`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "flash/errors/Error.h"
#include "flash/events/EventDispatcher.h"

namespace flash::net {

class SharedObject : public events::EventDispatcher {
  FLASH_CLASS("flash.net.SharedObject")

 public:
  // The shared object of that name and path, one per run: read from its file when there is one.
  // Throws the runtime's Error 2134 when the name or path could leave the data folder (an empty
  // name, a name with one of  ~%&\;:"',<>?#/  a space or a control character, a path not starting
  // with "/", a ".." component) or when the run keeps no data. The empty path is "/". `secure` is
  // accepted and has no effect.
  static std::shared_ptr<SharedObject> getLocal(std::string_view name, std::string_view localPath = {},
                                                bool secure = false);

  // A plain record: texts, numbers, booleans, null, and arrays and plain records of them are kept;
  // anything else is skipped when flushing.
  std::shared_ptr<Object> data;

  // Writes the data to the file (a temporary file, then renamed over it) and returns "flushed".
  // Throws the runtime's Error 2130 when the file cannot be written. There is no size limit, so
  // minDiskSpace has no effect.
  std::string flush(int32_t minDiskSpace = 0);
  // Empties the data and deletes the file.
  void clear();

  explicit SharedObject(std::filesystem::path file);  // for getLocal

 private:
  std::filesystem::path file_;
};

}  // namespace flash::net
