#pragma once
// Untyped values of the runtime: `*`, Object and Array contents.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace flash {

class Object;

struct Undefined {
  bool operator==(const Undefined&) const = default;
};
struct Null {
  bool operator==(const Null&) const = default;
};
inline constexpr Undefined undefined{};
inline constexpr Null null{};

class Value {
 public:
  enum class Kind : uint8_t { Undefined, Null, Boolean, Number, String, Object };

  Value() = default;
  Value(Undefined) {}
  Value(Null) : v_(Null{}) {}
  Value(std::nullptr_t) : v_(Null{}) {}
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  Value(int32_t i) : v_(static_cast<double>(i)) {}
  Value(uint32_t u) : v_(static_cast<double>(u)) {}
  Value(int64_t i) : v_(static_cast<double>(i)) {}
  Value(uint64_t u) : v_(static_cast<double>(u)) {}
  Value(long long i) : v_(static_cast<double>(i)) {}
  Value(unsigned long long u) : v_(static_cast<double>(u)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  // An empty pointer is null, as an unset object reference is.
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Value(std::shared_ptr<T> o) : v_(o ? Storage(std::shared_ptr<Object>(std::move(o))) : Storage(Null{})) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isUndefined() const { return kind() == Kind::Undefined; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNullish() const { return isUndefined() || isNull(); }
  bool isBoolean() const { return kind() == Kind::Boolean; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isObject() const { return kind() == Kind::Object; }

  // The runtime's conversions.
  bool toBoolean() const;        // false for undefined, null, false, 0, NaN, ""
  double toNumber() const;       // Number(v)
  std::string toString() const;  // String(v): "undefined", "null", "true", numbers as numberToString
  int32_t toInt32() const;
  uint32_t toUint32() const;

  // Raw access; the caller checked the kind.
  bool boolean() const { return std::get<bool>(v_); }
  double number() const { return std::get<double>(v_); }
  const std::string& string() const { return std::get<std::string>(v_); }
  const std::shared_ptr<Object>& object() const { return std::get<std::shared_ptr<Object>>(v_); }

  // The object as T, or empty when the value is not such an object (the runtime's `as`).
  template <class T>
  std::shared_ptr<T> as() const {
    if (!isObject()) return nullptr;
    return std::dynamic_pointer_cast<T>(object());
  }

  // Strict equality (===): no conversion; objects by identity; NaN equals nothing.
  friend bool strictEquals(const Value& a, const Value& b);
  // Loose equality (==): null == undefined, numbers and texts and booleans convert, objects by identity
  // or through their primitive (text) form when compared with a primitive.
  friend bool looseEquals(const Value& a, const Value& b);

 private:
  using Storage = std::variant<Undefined, Null, bool, double, std::string, std::shared_ptr<Object>>;
  Storage v_;
};

bool strictEquals(const Value& a, const Value& b);
bool looseEquals(const Value& a, const Value& b);

// The runtime's text form of a number: the shortest form that reads back, whole numbers without a
// decimal point, "NaN", "Infinity", "-Infinity", exponent form ("1e+21", "1e-7") only at or beyond
// 1e21 and below 1e-6.
std::string numberToString(double d);

// Text to number as the runtime's Number("...") does: trimmed, "" is 0, hex "0x..", otherwise NaN
// where it does not read whole.
double stringToNumber(std::string_view s);

// ECMAScript ToInt32/ToUint32: NaN and infinities give 0, otherwise truncate and wrap modulo 2^32.
int32_t toInt32(double d);
uint32_t toUint32(double d);

}  // namespace flash
