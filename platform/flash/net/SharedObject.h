#pragma once
// Data kept between runs: one small JSON file per shared object under the run's data folder,
// "shared/<path folders>/<name>.json", holding the dynamic properties of `data`.
//
// A file that holds no readable record (not JSON, not a record, nested deeper than kJsonDepthLimit
// of JsonValue.h, larger than kFileLimit, not a regular file, or unreadable) is said in one trace line and moved aside, so that no save replaces
// it: "owl.json" becomes "owl.json.corrupt", the whole name kept so that the damaged file's origin is
// plain. When an earlier run left an "owl.json.corrupt", the newer one becomes "owl.json.2.corrupt",
// then ".3.corrupt", ...: every damaged file is kept, the higher number the later one. The run starts
// with an empty record, and its first save writes a fresh file. A file that cannot be moved aside
// stays where it is, and that run neither saves over it nor deletes it. A missing file is simply an
// empty record, and nothing is said.
//
// A save writes "NAME.json.tmp" and renames it over "NAME.json"; a kill in between leaves the temporary
// file, which the next run removes (every one under its shared folder) when it first opens a shared
// object: the game does at its start.

#include <cstddef>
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
  // The most a shared object's file may hold. The game's records are a few dozen bytes; a file past
  // this is taken for damage and never read, so that no file can make the start slow or run it out of
  // memory. Only the bytes up to the limit are ever read, and only from a regular file (a pipe, a
  // device or a folder standing there is unreadable).
  static constexpr size_t kFileLimit = 4 * 1024 * 1024;
  static constexpr const char* kFileLimitText = "4 MB";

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
  // Throws the runtime's Error 2130, said on the trace, when the file cannot be written, when the
  // data nests deeper than kJsonDepthLimit or its text is larger than kFileLimit (the file then could
  // not be read back), or when an unreadable file stands there that could not be moved aside. The
  // old file then stays as it was. minDiskSpace has no effect.
  std::string flush(int32_t minDiskSpace = 0);
  // Empties the data and deletes the file (not an unreadable one that could not be moved aside).
  void clear();

  explicit SharedObject(std::filesystem::path file);  // for getLocal

 private:
  void read();  // the data from the file, or an empty record

  std::filesystem::path file_;
  bool keepFile_ = false;  // the file holds what could not be read nor moved aside
};

}  // namespace flash::net
