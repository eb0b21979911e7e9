/*
 * Converts untyped values to booleans, numbers, 32-bit integers and text, and compares them. The
 * member conversions switch on the kind and leave number formatting, text parsing and integer
 * wrapping to the free functions. An object takes part through its toString() text, both in
 * numeric conversion and in loose comparison with a primitive. Nothing here keeps state between
 * calls.
 */
#include "flash/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "flash/Object.h"

namespace flash {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// digits [. digits] | . digits, then an optional exponent: e [sign] digits. No sign in front.
bool isDecimalLiteral(std::string_view s) {
  size_t i = 0;
  size_t mantissaDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exponentStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == s.size();
}

// Whether a decimal literal that does not fit a double is too large (rather than too small): the
// decimal exponent of its first significant digit tells. The literal is not zero, or it would fit.
bool exceedsRange(std::string_view literal) {
  // For 12.5e400 the point is at 2 and the first significant digit at 0, so the exponent starts at
  // 1 and ends at 401: too large. For 0.001e-400 they are at 1 and 4, giving -3 and then -403: too
  // small.
  const size_t e = std::min(literal.find_first_of("eE"), literal.size());
  const std::string_view mantissa = literal.substr(0, e);
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_not_of("0.");
  int64_t exponent = first < point ? static_cast<int64_t>(point - first - 1) : -static_cast<int64_t>(first - point);
  size_t i = e + 1;
  const bool negative = i < literal.size() && literal[i] == '-';
  if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) ++i;
  int64_t written = 0;
  // The cap of 2^40 keeps the next multiplication by ten within int64_t, however many exponent
  // digits follow.
  for (; i < literal.size(); ++i) written = std::min<int64_t>(written * 10 + (literal[i] - '0'), int64_t{1} << 40);
  exponent += negative ? -written : written;
  return exponent > 0;
}

}  // namespace

