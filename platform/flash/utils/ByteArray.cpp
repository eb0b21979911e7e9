/*
 * Moves bytes in and out of a growable buffer and builds AMF 3 encoding and decoding on top of it.
 * A single writeObject or readObject call makes its own writer or reader, so the reference tables
 * last for one top-level value. Both sides recurse through value() and reach the buffer through
 * the private write() and read(), which advance its position. Decoding depends on the reader
 * numbering strings, objects and traits exactly as the writer did, so a change to when one side
 * adds to a table needs the same change on the other.
 */
#include "flash/utils/ByteArray.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "flash/Array.h"
#include "flash/XML.h"
#include "flash/display/Classes.h"
#include "flash/utils/DescribeType.h"
#include "flash/utils/Utils.h"

namespace flash::utils {

namespace {

enum Marker : uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInteger = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kArray = 0x09,
  kObject = 0x0A,
  kXml = 0x0B,
  kByteArray = 0x0C,
};

// Whole numbers in the 29-bit signed range travel as integers; everything else (-0 included) as doubles.
constexpr double kIntegerMin = -268435456.0;  // -2^28
constexpr double kIntegerMax = 268435455.0;   // 2^28 - 1

// Object traits: not a reference, inline, dynamic; the sealed member count sits above these bits.
constexpr uint32_t kInlineDynamicTraits = 0x0B;

// The serialised name of an object's class: empty for a plain record.
std::string aliasOf(const Object& object) {
  const std::string_view name = object.className();
  return name == Object::qualifiedName ? std::string() : std::string(name);
}

}  // namespace

// One writeObject call: its string, object and traits reference tables.
class Amf3Writer {
 public:
  explicit Amf3Writer(ByteArray& out) : out_(out) {}

