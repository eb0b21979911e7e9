/*
 * Holds a version number with its build counters. Construction reads the previous record from the
 * embedded resource, advances the counters and stores the new record in a local shared object.
 * Runtime errors in either step are caught, so they do not stop the construction.
 */
#include "com/brimwick/vantor/AutoVersion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/errors/Error.h"
#include "flash/net/SharedObject.h"

namespace com::brimwick::vantor {

namespace {
const bool versionPerRun = flash::Runtime::perRun(&AutoVersion::restoreStatics, AutoVersion::EmbeddedVersion);

// The runtime's substring: both ends clamped to the text, exchanged when the start is after the end.
std::string substring(const std::string& text, int64_t start, int64_t end) {
  const int64_t size = static_cast<int64_t>(text.size());
  start = std::clamp<int64_t>(start, 0, size);
  end = std::clamp<int64_t>(end, 0, size);
  // A missing end tag arrives as -1 and is clamped to 0, so the exchange then yields the text
  // before the start: "abc" with 2 and -1 gives "ab".
  if (start > end) std::swap(start, end);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

int64_t indexOf(const std::string& text, std::string_view what) {
  const size_t at = text.find(what);
  return at == std::string::npos ? -1 : static_cast<int64_t>(at);
}

std::vector<std::string> split(const std::string& text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  size_t from = 0;
  // The delimiter must not be empty, or the search would find it at the same place for ever.
  for (size_t at; (at = text.find(delimiter, from)) != std::string::npos; from = at + delimiter.size())
    pieces.push_back(text.substr(from, at - from));
  // What follows the last delimiter is always added, so an empty text gives one empty piece.
  pieces.push_back(text.substr(from));
  return pieces;
}

// A piece of the record as a number; a missing piece reads as undefined does (0 once converted).
double piece(const std::vector<std::string>& pieces, size_t i) {
  return i < pieces.size() ? flash::stringToNumber(pieces[i]) : NAN;
}

}  // namespace

AutoVersion::Resource AutoVersion::EmbeddedVersion = nullptr;

AutoVersion::AutoVersion(int32_t major_, int32_t minor_, int32_t revision_)
    : major(static_cast<uint32_t>(major_)),
      minor(static_cast<uint32_t>(minor_)),
      revision(static_cast<uint32_t>(revision_)) {
  // The version numbers must be set by now, since readRecord() compares the record with them.
  processEmbeddedVersionFile();
}

void AutoVersion::processEmbeddedVersionFile() {
  try {
    // A null resource is reported as error 1007, which the handler below tells apart from a failed
    // read to choose its message.
    if (!EmbeddedVersion)
      throw flash::errors::TypeError("Error #1007: Instantiation attempted on a non-constructor.", 1007);
    readRecord(EmbeddedVersion());
  } catch (const flash::errors::Error& e) {
    if (e.errorID == 1007)
      flash::trace("Prepping AutoVersion for First Run.. you should uncomment EMBED now.");
    else
      flash::trace("AutoVersion Error in processEmbeddedVersionFile:\n" + e.toString());
  }

  // This step also runs after a caught error above, and then stores the counters as they stand.
  try {
    auto shared = flash::net::SharedObject::getLocal(strSOFile, "/");
    shared->data->setProperty("version", toParserString());
    flash::trace("Writing out:" + shared->data->getProperty("version").toString());
    shared->flush();
  } catch (const flash::errors::Error& e) {
    if (e.errorID == 2134) flash::trace("Server path '/' was invalid.");
  }
}

void AutoVersion::readRecord(const std::string& bytes) {
  std::string text;
  // Drops the bytes 0 to 14, among them zero bytes, tabs and line breaks, before the tags are
  // looked for. The byte must be unsigned: as a negative char, one above 127 would be dropped too.
  for (unsigned char byte : bytes)
    if (byte > 14) text += static_cast<char>(byte);
  const int64_t start = indexOf(text, tagBegin) + static_cast<int64_t>(std::string_view(tagBegin).size());
  text = substring(text, start, indexOf(text, tagClose));

  const std::vector<std::string> pieces = split(text, tagDelim);
  const uint32_t recordMajor = flash::toUint32(piece(pieces, 0));
  const uint32_t recordMinor = flash::toUint32(piece(pieces, 1));
  const uint32_t recordRevision = flash::toUint32(piece(pieces, 2));
  build = static_cast<uint32_t>(flash::toInt32(piece(pieces, 3)));
  totalBuilds = flash::toUint32(piece(pieces, 4));

  // The build number counts within one version, the total across all of them. A record of 1, 2, 0
  // with build 7 and total 40 becomes build 8 and total 41 for version 1.2.0, but build 1 and
  // total 41 for 1.3.0.
  if (recordMajor != major || recordMinor != minor || recordRevision != revision)
    build = 1;
  else
    ++build;
  ++totalBuilds;
}

std::string AutoVersion::toString() const {
  // Version 1, 2, 0 with build 7 reads "1.02 r007"; 1, 0, 3 with build 12 reads "1.0.03 r012".
  std::string text = std::to_string(major) + "." + (minor != 0 ? zeroPad(static_cast<int32_t>(minor), 2) : "0");
  if (revision != 0) text += "." + zeroPad(static_cast<int32_t>(revision), 2);
  if (build != 0) text += " r" + zeroPad(static_cast<int32_t>(build), 3);
  return text;
}

std::string AutoVersion::toParserString() const {
  // The order of the five numbers must match the piece indexes 0 to 4 in readRecord().
  return std::string(tagBegin) + std::to_string(major) + tagDelim + std::to_string(minor) + tagDelim +
         std::to_string(revision) + tagDelim + std::to_string(build) + tagDelim + std::to_string(totalBuilds) +
         tagClose;
}

std::string AutoVersion::zeroPad(int32_t value, int32_t width) {
  // The width is a minimum: 1234 at width 3 stays "1234".
  std::string text = std::to_string(value);
  while (static_cast<int32_t>(text.size()) < width) text.insert(0, "0");
  return text;
}

}  // namespace com::brimwick::vantor