std::string numberToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  // Whole numbers up to 2^53 are exact, and their digits are already the shortest form.
  if (d == std::trunc(d) && std::fabs(d) <= 0x1p53) {
    // Passing through int64_t also drops the sign of negative zero, so -0.0 gives "0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(d));
    return std::string(buffer, result.ptr);
  }

  // The shortest digits that read back, as d.ddde±x; then laid out as the runtime does.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific).ptr;
  const char* p = buffer;
  std::string out;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  const char* e = std::find(p, end, 'e');
  // A double needs at most 17 significant digits to read back, so 20 places hold them.
  char digits[20];
  int k = 0;
  for (; p != e; ++p)
    if (*p != '.') digits[k++] = *p;
  int exponent = 0;
  // from_chars does not accept a leading '+', so that is stepped over; a '-' is left for it to
  // read.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  const int n = exponent + 1;  // the value is 0.digits × 10^n

  // The layout follows from where the point falls: 1e20 has n = 21 and is padded with zeros, 1e21
  // has n = 22 and becomes "1e+21". 1.5 has n = 1 and is split after one digit. 0.000001 has n =
  // -5 and gets five zeros after the point, while 1e-7 has n = -6 and becomes "1e-7".
  if (k <= n && n <= 21) {
    out.append(digits, k).append(n - k, '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, n).append(1, '.').append(digits + n, k - n);
  } else if (-6 < n && n <= 0) {
    out.append("0.").append(-n, '0').append(digits, k);
  } else {
    out += digits[0];
    if (k > 1) out.append(1, '.').append(digits + 1, k - 1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

double stringToNumber(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  if (s.empty()) return 0;

  // The sign is taken off before the form is chosen, so it applies to hex and Infinity too:
  // "-0x10" gives -16.
  const bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  double magnitude = 0;
  if (s == "Infinity") {
    magnitude = kInfinity;
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    if (!std::all_of(s.begin(), s.end(), isHexDigit)) return kNaN;
    if (std::from_chars(s.data(), s.data() + s.size(), magnitude, std::chars_format::hex).ec != std::errc{})
      magnitude = kInfinity;  // only too many digits can fail here
  } else {
    // from_chars alone would stop at the first character that does not fit and would accept "inf"
    // and "nan", so the whole text is checked first.
    if (!isDecimalLiteral(s)) return kNaN;
    if (std::from_chars(s.data(), s.data() + s.size(), magnitude).ec != std::errc{})
      magnitude = exceedsRange(s) ? kInfinity : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

int32_t toInt32(double d) { return static_cast<int32_t>(toUint32(d)); }

uint32_t toUint32(double d) {
  // NaN fails this range test and the next, and so reaches the isfinite check.
  if (d >= 0 && d < 4294967296.0) return static_cast<uint32_t>(d);
  // Converting a negative double straight to an unsigned type is undefined, hence the step through
  // int32_t: -1.5 becomes -1, then 4294967295.
  if (d < 0 && d > -2147483649.0) return static_cast<uint32_t>(static_cast<int32_t>(d));
  if (!std::isfinite(d)) return 0;
  double wrapped = std::fmod(std::trunc(d), 4294967296.0);  // exact, in (-2^32, 2^32)
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<uint32_t>(wrapped);
}

bool Value::toBoolean() const {
  switch (kind()) {
    case Kind::Undefined:
    case Kind::Null: return false;
    case Kind::Boolean: return boolean();
    case Kind::Number: return number() != 0 && !std::isnan(number());
    case Kind::String: return !string().empty();
    case Kind::Object: return true;
  }
  return false;
}

double Value::toNumber() const {
  switch (kind()) {
    case Kind::Undefined: return kNaN;
    case Kind::Null: return 0;
    case Kind::Boolean: return boolean() ? 1 : 0;
    case Kind::Number: return number();
    case Kind::String: return stringToNumber(string());
    case Kind::Object: return stringToNumber(object()->toString());
  }
  return kNaN;
}

std::string Value::toString() const {
  switch (kind()) {
    case Kind::Undefined: return "undefined";
    case Kind::Null: return "null";
    case Kind::Boolean: return boolean() ? "true" : "false";
    case Kind::Number: return numberToString(number());
    case Kind::String: return string();
    case Kind::Object: return object()->toString();
  }
  return {};
}

// The qualifier is needed because the member's own name hides the free function.
int32_t Value::toInt32() const { return flash::toInt32(toNumber()); }
uint32_t Value::toUint32() const { return flash::toUint32(toNumber()); }

bool strictEquals(const Value& a, const Value& b) {
  // Past this point both sides hold the same kind, so reading b with a's accessor cannot throw.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Undefined:
    case Value::Kind::Null: return true;
    case Value::Kind::Boolean: return a.boolean() == b.boolean();
    case Value::Kind::Number: return a.number() == b.number();
    case Value::Kind::String: return a.string() == b.string();
    case Value::Kind::Object: return a.object() == b.object();
  }
  return false;
}

bool looseEquals(const Value& a, const Value& b) {
  using Kind = Value::Kind;
  if (a.kind() == b.kind()) return strictEquals(a, b);
  // Settled before any conversion, because null would otherwise convert to 0 and equal it.
  if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
  if (a.isBoolean()) return looseEquals(Value(a.boolean() ? 1.0 : 0.0), b);
  if (b.isBoolean()) return looseEquals(a, Value(b.boolean() ? 1.0 : 0.0));
  // Left: a number, a text and an object, in two different kinds.
  if (a.isObject()) return looseEquals(Value(a.object()->toString()), b);
  if (b.isObject()) return looseEquals(a, Value(b.object()->toString()));
  // One side is a number and the other a text here; two texts have already gone to strictEquals.
  // "0x10" equals 16, while "abc" reads as NaN and equals nothing.
  const double x = a.kind() == Kind::Number ? a.number() : stringToNumber(a.string());
  const double y = b.kind() == Kind::Number ? b.number() : stringToNumber(b.string());
  return x == y;
}

}  // namespace flash