  void value(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Undefined: return byte(kUndefined);
      case Value::Kind::Null: return byte(kNull);
      case Value::Kind::Boolean: return byte(v.boolean() ? kTrue : kFalse);
      case Value::Kind::Number: return number(v.number());
      case Value::Kind::String: byte(kString); return string(v.string());
      case Value::Kind::Object: return object(*v.object());
    }
  }

 private:
  void byte(uint8_t b) { out_.write(&b, 1); }

  // A 29-bit unsigned integer in one to four bytes: seven bits a byte, high bit set while more follow;
  // a fourth byte carries eight bits.
  void u29(uint32_t n) {
    // Expects n below 2^29. The last byte takes eight bits, so the shifts are 22, 15 and 8:
    // 0x200000 goes out as 80 C0 80 00.
    if (n >= 0x200000) {
      byte(static_cast<uint8_t>(0x80 | (n >> 22)));
      byte(static_cast<uint8_t>(0x80 | ((n >> 15) & 0x7F)));
      byte(static_cast<uint8_t>(0x80 | ((n >> 8) & 0x7F)));
      byte(static_cast<uint8_t>(n & 0xFF));
      return;
    }
    // From 0x4000 on both tests hold and three bytes go out: 16384 becomes 81 80 00, while 300
    // takes only the second test and becomes 82 2C.
    if (n >= 0x4000) byte(static_cast<uint8_t>(0x80 | (n >> 14)));
    if (n >= 0x80) byte(static_cast<uint8_t>(0x80 | ((n >> 7) & 0x7F)));
    byte(static_cast<uint8_t>(n & 0x7F));
  }

  void number(double d) {
    // NaN fails the comparisons and so goes out as a double; -0 is kept out because the integer
    // form would lose its sign.
    if (d >= kIntegerMin && d <= kIntegerMax && d == std::trunc(d) && !(d == 0 && std::signbit(d))) {
      byte(kInteger);
      // The mask keeps the low 29 bits of the two's complement form: -1 becomes 0x1FFFFFFF, four
      // FF bytes, and the reader extends the sign again.
      return u29(static_cast<uint32_t>(static_cast<int32_t>(d)) & 0x1FFFFFFF);
    }
    byte(kDouble);
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    // Highest byte first, whatever the machine's own byte order.
    for (int shift = 56; shift >= 0; shift -= 8) byte(static_cast<uint8_t>(bits >> shift));
  }

  // A text by reference when it was written before; the empty text is never referenced.
  void string(const std::string& s) {
    if (s.empty()) return u29(1);
    // The table's size before the insertion is the new text's number, so numbering starts at 0. A
    // low bit of 0 marks a reference and 1 an inline length: text number 3 is sent as 6, a new
    // five-byte text as 11.
    const auto [it, added] = strings_.try_emplace(s, static_cast<uint32_t>(strings_.size()));
    if (!added) return u29(it->second << 1);
    u29(static_cast<uint32_t>(s.size()) << 1 | 1);
    out_.write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }

  // Writes a reference and returns true when the object was written before; else numbers it.
  bool reference(const Object& o) {
    // Keyed by address, so two equal but separate objects are both written out. The number is
    // given before the contents are written, which is what ends a cycle: an object met inside
    // itself is already in the table.
    const auto [it, added] = objects_.try_emplace(&o, static_cast<uint32_t>(objects_.size()));
    if (!added) u29(it->second << 1);
    return !added;
  }

  // These bytes stay out of the strings table, and the reader takes them without adding to its
  // own.
  void bytes(std::string_view data) {
    u29(static_cast<uint32_t>(data.size()) << 1 | 1);
    out_.write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }

  void object(const Object& o) {
    // The marker goes out even before a reference, because the reader picks its branch by the
    // marker and only then looks at the header.
    if (const auto* array = dynamic_cast<const Array*>(&o)) {
      byte(kArray);
      if (reference(o)) return;
      u29(array->length() << 1 | 1);
      // Named members come before the elements, and Amf3Reader::array() reads them in that order.
      dynamicMembers(o);
      for (const Value& element : array->elements()) value(element);
    } else if (const auto* xml = dynamic_cast<const XML*>(&o)) {
      byte(kXml);
      if (reference(o)) return;
      bytes(xml->toXMLString());
    } else if (const auto* data = dynamic_cast<const ByteArray*>(&o)) {
      byte(kByteArray);
      if (reference(o)) return;
      bytes({reinterpret_cast<const char*>(data->bytes().data()), data->bytes().size()});
    } else {
      byte(kObject);
      if (reference(o)) return;
      record(o);
    }
  }

  void record(const Object& o) {
    const std::string alias = aliasOf(o);
    std::vector<const FieldInfo*> sealed;
    // Constants and fields without read-write access are left out, since the reader assigns each
    // sealed member back.
    for (const FieldInfo* field : fieldsOf(o.className()))
      if (field->writable()) sealed.push_back(field);

    // The class name is enough as a key because the sealed list is derived from the class name
    // alone. Plain records share one entry and differ only in their dynamic members.
    const auto [it, added] = traits_.try_emplace(alias, static_cast<uint32_t>(traits_.size()));
    if (added) {
      // Three sealed fields give 3 << 4 | 0x0B, that is 0x3B.
      u29(static_cast<uint32_t>(sealed.size()) << 4 | kInlineDynamicTraits);
      string(alias);
      for (const FieldInfo* field : sealed) string(field->name);
    } else {
      // Low bits 01 mean a new object with known traits: entry 2 is sent as 9.
      u29(it->second << 2 | 1);
    }
    // The values carry no names, so they must follow the order in which the names were listed in
    // the traits.
    for (const FieldInfo* field : sealed) value(field->get ? field->get(o) : o.getProperty(field->name));
    dynamicMembers(o);
  }

  // Name and value pairs, closed by the empty name (so a property named by the empty text is left out).
  void dynamicMembers(const Object& o) {
    for (const std::string& name : o.propertyNames()) {
      if (name.empty()) continue;
      string(name);
      value(o.getProperty(name));
    }
    u29(1);
  }

  ByteArray& out_;
  std::unordered_map<std::string, uint32_t> strings_;
  std::unordered_map<const Object*, uint32_t> objects_;
  std::unordered_map<std::string, uint32_t> traits_;
};

