/*
 * Checks how a value turns into text, a number, a boolean or a 32-bit integer, and when two values
 * are equal. Most tests walk a table of inputs and expected results, first for the plain functions
 * and then for Value, whose results follow the same rules: an object is read as text, the text as
 * a number, and the number wraps to an integer. Loose equality follows that chain too, so a
 * changed number or text rule can show up in several tables. The tests share constants and one
 * helper class but no changing state.
 */
#include "flash/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flash/Array.h"

namespace flash {
namespace {

// NaN compares unequal even to itself, so it can stand in the tables as an input but not as a
// number expected by EXPECT_EQ. Tests that expect NaN use std::isnan instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An object whose text form is chosen by the test.
class Texty : public Object {
  FLASH_CLASS("test.Texty")
 public:
  explicit Texty(std::string text) : text_(std::move(text)) {}
  // Conversions of an object go through this text, so a Texty of "0x10" reads as the number 16 and
  // one of "12" loosely equals 12.
  std::string toString() const override { return text_; }

 private:
  std::string text_;
};

// Pins where the notation changes: 1e20 is written out in full but 1e21 gets an exponent, and
// 0.000001 stays plain while 1e-7 does not. The digits are the fewest that read back as the same
// double, which is why 0.1 + 0.2 shows its last-place error. Negative zero loses its sign.
TEST(NumberToString, PrintsAsTheRuntimeDoes) {
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-42, "-42"},
      {123.456, "123.456"},
      {-123.456, "-123.456"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.5, "0.5"},
      {1.0 / 3, "0.3333333333333333"},
      {9007199254740992.0, "9007199254740992"},  // 2^53
      {9007199254740994.0, "9007199254740994"},  // 2^53 + 2, past the exact whole numbers
      {-9007199254740992.0, "-9007199254740992"},
      {4294967296.0, "4294967296"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1.5e22, "1.5e+22"},
      {-1e21, "-1e+21"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.000001, "0.000001"},
      {0.0000015, "0.0000015"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-1.5e-7, "-1.5e-7"},
      {5e-324, "5e-324"},
      {1.5, "1.5"},
      {100.25, "100.25"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToString(c.number), c.text) << c.text;
}

// Space around the number is ignored and blank text is 0, not NaN. Leading zeros do not mean
// octal, so "007" is 7, while 0x in either case reads hexadecimal. Numbers too large become
// infinity and numbers too small become 0. The comparison treats 0 and -0.0 as equal, so the sign
// of a zero result is not pinned here.
TEST(StringToNumber, ReadsAsTheRuntimeDoes) {
  const struct {
    const char* text;
    double number;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"\t\n", 0},
      {"42", 42},
      {"  42  ", 42},
      {"\n-7\t", -7},
      {"+3", 3},
      {"3.25", 3.25},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1.5e-3", 0.0015},
      {"2e+2", 200},
      {"007", 7},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0xFFFFFFFF", 4294967295.0},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"+Infinity", kInf},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"0.30000000000000004", 0.1 + 0.2},
  };
  for (const auto& c : cases) EXPECT_EQ(stringToNumber(c.text), c.number) << '"' << c.text << '"';
}

// A valid start is not enough: "12px" must not give 12. Several rows are forms that strtod
// accepts, such as "inf", "0x1.8" and the leading part of "1e+", so a reader built on it needs
// checks of its own.
TEST(StringToNumber, TextThatDoesNotReadWholeIsNaN) {
  for (const char* text :
       {"abc", "12px", "1 2", "1,5",   ".",        "-",   "+",   "e5",  "1e",        "1e+",   "--1",
        "+-1", "0x",   "0xG", "0x1.8", "infinity", "inf", "nan", "NaN", "Infinityx", "1.2.3", "true"})
    EXPECT_TRUE(std::isnan(stringToNumber(text))) << '"' << text << '"';
}

// The text must carry enough digits to give back the identical double, in plain and in exponent
// notation. The values include 5e-324, the smallest positive double, where a digit lost or rounded
// wrongly could end in 0.
TEST(NumberText, RoundTripsThroughStringToNumber) {
  for (double d : {0.1 + 0.2, 123.456, 1e21, 1.5e-7, 0.000001, 123456789012345680000.0, 5e-324, -1.7e308})
    EXPECT_EQ(stringToNumber(numberToString(d)), d) << numberToString(d);
}

