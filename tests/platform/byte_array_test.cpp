/*
 * Checks ByteArray from two sides: the bytes that object serialisation writes and accepts, and
 * direct access to single bytes and UTF-8 text. Exact byte lists pin the written form, while round
 * trips check what such lists show poorly, such as object identity, class and the bits of a
 * number. Reading and writing share one position, which stands at the end after a write, so data
 * has to be rewound before it is read back. Input that is cut short or malformed must end in one
 * and the same EOFError.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/XML.h"
#include "flash/display/Classes.h"
#include "flash/geom/Point.h"
#include "flash/utils/ByteArray.h"
#include "flash/utils/DescribeType.h"

namespace flash::utils {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes serialised(const Value& value) {
  ByteArray data;
  data.writeObject(value);
  return data.bytes();
}

Value roundTrip(const Value& value) {
  ByteArray data;
  data.writeObject(value);
  data.setPosition(0);
  Value back = data.readObject();
  // Bytes left over would mean that the reader stopped before the end of what the writer produced,
  // even if the value looks right.
  EXPECT_EQ(data.bytesAvailable(), 0u);
  return back;
}

Value readFrom(const Bytes& bytes) {
  ByteArray data;
  // Written as raw bytes and not through writeObject, so a test can feed the reader input that the
  // writer would not produce.
  for (uint8_t b : bytes) data.writeByte(b);
  data.setPosition(0);
  return data.readObject();
}

// Properties are set in the order given. That order matters, since names are written and read back
// in it.
std::shared_ptr<Object> record(std::initializer_list<std::pair<const char*, Value>> properties) {
  auto object = create<Object>();
  for (const auto& [name, value] : properties) object->setProperty(name, value);
  return object;
}

// The integer cases sit at the edges where the length grows: 127 takes one byte after the marker,
// 128 two and 16384 three. At 268435456 the marker changes from 0x04 to 0x05 and the value becomes
// an eight-byte double.
TEST(ByteArrayAmf, WritesTheWireBytesOfSmallValues) {
  // A list with both an item and a named property. The expected bytes carry k and v first and the
  // item 1 last.
  auto withProperty = Array::of({1});
  withProperty->setProperty("k", "v");
  const struct {
    const char* what;
    Value value;
    Bytes bytes;
  } cases[] = {
      {"undefined", undefined, {0x00}},
      {"null", null, {0x01}},
      {"false", false, {0x02}},
      {"true", true, {0x03}},
      {"1", 1, {0x04, 0x01}},
      {"127", 127, {0x04, 0x7F}},
      {"128", 128, {0x04, 0x81, 0x00}},
      {"16384", 16384, {0x04, 0x81, 0x80, 0x00}},
      {"-1", -1, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"2^28-1", 268435455, {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
      {"-2^28", -268435456, {0x04, 0xC0, 0x80, 0x80, 0x00}},
      {"2^28 leaves the integer range", 268435456, {0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}},
      {"0.5", 0.5, {0x05, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}},
      {"-0 keeps its sign", -0.0, {0x05, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"\"\"", "", {0x06, 0x01}},
      {"\"ab\"", "ab", {0x06, 0x05, 0x61, 0x62}},
      {"[]", Array::of({}), {0x09, 0x01, 0x01}},
      {"[1] with k=v", withProperty, {0x09, 0x03, 0x03, 0x6B, 0x06, 0x03, 0x76, 0x01, 0x04, 0x01}},
      {"{}", create<Object>(), {0x0A, 0x0B, 0x01, 0x01}},
      {"{a:1}", record({{"a", 1}}), {0x0A, 0x0B, 0x01, 0x03, 0x61, 0x04, 0x01, 0x01}},
  };
  for (const auto& c : cases) EXPECT_EQ(serialised(c.value), c.bytes) << c.what;
}

// Texts, objects and traits are numbered separately. In the last case the list is object 0 and the
// record object 1, and the second mention is written as 1 shifted left by one, which is 0x02. In
// the second case a property name and a text value share one numbering, so the value "a" shrinks
// to a reference.
TEST(ByteArrayAmf, WritesRepeatedTextsObjectsAndTraitsAsReferences) {
  // The same object must appear twice for an object reference. Two separate empty records, as in
  // the case above it, share no more than their traits.
  const auto shared = create<Object>();
  const struct {
    const char* what;
    Value value;
    Bytes bytes;
  } cases[] = {
      {"a text twice", Array::of({"ab", "ab"}), {0x09, 0x05, 0x01, 0x06, 0x05, 0x61, 0x62, 0x06, 0x00}},
      {"a property name reused as a text",
       Array::of({record({{"a", "a"}})}),
       {0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x61, 0x06, 0x00, 0x01}},
      {"two records share their traits",
       Array::of({create<Object>(), create<Object>()}),
       {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x01, 0x01}},
      {"one record twice (the list is object 0)",
       Array::of({shared, shared}),
       {0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x01, 0x0A, 0x02}},
  };
  for (const auto& c : cases) EXPECT_EQ(serialised(c.value), c.bytes) << c.what;
}

TEST(ByteArrayAmf, RoundTripsEveryPrimitiveKind) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  // Contains both ends of the integer range and the first value beyond each, 268435456 and
  // -268435457. The text with a zero byte is built with an explicit length, because a plain
  // literal would end at the zero.
  const Value values[] = {undefined,
                          null,
                          false,
                          true,
                          0,
                          1,
                          -1,
                          268435455,
                          -268435456,
                          268435456,
                          -268435457,
                          4294967295.0,
                          0.1,
                          -0.0,
                          1e300,
                          -kInf,
                          kNaN,
                          "",
                          "ab",
                          "h\xC3\xA9llo \xE2\x82\xAC",
                          std::string(300, 'x'),
                          std::string("a\0b", 3)};
  for (const Value& value : values) {
    const Value back = roundTrip(value);
    // Stops the test on a wrong kind, since the comparisons below read the value as that kind.
    ASSERT_EQ(back.kind(), value.kind()) << value.toString();
    // Numbers are compared bit by bit because == cannot do it: NaN differs from itself, and -0.0
    // equals 0.0, so a lost sign would go unnoticed.
    if (value.isNumber())
      EXPECT_EQ(std::bit_cast<uint64_t>(back.number()), std::bit_cast<uint64_t>(value.number())) << value.toString();
    else
      EXPECT_TRUE(strictEquals(back, value)) << value.toString();
  }
}

TEST(ByteArrayAmf, RoundTripsListsRecordsXmlAndBytes) {
  auto list = Array::of({1, "two", Array::of({3.5}), null});
  list->setProperty("label", "L");
  const auto source = record({{"list", list}, {"inner", record({{"n", -7}})}, {"empty", ""}});

  const auto back = roundTrip(source).as<Object>();
  ASSERT_NE(back, source);
  EXPECT_EQ(back->className(), "Object");
  // Checks the order as well as the names, and that a property holding an empty text is not
  // dropped.
  EXPECT_EQ(back->propertyNames(), (std::vector<std::string>{"list", "inner", "empty"}));
  const auto backList = back->getProperty("list").as<Array>();
  ASSERT_TRUE(backList);
  ASSERT_EQ(backList->length(), 4u);
  EXPECT_EQ(backList->at(0).number(), 1);
  EXPECT_EQ(backList->at(1).string(), "two");
  EXPECT_EQ(backList->at(2).as<Array>()->at(0).number(), 3.5);
  EXPECT_TRUE(backList->at(3).isNull());
  EXPECT_EQ(backList->getProperty("label").string(), "L");
  EXPECT_EQ(back->getProperty("inner").as<Object>()->getProperty("n").number(), -7);
  EXPECT_EQ(back->getProperty("empty").string(), "");

  const auto xml = XML::parse("<a x=\"1\"><b>text</b><c/></a>");
  const auto xmlBack = roundTrip(xml).as<XML>();
  ASSERT_TRUE(xmlBack);
  // The XML read back is a different object, so the two are compared by their text.
  EXPECT_EQ(xmlBack->toXMLString(), xml->toXMLString());

  auto bytes = create<ByteArray>();
  bytes->writeUTFBytes(
      std::string("\x00\xFF"
                  "z",
                  3));
  const auto bytesBack = roundTrip(bytes).as<ByteArray>();
  ASSERT_TRUE(bytesBack);
  EXPECT_EQ(bytesBack->bytes(), bytes->bytes());
  // The source stood at position 3 after its write. The position is not carried along, so the copy
  // starts at 0.
  EXPECT_EQ(bytesBack->position(), 0u);
}

// Sharing must survive as identity: two mentions of one object come back as one object, not as two
// equal ones.
TEST(ByteArrayAmf, KeepsSharedValuesSharedAndCyclesClosed) {
  const auto shared = record({{"n", 1}});
  const auto pair = roundTrip(Array::of({shared, shared})).as<Array>();
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->at(0).object(), pair->at(1).object());

  const auto loop = create<Object>();
  // The reference to loop is read while loop itself is still being filled. The reader has to
  // number an object before it reads its properties, or this reference would find nothing.
  loop->setProperty("self", loop);
  loop->setProperty("list", Array::of({loop}));
  const auto loopBack = roundTrip(loop).as<Object>();
  ASSERT_TRUE(loopBack);
  EXPECT_EQ(loopBack->getProperty("self").object(), loopBack);
  EXPECT_EQ(loopBack->getProperty("list").as<Array>()->at(0).object(), loopBack);
  loop->deleteProperty("self");  // let the cycles go
  loop->deleteProperty("list");
  // The copy read back has cycles of its own, which have to be broken separately from those of the
  // source.
  loopBack->deleteProperty("self");
  loopBack->deleteProperty("list");

  const auto list = Array::of({});
  list->push(list);
  const auto listBack = roundTrip(list).as<Array>();
  EXPECT_EQ(listBack->at(0).object(), listBack);
  // Emptying both lists breaks their references to themselves, so that they can be freed.
  list->setLength(0);
  listBack->setLength(0);
}

// A class that the serialisation knows by name once it is registered.
class Tagged : public Object {
  FLASH_CLASS("test.amf.Tagged")
 public:
  // A C++ field and not a dynamic property, so the serialisation finds it through the declaration
  // below.
  int32_t count = 0;
};
// The variable exists so that the declaration runs during static initialisation, before a test
// needs it.
const bool declared =
    declareType(Tagged::qualifiedName, {"Object", true, false, {variable("count", "int", &Tagged::count)}});

TEST(ByteArrayAmf, CarriesTheClassNameAndDeclaredFieldsOfOtherClasses) {
  flash::Runtime run(nullptr, 0, 0);  // the class registry is the run's
  // Point is not registered by name: its declared variables come back on a plain record.
  const Bytes pointBytes = serialised(create<geom::Point>(1, 2.5));
  const std::string alias = "flash.geom.Point";
  // The last byte is the length of the name shifted left by one with the low bit set, which marks
  // a text written in place and not a reference. For the 16 characters here it is 33, or 0x21. The
  // cast fits because the name is short.
  Bytes expectedHead = {0x0A, 0x2B, static_cast<uint8_t>(alias.size() << 1 | 1)};
  expectedHead.insert(expectedHead.end(), alias.begin(), alias.end());
  EXPECT_EQ(Bytes(pointBytes.begin(), pointBytes.begin() + static_cast<long>(expectedHead.size())), expectedHead);
  const auto point = roundTrip(create<geom::Point>(1, 2.5)).as<Object>();
  EXPECT_EQ(point->className(), "Object");
  EXPECT_EQ(point->propertyNames(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(point->getProperty("y").number(), 2.5);

  auto tagged = create<Tagged>();
  tagged->count = 7;
  tagged->setProperty("extra", "e");
  // The data names the class, but nothing is registered under that name yet, so a plain record
  // comes back.
  EXPECT_EQ(roundTrip(tagged).as<Object>()->className(), "Object") << "unregistered";

  flash::display::ClassRegistry::instance().add<Tagged>();
  // The second object keeps the default count and has no extra property, so values of the first
  // that spilled over into it would show.
  const auto back = roundTrip(Array::of({tagged, create<Tagged>()})).as<Array>();
  // Removed before the first ASSERT, which returns from the test on failure and would otherwise
  // leave the class registered.
  flash::display::ClassRegistry::instance().remove(Tagged::qualifiedName);
  ASSERT_TRUE(back);
  const auto first = back->at(0).as<Tagged>();
  const auto second = back->at(1).as<Tagged>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->count, 7);
  EXPECT_EQ(first->getProperty("extra").string(), "e");
  // The value went into the C++ field. A dynamic property of the same name beside it would mean
  // that it had been stored twice.
  EXPECT_FALSE(first->hasOwnProperty("count"));
  EXPECT_EQ(second->count, 0);
}

TEST(ByteArrayAmf, TruncatedOrMalformedDataThrowsEndOfFile) {
  const auto expectEof = [](const Bytes& bytes, const std::string& what) {
    try {
      readFrom(bytes);
      // Reached when reading succeeds. It records the failure without stopping, so the remaining
      // inputs are still tried.
      ADD_FAILURE() << what << ": no error";
    } catch (const errors::EOFError& e) {
      EXPECT_EQ(e.errorID, 2030) << what;
      EXPECT_EQ(e.toString(), "EOFError: Error #2030: End of file was encountered.") << what;
    }
  };

  // Mixes kinds of value so that the cuts below fall inside many different encodings, including a
  // repeated text, nested objects and 300, which takes more than one byte.
  auto list = Array::of({1, 0.25, "text", "text", record({{"a", true}}), XML::parse("<x/>"), 300});
  list->setProperty("k", create<ByteArray>());
  const Bytes whole = serialised(list);
  // Tries each proper prefix, from no bytes at all to one byte short. The whole length is left out
  // because it reads without error.
  for (size_t n = 0; n < whole.size(); ++n)
    expectEof(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)), "first " + std::to_string(n) + " bytes");

  // These inputs fail because of what they say, not because they were cut from valid data, yet
  // they must give the same error as a truncation.
  const struct {
    const char* what;
    Bytes bytes;
  } malformed[] = {
      {"unknown marker", {0x08, 0x01}},
      {"text reference with no texts", {0x06, 0x00}},
      {"object reference with no objects", {0x0A, 0x00}},
      {"traits reference with no traits", {0x0A, 0x05}},
      {"externalizable traits", {0x0A, 0x07, 0x01}},
  };
  for (const auto& c : malformed) expectEof(c.bytes, c.what);
}

TEST(ByteArrayBytes, ReadsUtf8WithEveryBadByteAsAReplacementCharacter) {
  // U+FFFD in UTF-8, three bytes long. One stands for each bad byte and not for each bad sequence,
  // so a four-byte form beyond the range gives four of them.
  const std::string r = "\xEF\xBF\xBD";
  // The last literal is split in two because a hex escape takes in all hex digits that follow, and
  // the "a" would become part of it.
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"well-formed", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9B", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9B"},
      {"zero bytes are kept", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"stray continuation byte", "a\x80z", "a" + r + "z"},
      {"invalid lead byte", "\xFF", r},
      {"overlong form", "\xC0\xAF", r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"sequence cut by the length", "x\xE2\x82", "x" + r + r},
      {"sequence cut by an ASCII byte",
       "\xE2"
       "a",
       r + "a"},
  };
  for (const auto& c : cases) {
    ByteArray data;
    data.writeUTFBytes(c.bytes);
    // Supplies further bytes, so the read has to stop at the requested length and not at the end
    // of the data. A sequence cut there must not borrow from the tail.
    data.writeUTFBytes("tail");
    data.setPosition(0);
    EXPECT_EQ(data.readUTFBytes(static_cast<uint32_t>(c.bytes.size())), c.text) << c.what;
    // The position moves by the bytes consumed, not by the size of the text returned: "x" and two
    // bad bytes advance it by 3 while the text has 7 bytes.
    EXPECT_EQ(data.position(), c.bytes.size()) << c.what;
  }

  ByteArray data;
  data.writeUTFBytes("abc");
  // Two bytes remain from here, so asking for three must throw and not return a shorter text.
  data.setPosition(1);
  EXPECT_THROW(data.readUTFBytes(3), errors::EOFError);
}

TEST(ByteArrayBytes, PositionLengthAndSingleBytes) {
  ByteArray data;
  data.writeByte(0x1FF);  // the low eight bits
  data.writeByte(-128);
  data.writeByte(5);
  EXPECT_EQ(data.length(), 3u);
  EXPECT_EQ(data.position(), 3u);
  EXPECT_EQ(data.bytesAvailable(), 0u);

  data.setPosition(0);
  // 0x1FF was stored as 0xFF, which reads as -1 when signed. The next byte, written as -128, is
  // 0x80 and reads as 128 when unsigned.
  EXPECT_EQ(data.readByte(), -1);
  EXPECT_EQ(data.readUnsignedByte(), 128u);
  EXPECT_EQ(data.bytesAvailable(), 1u);

  data.setPosition(1);  // writing inside overwrites
  data.writeByte(9);
  EXPECT_EQ(data.bytes(), (Bytes{0xFF, 9, 5}));

  data.setPosition(5);  // writing beyond the end pads with zeros
  // The length was 3 and the position 5, so indexes 3 and 4 become zeros, the 7 lands at index 5
  // and the length is 6.
  data.writeByte(7);
  EXPECT_EQ(data.bytes(), (Bytes{0xFF, 9, 5, 0, 0, 7}));
  EXPECT_EQ(data.bytesAvailable(), 0u);
  EXPECT_THROW(data.readUnsignedByte(), errors::EOFError);

  // Shortening pulls the position back from 6 to the new end.
  data.setLength(2);
  EXPECT_EQ(data.position(), 2u);
  // Growing again fills with zeros. Index 2 held 5 before the cut and must not show it again.
  data.setLength(4);
  EXPECT_EQ(data.bytes(), (Bytes{0xFF, 9, 0, 0}));
}

}  // namespace
}  // namespace flash::utils
