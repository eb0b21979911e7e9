#include "movie/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace movie::json {

const Value* Value::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  for (const Value& member : items())
    if (member.key() == key) return &member;
  return nullptr;
}

class Parser {
 public:
  Parser(std::string_view text, Document& document)
      : at_(text.data()), end_(text.data() + text.size()), document_(document), pending_(document.pending_) {}

  // Reads the whole text; false at the first thing that is not JSON, or a key given twice.
  bool run() {
    // Values wait in pending_ until their container closes; then they move into the document side by
    // side. A value takes at least eight bytes of the movie's texts (a number and its comma and space).
    document_.values_.reserve(size_t(end_ - at_) / 8 + 1);
    std::vector<Open> open;
    skipSpace();
    for (;;) {
      // A value is due: in an object, after its key.
      if (at_ == end_) return false;
      const char c = *at_;
      if (c == '{' || c == '[') {
        ++at_;
        open.push_back({c == '{', pending_.size(), key_, keySize_});
        key_ = nullptr;  // an array's elements have none
        keySize_ = 0;
        skipSpace();
        if (at_ != end_ && *at_ == (c == '{' ? '}' : ']')) {
          ++at_;
          if (!close(open)) return false;
        } else if (c == '{') {
          if (!readKey()) return false;
          continue;
        } else {
          continue;
        }
      } else {
        Value& value = pending_.emplace_back();
        value.key_ = key_;
        value.keySize_ = keySize_;
        if (!scalar(value)) return false;
      }
      // After a value: the next one of its container, or the container's end.
      for (;;) {
        skipSpace();
        if (open.empty()) {
          if (at_ != end_) return false;
          Value root = pending_.back();
          document_.values_.push_back(root);
          fixPointers();
          return true;
        }
        if (at_ == end_) return false;
        const bool object = open.back().object;
        const char next = *at_++;
        if (next == ',') {
          skipSpace();
          if (object) {
            if (!readKey()) return false;
          } else {
            key_ = nullptr;
            keySize_ = 0;
          }
          break;
        }
        if (next != (object ? '}' : ']') || !close(open)) return false;
      }
    }
  }

 private:
  struct Open {
    bool object;
    size_t first;      // its first item in pending_
    const char* key;   // its own key in its object
    uint32_t keySize;
  };

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  // A key, its colon and the space up to its value.
  bool readKey() {
    if (at_ == end_ || *at_ != '"') return false;
    std::string_view key;
    if (!readString(key)) return false;
    key_ = key.data();
    keySize_ = uint32_t(key.size());
    skipSpace();
    if (at_ == end_ || *at_ != ':') return false;
    ++at_;
    skipSpace();
    return true;
  }

  // The container whose end was just read: its items move into the document.
  bool close(std::vector<Open>& open) {
    const Open o = open.back();
    open.pop_back();
    const size_t count = pending_.size() - o.first;
    if (o.object && !keysDiffer(o.first, count)) return false;
    Value container;
    container.kind_ = o.object ? Value::Kind::Object : Value::Kind::Array;
    container.size_ = uint32_t(count);
    container.index_ = document_.values_.size();
    container.key_ = o.key;
    container.keySize_ = o.keySize;
    document_.values_.insert(document_.values_.end(), pending_.begin() + ptrdiff_t(o.first), pending_.end());
    pending_.resize(o.first);
    pending_.push_back(container);
    return true;
  }

