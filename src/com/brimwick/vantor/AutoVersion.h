#pragma once
// The build counter: reads the application's version record when it ships one, counts the build
// up and keeps the record in the local shared object "AutoVersion". This game ships no record, so
// every start writes version 1.0.0 with build 0.

#include <cstdint>
#include <string>

#include "flash/Object.h"

namespace com::brimwick::vantor {

class AutoVersion : public flash::Object {
  FLASH_CLASS("com.brimwick.vantor.AutoVersion")

 public:
  // The version record resource: its bytes, or null when the application has none.
  using Resource = std::string (*)();
  static Resource EmbeddedVersion;

  AutoVersion(int32_t major, int32_t minor, int32_t revision);

  void processEmbeddedVersionFile();
  std::string toString() const override;
  std::string toParserString() const;
  static std::string zeroPad(int32_t value, int32_t width);

  std::string strSOFile = "AutoVersion";
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
  uint32_t build = 0;
  uint32_t totalBuilds = 0;
  static constexpr const char* tagBegin = "<VER>";
  static constexpr const char* tagClose = "</VER>";
  static constexpr const char* tagDelim = "|";

  static void restoreStatics() { EmbeddedVersion = nullptr; }

 private:
  void readRecord(const std::string& bytes);
};

}  // namespace com::brimwick::vantor