TEST(ToInt32, WrapsModulo2To32) {
  const struct {
    double number;
    // The rows write the smallest value as -2147483647 - 1, because 2147483648 does not fit an int
    // before the minus sign is applied.
    int32_t int32;
    uint32_t uint32;
  } cases[] = {
      {0, 0, 0},
      {-0.0, 0, 0},
      {1.9, 1, 1},
      {-1.9, -1, 4294967295u},
      {-1, -1, 4294967295u},
      {2147483647, 2147483647, 2147483647u},
      {2147483648.0, -2147483647 - 1, 2147483648u},   // 2^31
      {-2147483648.0, -2147483647 - 1, 2147483648u},  // -2^31
      {-2147483649.0, 2147483647, 2147483647u},       // -2^31 - 1
      {4294967295.0, -1, 4294967295u},
      {4294967296.0, 0, 0},  // 2^32
      {4294967296.5, 0, 0},
      {4294967297.0, 1, 1},
      {-4294967297.0, -1, 4294967295u},
      {1e20, 1661992960, 1661992960u},
      {-1e20, -1661992960, 2632974336u},
      {9007199254740993.0, 0, 0},  // rounds to 2^53
      {kNaN, 0, 0},
      {kInf, 0, 0},
      {-kInf, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt32(c.number), c.int32) << c.number;
    EXPECT_EQ(toUint32(c.number), c.uint32) << c.number;
  }
}

// Text is read as a number before it wraps: "4294967297" is 2^32 + 1, which leaves 1. Undefined
// becomes NaN on the way, hence 0.
TEST(Value, ConvertsThroughNumberForIntegers) {
  EXPECT_EQ(Value("4294967297").toInt32(), 1);
  EXPECT_EQ(Value("-1").toUint32(), 4294967295u);
  EXPECT_EQ(Value(undefined).toInt32(), 0);
  EXPECT_EQ(Value(true).toUint32(), 1u);
}

TEST(Value, KindsFromConstruction) {
  EXPECT_EQ(Value().kind(), Value::Kind::Undefined);
  EXPECT_EQ(Value(null).kind(), Value::Kind::Null);
  EXPECT_EQ(Value(nullptr).kind(), Value::Kind::Null);
  // An empty pointer counts as null whatever its type, so a Value of kind Object is not made from
  // a missing object.
  EXPECT_EQ(Value(std::shared_ptr<Array>()).kind(), Value::Kind::Null);
  EXPECT_EQ(Value(false).kind(), Value::Kind::Boolean);
  EXPECT_EQ(Value(7).kind(), Value::Kind::Number);
  EXPECT_EQ(Value(7u).kind(), Value::Kind::Number);
  // C++ converts a const char* to bool more readily than to std::string, so without a suitable
  // constructor a literal could end up as a Boolean.
  EXPECT_EQ(Value("x").kind(), Value::Kind::String);
  EXPECT_EQ(Value(Array::of({})).kind(), Value::Kind::Object);
}