  bool keysDiffer(size_t first, size_t count) {
    const Value* members = pending_.data() + first;
    if (count <= 16) {
      for (size_t i = 1; i < count; ++i)
        for (size_t j = 0; j < i; ++j)
          if (members[i].key() == members[j].key()) return false;
      return true;
    }
    std::vector<std::string_view> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) keys.push_back(members[i].key());
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
  }

  // The containers' items are found by index while the document grows; by address once it is whole.
  void fixPointers() {
    Value* base = document_.values_.data();
    for (Value& value : document_.values_)
      if (value.kind_ == Value::Kind::Array || value.kind_ == Value::Kind::Object) value.first_ = base + value.index_;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0) return false;
    at_ += word.size();
    return true;
  }

  bool scalar(Value& value) {
    switch (*at_) {
      case '"': {
        std::string_view text;
        if (!readString(text)) return false;
        value.kind_ = Value::Kind::String;
        value.string_ = text.data();
        value.size_ = uint32_t(text.size());
        return true;
      }
      case 't': value.kind_ = Value::Kind::Boolean; value.boolean_ = true; return literal("true");
      case 'f': value.kind_ = Value::Kind::Boolean; value.boolean_ = false; return literal("false");
      case 'n': value.kind_ = Value::Kind::Null; return literal("null");
      default: return number(value);
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number in 64 bits as one (negative ones
  // signed), anything else as the nearest double; one too large for a double is refused.
  bool number(Value& value) {
    const char* start = at_;
    const char* p = at_;
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    if (p == end_ || !digit(*p)) return false;
    if (*p == '0') {
      ++p;
    } else {
      while (p != end_ && digit(*p)) ++p;
    }
    bool whole = true;
    if (p != end_ && *p == '.') {
      whole = false;
      ++p;
      if (p == end_ || !digit(*p)) return false;
      while (p != end_ && digit(*p)) ++p;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) {
      whole = false;
      ++p;
      if (p != end_ && (*p == '+' || *p == '-')) ++p;
      if (p == end_ || !digit(*p)) return false;
      while (p != end_ && digit(*p)) ++p;
    }
    at_ = p;
    if (whole) {
      if (negative) {
        int64_t n = 0;
        if (std::from_chars(start, p, n).ec == std::errc()) {
          value.kind_ = Value::Kind::Integer;
          value.integer_ = n;
          return true;
        }
      } else {
        uint64_t n = 0;
        if (std::from_chars(start, p, n).ec == std::errc()) {
          value.kind_ = Value::Kind::Unsigned;
          value.unsigned_ = n;
          return true;
        }
      }
    }
    double d = 0;
    const auto [end, error] = std::from_chars(start, p, d);
    if (error != std::errc() || end != p) return false;  // too large, or too small to tell: read again
    value.kind_ = Value::Kind::Float;
    value.float_ = d;
    return true;
  }

  // The length of the UTF-8 sequence that starts at `p` (a byte of 0x80 or more), as RFC 3629 allows
  // one; 0 when it is ill-formed.
  size_t sequence(const unsigned char* p, const unsigned char* end) const {
    const auto in = [&](size_t i, unsigned char low, unsigned char high) {
      return p + i < end && p[i] >= low && p[i] <= high;
    };
    const unsigned char c = p[0];
    if (c >= 0xc2 && c <= 0xdf) return in(1, 0x80, 0xbf) ? 2 : 0;
    if (c == 0xe0) return in(1, 0xa0, 0xbf) && in(2, 0x80, 0xbf) ? 3 : 0;
    if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef) return in(1, 0x80, 0xbf) && in(2, 0x80, 0xbf) ? 3 : 0;
    if (c == 0xed) return in(1, 0x80, 0x9f) && in(2, 0x80, 0xbf) ? 3 : 0;
    if (c == 0xf0) return in(1, 0x90, 0xbf) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
    if (c >= 0xf1 && c <= 0xf3) return in(1, 0x80, 0xbf) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
    if (c == 0xf4) return in(1, 0x80, 0x8f) && in(2, 0x80, 0xbf) && in(3, 0x80, 0xbf) ? 4 : 0;
    return 0;
  }

  // A string from its opening quote: a view of the text, or of its escapes read into the document.
  bool readString(std::string_view& out) {
    const char* start = ++at_;
    const char* p = start;
    for (;;) {
      if (p == end_) return false;
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        out = {start, size_t(p - start)};
        at_ = p + 1;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++p;
        continue;
      }
      const size_t n = sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end_));
      if (n == 0) return false;
      p += n;
    }
    // Escapes: the string is written out anew.
    std::string& text = document_.kept_.emplace_back(start, size_t(p - start));
    for (;;) {
      if (p == end_) return false;
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n =
            sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        text.append(p, n);
        p += n;
        continue;
      }
      if (c != '\\') {
        text += char(c);
        ++p;
        continue;
      }
      if (++p == end_) return false;
      switch (*p++) {
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case '/': text += '/'; break;
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'u': {
          uint32_t code = 0;
          if (!hex4(p, code)) return false;
          if (code >= 0xd800 && code <= 0xdbff) {
            uint32_t low = 0;
            if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
            p += 2;
            if (!hex4(p, low) || low < 0xdc00 || low > 0xdfff) return false;
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
          } else if (code >= 0xdc00 && code <= 0xdfff) {
            return false;
          }
          appendUtf8(text, code);
          break;
        }
        default: return false;
      }
    }
    out = text;
    at_ = p + 1;
    return true;
  }

  bool hex4(const char*& p, uint32_t& code) const {
    if (end_ - p < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = *p++;
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      code = code * 16 + uint32_t(d);
    }
    return true;
  }

  static void appendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
      text += char(code);
    } else if (code < 0x800) {
      text += char(0xc0 | (code >> 6));
      text += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      text += char(0xe0 | (code >> 12));
      text += char(0x80 | ((code >> 6) & 0x3f));
      text += char(0x80 | (code & 0x3f));
    } else {
      text += char(0xf0 | (code >> 18));
      text += char(0x80 | ((code >> 12) & 0x3f));
      text += char(0x80 | ((code >> 6) & 0x3f));
      text += char(0x80 | (code & 0x3f));
    }
  }

  const char* at_;
  const char* end_;
  Document& document_;
  std::vector<Value>& pending_;
  const char* key_ = nullptr;  // the key of the value being read, in an object
  uint32_t keySize_ = 0;
};

bool Document::read(std::string_view text) {
  values_.clear();
  pending_.clear();
  kept_.clear();
  text_.reset();
  if (Parser(text, *this).run()) return true;
  values_.clear();
  kept_.clear();
  return false;
}

std::optional<Document> Document::parse(std::string_view text) {
  Document document;
  if (!document.read(text)) return std::nullopt;
  return document;
}

std::optional<Document> Document::parse(std::string text) {
  auto kept = std::make_unique<std::string>(std::move(text));
  std::optional<Document> document = parse(std::string_view(*kept));
  if (document) document->text_ = std::move(kept);
  return document;
}

}  // namespace movie::json