// One readObject call: the same three tables, filled in the order the writer filled them.
class Amf3Reader {
 public:
  explicit Amf3Reader(ByteArray& in) : in_(in) {}

  Value value() {
    switch (byte()) {
      case kUndefined: return undefined;
      case kNull: return null;
      case kFalse: return false;
      case kTrue: return true;
      case kInteger: {
        const uint32_t n = u29();
        // Bit 28 is the sign bit of a 29-bit number; setting the three bits above it gives the
        // 32-bit value: 0x10000000 becomes 0xF0000000, or -268435456.
        return static_cast<int32_t>(n & 0x10000000 ? n | 0xE0000000 : n);
      }
      case kDouble: {
        uint64_t bits = 0;
        // All eight bytes are claimed at once, so a cut double throws before any of it is used.
        for (const uint8_t *p = in_.read(8), *end = p + 8; p != end; ++p) bits = bits << 8 | *p;
        return std::bit_cast<double>(bits);
      }
      case kString: return string();
      case kArray: return array();
      case kObject: return record();
      case kXml: {
        const uint32_t header = u29();
        if (!(header & 1)) return objectAt(header >> 1);
        const Value xml = XML::parse(text(header >> 1));
        // Numbering after the parse is early enough, as the text between holds no other AMF value
        // that could take a number.
        objects_.push_back(xml);
        return xml;
      }
      case kByteArray: {
        const uint32_t header = u29();
        if (!(header & 1)) return objectAt(header >> 1);
        auto data = create<ByteArray>();
        const uint32_t n = header >> 1;
        data->write(in_.read(n), n);
        // Writing left the position at the end; the caller gets the array ready to read from its
        // start.
        data->setPosition(0);
        objects_.push_back(data);
        return data;
      }
      default: throw errors::endOfFile();
    }
  }

 private:
  struct Traits {
    std::string alias;
    bool dynamic;
    std::vector<std::string> sealed;
  };

  uint8_t byte() { return *in_.read(1); }

  uint32_t u29() {
    uint32_t n = 0;
    for (int i = 0; i < 3; ++i) {
      const uint8_t b = byte();
      n = n << 7 | (b & 0x7F);
      if (!(b & 0x80)) return n;
    }
    // After three bytes with the high bit set, the fourth counts whole: 21 bits plus 8 make 29.
    return n << 8 | byte();
  }

  std::string text(uint32_t n) { return {reinterpret_cast<const char*>(in_.read(n)), n}; }

  std::string string() {
    const uint32_t header = u29();
    if (!(header & 1)) return at(strings_, header >> 1);
    // The empty text takes no number, as in the writer; adding it here would shift every later
    // string reference.
    if (header == 1) return {};
    return strings_.emplace_back(text(header >> 1));
  }

  Value objectAt(uint32_t index) { return at(objects_, index); }

  template <class Table>
  static const typename Table::value_type& at(const Table& table, uint32_t index) {
    // A reference to an entry not yet read counts as malformed data.
    if (index >= table.size()) throw errors::endOfFile();
    return table[index];
  }

  Value array() {
    const uint32_t header = u29();
    if (!(header & 1)) return objectAt(header >> 1);
    auto array = create<Array>();
    // Numbered before its contents are read, so that a member can refer back to the array that
    // holds it.
    objects_.push_back(array);
    for (std::string name = string(); !name.empty(); name = string()) array->setProperty(name, value());
    for (uint32_t i = header >> 1; i > 0; --i) array->elements().push_back(value());
    return array;
  }

  Value record() {
    const uint32_t header = u29();
    if (!(header & 1)) return objectAt(header >> 1);
    // Bit 1 of the header says that the traits follow inline; otherwise the bits above it are the
    // number of an earlier entry.
    const Traits& traits = header & 2 ? readTraits(header) : at(traits_, header >> 2);

    std::shared_ptr<Object> object;
    // The registry is asked first because getDefinitionByName throws for a name it cannot find,
    // while an unregistered class must still load as a plain object.
    if (!traits.alias.empty() && flash::display::ClassRegistry::instance().find(traits.alias))
      object = getDefinitionByName(traits.alias).create();
    else
      object = create<Object>();
    // Must come before the members are read, both for cycles and because nested objects take the
    // numbers after this one.
    objects_.push_back(object);
    for (const std::string& name : traits.sealed) writeField(*object, name, value());
    if (traits.dynamic)
      for (std::string name = string(); !name.empty(); name = string()) object->setProperty(name, value());
    return object;
  }

