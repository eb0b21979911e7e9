#pragma once
// A JSON text read in one pass into one block of values, for the movie reader: the movie's files are
// about a megabyte and are read at every start, where a tree of separately allocated values took most
// of the start-up. Strings without escapes point into the text, which must outlive the document.
//
// The reader is strict: it takes only RFC 8259 JSON (no byte order mark, comments or trailing commas)
// with no key given twice in one object, and says no to anything else without saying why; the movie
// reader then reads the text again with nlohmann::json, whose messages name the place of a mistake.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace movie::json {

class Value {
 public:
  enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Kind kind() const { return kind_; }
  bool isObject() const { return kind_ == Kind::Object; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isString() const { return kind_ == Kind::String; }
  bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
  // A number written without a fraction or exponent (that fits in 64 bits); Unsigned when not negative.
  bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool isUnsigned() const { return kind_ == Kind::Unsigned; }

  bool boolean() const { return boolean_; }
  int64_t integer() const { return kind_ == Kind::Unsigned ? int64_t(unsigned_) : kind_ == Kind::Float ? int64_t(float_) : integer_; }
  uint64_t unsignedInteger() const { return kind_ == Kind::Integer ? uint64_t(integer_) : kind_ == Kind::Float ? uint64_t(float_) : unsigned_; }
  double number() const {
    return kind_ == Kind::Float ? float_ : kind_ == Kind::Integer ? double(integer_) : double(unsigned_);
  }
  std::string_view string() const { return {string_, size_}; }

  // An array's elements, or an object's members' values (each with its key), in the text's order.
  std::span<const Value> items() const {
    return kind_ == Kind::Array || kind_ == Kind::Object ? std::span<const Value>(first_, size_)
                                                         : std::span<const Value>();
  }
  size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const Value& operator[](size_t index) const { return first_[index]; }
  // An object's member of that key; null when there is none (or this is no object).
  const Value* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // A member's key in its object; empty for an element of an array.
  std::string_view key() const { return {key_, keySize_}; }

 private:
  friend class Document;
  friend class Parser;

  Kind kind_ = Kind::Null;
  uint32_t size_ = 0;  // a string's bytes, a container's items
  uint32_t keySize_ = 0;
  union {
    bool boolean_;
    int64_t integer_;
    uint64_t unsigned_ = 0;
    double float_;
    const char* string_;
    const Value* first_;
    size_t index_;  // a container's first item in the document, while it is read
  };
  const char* key_ = nullptr;
};

class Document {
 public:
  Document() = default;

  // Reads the text in place of what the document held, whose memory serves again (a fresh block for
  // every file cost the movie's start more in the pages it touched than in the reading); false, and
  // nothing held, when the text is not JSON as above.
  bool read(std::string_view text);

  // The text's document; nothing when it is not JSON as above.
  static std::optional<Document> parse(std::string_view text);

  // The document holds values that point into it: it is moved, never copied.
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // After a read that succeeded.
  const Value& root() const { return values_.back(); }

  // The same for a text the document keeps.
  static std::optional<Document> parse(std::string text);

 private:
  friend class Parser;

  std::vector<Value> values_;    // every container's items side by side; the root last
  std::vector<Value> pending_;   // while reading: the items of the open containers
  std::deque<std::string> kept_;  // strings with escapes, as they read
  std::unique_ptr<std::string> text_;  // the text, when the document keeps it
};

}  // namespace movie::json