// Text is judged by its length alone: "0", "false" and a single space are true. Objects are true
// even when their text is empty, so an empty Array is true here although it converts to the number
// 0.
TEST(Value, Truthiness) {
  const struct {
    Value value;
    bool truthy;
  } cases[] = {
      {undefined, false}, {null, false}, {false, false},        {true, true},
      {0, false},         {-0.0, false}, {kNaN, false},         {1, true},
      {-0.5, true},       {kInf, true},  {"", false},           {"0", true},
      {"false", true},    {" ", true},   {Array::of({}), true}, {std::make_shared<Texty>(""), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toBoolean(), c.truthy) << '"' << c.value.toString() << '"';
}

// Arrays show the path through text: an empty one gives "" and so 0, one holding 7 gives "7" and
// so 7, and {1, 2} gives "1,2", which is not a number.
TEST(Value, ToNumber) {
  const struct {
    Value value;
    double number;
  } cases[] = {
      {null, 0},          {true, 1},           {false, 0},
      {2.5, 2.5},         {" 12 ", 12},        {"", 0},
      {Array::of({}), 0}, {Array::of({7}), 7}, {std::make_shared<Texty>("0x10"), 16},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toNumber(), c.number) << '"' << c.value.toString() << '"';
  // Each item is wrapped in Value because the braced list needs a single element type.
  for (const Value& v : {Value(undefined), Value("x"), Value(Array::of({1, 2})), Value(std::make_shared<Object>())})
    EXPECT_TRUE(std::isnan(v.toNumber())) << v.toString();
}

TEST(Value, ToString) {
  EXPECT_EQ(Value().toString(), "undefined");
  EXPECT_EQ(Value(null).toString(), "null");
  EXPECT_EQ(Value(true).toString(), "true");
  EXPECT_EQ(Value(false).toString(), "false");
  EXPECT_EQ(Value(-0.25).toString(), "-0.25");
  // 2^40 has only zeros in its low 32 bits, so an integer cut to 32 bits on the way in would print
  // "0".
  EXPECT_EQ(Value(int64_t{1} << 40).toString(), "1099511627776");
  EXPECT_EQ(Value("text").toString(), "text");
  EXPECT_EQ(Value(std::make_shared<Object>()).toString(), "[object Object]");
  EXPECT_EQ(Value(std::make_shared<Texty>("mine")).toString(), "mine");
}

// A cast hands back the same object, not a copy. A wrong class gives null, and so does a value
// that holds no object, so callers can test the result instead of the kind.
TEST(Value, AsCastsToTheObjectsClass) {
  auto array = Array::of({1});
  const Value v(array);
  EXPECT_EQ(v.as<Array>(), array);
  EXPECT_EQ(v.as<Texty>(), nullptr);
  EXPECT_EQ(Value("x").as<Object>(), nullptr);
}

// Equality: each row is checked both ways round, as both operators are symmetric.
TEST(Equality, StrictAndLoose) {
  // These two arrays hold the same items but are separate objects. They must differ under both
  // operators, as two objects are compared by identity and not by content or text.
  auto array = Array::of({1, 2});
  auto other = Array::of({1, 2});
  auto object = std::make_shared<Object>();
  auto twelve = std::make_shared<Texty>("12");
  auto yes = std::make_shared<Texty>("1");
  const struct {
    // Strict equality needs the same kind. Loose equality lets null match undefined but not 0, ""
    // or false, and otherwise compares mixed kinds through numbers or text. For example, true
    // against "true" is 1 against NaN and fails, while an empty array against false is "" against
    // 0, then 0 against 0, and holds.
    Value a, b;
    bool strict, loose;
  } cases[] = {
      {undefined, undefined, true, true},
      {null, null, true, true},
      {null, undefined, false, true},
      {null, 0, false, false},
      {undefined, 0, false, false},
      {null, "", false, false},
      {null, false, false, false},
      {1, 1, true, true},
      {0, -0.0, true, true},
      {kNaN, kNaN, false, false},
      {kNaN, "NaN", false, false},
      {"1", 1, false, true},
      {"1.0", 1, false, true},
      {" 1 ", 1, false, true},
      {"0x10", 16, false, true},
      {"", 0, false, true},
      {"a", 0, false, false},
      {"a", "a", true, true},
      {"a", "A", false, false},
      {"1", "1.0", false, false},
      {true, true, true, true},
      {true, false, false, false},
      {true, 1, false, true},
      {true, 2, false, false},
      {false, 0, false, true},
      {false, "", false, true},
      {true, "1", false, true},
      {true, "true", false, false},
      {array, array, true, true},
      {array, other, false, false},
      {array, "1,2", false, true},
      {array, "1, 2", false, false},
      {object, "[object Object]", false, true},
      {object, null, false, false},
      {object, undefined, false, false},
      {twelve, 12, false, true},
      {twelve, "12", false, true},
      {yes, true, false, true},
      {Array::of({}), 0, false, true},
      {Array::of({}), false, false, true},
  };
  for (const auto& c : cases) {
    const std::string row = '"' + c.a.toString() + "\" vs \"" + c.b.toString() + '"';
    EXPECT_EQ(strictEquals(c.a, c.b), c.strict) << row;
    EXPECT_EQ(strictEquals(c.b, c.a), c.strict) << row;
    EXPECT_EQ(looseEquals(c.a, c.b), c.loose) << row;
    EXPECT_EQ(looseEquals(c.b, c.a), c.loose) << row;
  }
}

}  // namespace
}  // namespace flash