  const Traits& readTraits(uint32_t header) {
    if (header & 4) throw errors::endOfFile();  // externalizable objects: no class here reads its own data
    // A braced list is evaluated left to right, so the class name is read before the member names
    // below.
    Traits traits{string(), (header & 8) != 0, {}};
    for (uint32_t i = header >> 4; i > 0; --i) traits.sealed.push_back(string());
    return traits_.emplace_back(std::move(traits));
  }

  ByteArray& in_;
  std::vector<std::string> strings_;
  std::vector<Value> objects_;
  std::deque<Traits> traits_;  // a deque: members read while a traits entry is in use add more
};

void ByteArray::setLength(uint32_t n) {
  bytes_.resize(n);
  if (position_ > n) position_ = n;
}

void ByteArray::write(const uint8_t* data, size_t n) {
  // Writing inside the buffer overwrites and grows it only by the overhang: with 10 bytes,
  // position 8 and n of 4, the length becomes 12. A position beyond the end leaves a gap that
  // resize fills with zeros.
  const size_t end = size_t{position_} + n;
  if (end > bytes_.size()) bytes_.resize(end);
  if (n) std::memcpy(bytes_.data() + position_, data, n);
  position_ = static_cast<uint32_t>(end);
}

const uint8_t* ByteArray::read(size_t n) {
  // Checked before the position moves, so a failed read leaves it where it was. The returned
  // pointer points into the buffer and holds only until the buffer is resized.
  if (n > bytesAvailable()) throw errors::endOfFile();
  const uint8_t* data = bytes_.data() + position_;
  position_ += static_cast<uint32_t>(n);
  return data;
}

void ByteArray::writeByte(int32_t value) {
  const auto b = static_cast<uint8_t>(value);
  write(&b, 1);
}

int32_t ByteArray::readByte() { return static_cast<int8_t>(*read(1)); }

uint32_t ByteArray::readUnsignedByte() { return *read(1); }

void ByteArray::writeUTFBytes(std::string_view text) {
  write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string ByteArray::readUTFBytes(uint32_t length) {
  const uint8_t* p = read(length);
  std::string text;
  text.reserve(length);
  for (uint32_t i = 0; i < length;) {
    const uint8_t lead = p[i];
    // `least` is the smallest code point that needs a sequence of this size; a lower result means
    // an overlong form.
    uint32_t size = 0, code = 0, least = 0;
    if (lead < 0x80)
      size = 1, code = lead;
    else if ((lead & 0xE0) == 0xC0)
      size = 2, code = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
      size = 3, code = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
      size = 4, code = lead & 0x07, least = 0x10000;
    // A size of 0 means that the byte cannot start a sequence. The length test comes first so that
    // the loop never looks past the bytes read.
    bool wellFormed = size > 0 && size <= length - i;
    for (uint32_t k = 1; wellFormed && k < size; ++k) {
      wellFormed = (p[i + k] & 0xC0) == 0x80;
      code = code << 6 | (p[i + k] & 0x3F);
    }
    // C0 80 decodes to 0, below the least of 0x80, so both of its bytes end up replaced.
    wellFormed = wellFormed && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (wellFormed) {
      text.append(reinterpret_cast<const char*>(p + i), size);
      i += size;
    } else {
      text += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a broken lead survives: C3 41
      // reads as U+FFFD and then "A".
      ++i;
    }
  }
  return text;
}

void ByteArray::writeObject(const Value& value) { Amf3Writer(*this).value(value); }

Value ByteArray::readObject() { return Amf3Reader(*this).value(); }

}  // namespace flash::utils
