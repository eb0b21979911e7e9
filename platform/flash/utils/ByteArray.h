#pragma once
// A growable buffer of bytes with a read/write position, and the runtime's object serialisation
// (AMF 3) on top of it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Object.h"
#include "flash/Value.h"
#include "flash/errors/Error.h"

namespace flash::utils {

class ByteArray : public Object {
  FLASH_CLASS("flash.utils.ByteArray")

 public:
  uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }
  // Truncates or pads with zeros; the position stays within the new length.
  void setLength(uint32_t n);
  uint32_t position() const { return position_; }
  // May lie beyond the end: reads there fail, writes there pad the gap with zeros.
  void setPosition(uint32_t p) { position_ = p; }
  uint32_t bytesAvailable() const { return position_ < length() ? length() - position_ : 0; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  void writeByte(int32_t value);  // the low eight bits
  int32_t readByte();             // -128..127
  uint32_t readUnsignedByte();    // 0..255

  // The text's bytes as they are (UTF-8), without a length.
  void writeUTFBytes(std::string_view text);
  // The next `length` bytes as UTF-8 text. Every byte that does not belong to a well-formed UTF-8
  // sequence (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF)
  // reads as U+FFFD; zero bytes are kept.
  std::string readUTFBytes(uint32_t length);

  // Writes the value in AMF 3. A plain record is an anonymous dynamic object; an instance of any
  // other class is a dynamic object whose traits carry the class's qualified name ("a.b.C") and
  // its declared writable fields (see DescribeType.h), followed by its dynamic properties.
  // A value met twice is written once and referenced after, so shared values and cycles survive.
  void writeObject(const Value& value);
  // Reads one AMF 3 value. An object whose class name is registered (flash::display::ClassRegistry) comes
  // back as an instance of that class; any other object as a plain record with every member as a
  // dynamic property. Truncated or malformed data throws EOFError 2030.
  Value readObject();

 private:
  friend class Amf3Writer;
  friend class Amf3Reader;

  void write(const uint8_t* data, size_t n);
  // The next n bytes, moving the position past them; EOFError when fewer remain.
  const uint8_t* read(size_t n);

  std::vector<uint8_t> bytes_;
  uint32_t position_ = 0;
};

}  // namespace flash::utils
