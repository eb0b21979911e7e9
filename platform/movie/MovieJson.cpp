// Reading the movie files (format in assets/movie/README.md). Every failure is one LoadError that
// names the file, the record being read (a symbol or sound, by class) and the field.

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <unordered_map>
#include <variant>

#include "movie/JsonText.h"
#include "movie/Movie.h"

namespace movie {
namespace {

using Json = nlohmann::ordered_json;
using Value = json::Value;

// Joins the parts that are not empty with ": ", so fail("a.json", "symbol \"Door\"", "hit",
// "expected an array") reads a.json: symbol "Door": hit: expected an array. It always throws, so
// callers may use a value straight after the check that guards it.
[[noreturn]] void fail(std::string_view file, std::string_view record, std::string_view field, std::string_view what) {
  std::string message(file);
  message += ": ";
  for (std::string_view part : {record, field}) {
    if (part.empty()) continue;
    message += part;
    message += ": ";
  }
  message += what;
  throw LoadError(message);
}

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

// The first key of a path gets no leading dot: at("", "labels") is labels, and at("labels",
// "open") is labels.open.
std::string at(std::string_view path, std::string_view key) {
  return path.empty() ? std::string(key) : std::string(path) + '.' + std::string(key);
}

std::string at(std::string_view path, size_t index) { return std::string(path) + '[' + std::to_string(index) + ']'; }

// Where a value sits in its record, written out only for a message: the reader passes one for every
// value it reads, and most files have no mistake.
class Where {
 public:
  // The constructors with one argument are implicit on purpose: callers can pass a literal or a
  // ready path wherever a Where is expected.
  Where(const char* path) : path_(path) {}
  Where(const std::string& path) : path_(path) {}
  Where(std::string_view path) : path_(path) {}
  Where(std::string_view path, std::string_view key) : path_(path), key_(key), keyed_(true) {}
  Where(std::string_view path, size_t index) : path_(path), index_(index), indexed_(true) {}

  // The strings are joined here and nowhere else, so a value that passes its checks costs no path
  // building beyond what its caller already has.
  std::string text() const { return indexed_ ? at(path_, index_) : keyed_ ? at(path_, key_) : std::string(path_); }

 private:
  // These are views, not copies: the strings behind them must outlive the Where. A temporary path
  // is fine as an argument, since it lives until the call ends, but not for a Where kept in a
  // variable.
  std::string_view path_, key_;
  size_t index_ = 0;
  bool keyed_ = false, indexed_ = false;
};

// How a wrong value shows in a message: scalars as written, containers by kind.
std::string describe(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "an array";
  // The limit counts the quotes and escapes that dump() adds. A plain string of 38 characters
  // takes 40 and is shown in full; one of 39 is shown only as its type name, string.
  std::string text = value.dump();
  return text.size() <= 40 ? text : value.type_name();
}

std::string describe(const Value& value) {
  // Scalars are turned into a Json first, so that both overloads write a number or a string the
  // same way in a message.
  switch (value.kind()) {
    case Value::Kind::Object: return "an object";
    case Value::Kind::Array: return "an array";
    case Value::Kind::Null: return describe(Json());
    case Value::Kind::Boolean: return describe(Json(value.boolean()));
    case Value::Kind::Integer: return describe(Json(value.integer()));
    case Value::Kind::Unsigned: return describe(Json(value.unsignedInteger()));
    case Value::Kind::Float: return describe(Json(value.number()));
    case Value::Kind::String: return describe(Json(std::string(value.string())));
  }
  return {};
}

// The name of a symbol or sound record in messages: by its class once it has one, else by place.
std::string recordName(const Json& record, std::string_view kind, std::string_view list, size_t index) {
  // A record may be of any kind here, and calling find for "class" comes only after the object
  // check. A class that is missing, empty or not a string falls back to the place, such as
  // symbols[3].
  if (record.is_object()) {
    const auto it = record.find("class");
    if (it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      return std::string(kind) + ' ' + inQuotes(it->get_ref<const std::string&>());
  }
  return at(list, index);
}

std::string recordName(const Value& record, std::string_view kind, std::string_view list, size_t index) {
  // This runs before the record is known to be an object, so it relies on find to cope with other
  // kinds of value. The rules for the fallback match those of the overload above.
  const Value* name = record.find("class");
  if (name && name->isString() && !name->string().empty()) return std::string(kind) + ' ' + inQuotes(name->string());
  return at(list, index);
}

std::string symbolName(const Symbol& symbol) { return "symbol " + inQuotes(symbol.className); }

// In the enum's order.
// The most frames a symbol may have, as the authoring tool allows.
constexpr int kMaxFrames = 16'000;

// symbol() indexes this table with the enum's value to name a base in a message, so the order here
// must follow Base. The lookup by name does not depend on the order.
constexpr std::array<std::pair<std::string_view, Base>, 5> kBases{{{"MovieClip", Base::MovieClip},
                                                                   {"Sprite", Base::Sprite},
                                                                   {"Shape", Base::Shape},
                                                                   {"SimpleButton", Base::SimpleButton},
                                                                   {"TextField", Base::TextField}}};

constexpr std::array<std::pair<std::string_view, Shape::Kind>, 5> kShapeKinds{{{"rect", Shape::Kind::Rect},
                                                                               {"ellipse", Shape::Kind::Ellipse},
                                                                               {"polygon", Shape::Kind::Polygon},
                                                                               {"polyline", Shape::Kind::Polyline},
                                                                               {"text", Shape::Kind::Text}}};

constexpr std::array<std::pair<std::string_view, Align>, 3> kAligns{
    {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}}};

constexpr std::array<std::pair<std::string_view, Wave>, 3> kWaves{
    {{"tone", Wave::Tone}, {"noise", Wave::Noise}, {"melody", Wave::Melody}}};

// Pairs each JSON field of a key with the Placement member it sets. child() loops over this table,
// but its list of permitted keys is separate, so a new field has to be added in both places.
constexpr std::array<std::pair<std::string_view, double Placement::*>, 6> kPlacementFields{
    {{"x", &Placement::x},
     {"y", &Placement::y},
     {"scaleX", &Placement::scaleX},
     {"scaleY", &Placement::scaleY},
     {"rotation", &Placement::rotation},
     {"alpha", &Placement::alpha}}};

// Finds the entry whose name matches exactly, capitals included, by going through the table. An
// unknown name gives nullopt, and the caller words the error.
template <typename T, size_t N>
std::optional<T> lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view name) {
  for (const auto& [key, value] : table)
    if (key == name) return value;
  return std::nullopt;
}

// Expects points already checked by shape(): four numbers for a rect, text or ellipse, and at
// least two whole pairs for a polygon or polyline. The indexing below has no checks of its own.
Box boundsOf(const Shape& shape) {
  const std::vector<double>& p = shape.points;
  Box box;
  switch (shape.kind) {
    case Shape::Kind::Rect:
    // Stored as x, y, width, height: 10, 20, 30, 40 gives left 10, top 20, right 40, bottom 60.
    case Shape::Kind::Text: box = {p[0], p[1], p[0] + p[2], p[1] + p[3]}; break;
    // Stored as centre and radii: 50, 50, 20, 10 gives left 30, top 40, right 70, bottom 60.
    case Shape::Kind::Ellipse: box = {p[0] - p[2], p[1] - p[3], p[0] + p[2], p[1] + p[3]}; break;
    case Shape::Kind::Polygon:
    case Shape::Kind::Polyline:
      // Starts from the first point rather than from zero, which would wrongly stretch the box to
      // the origin for a shape lying wholly away from it.
      box = {p[0], p[1], p[0], p[1]};
      for (size_t i = 2; i < p.size(); i += 2) {
        box.left = std::min(box.left, p[i]);
        box.right = std::max(box.right, p[i]);
        box.top = std::min(box.top, p[i + 1]);
        box.bottom = std::max(box.bottom, p[i + 1]);
      }
      break;
  }
  // A stroke lies half on each side of the outline, so the box grows by half its width on every
  // side. With a width of 4, a box of 10, 20, 40, 60 becomes 8, 18, 42, 62.
  if (shape.stroke) {
    const double half = shape.stroke->width / 2;
    box = {box.left - half, box.top - half, box.right + half, box.bottom + half};
  }
  return box;
}

// One step of a path into a JSON document: an object key or an array index.
using Step = std::variant<std::string, size_t>;

// Writes the steps in the same form as the reader's own paths: "symbols", 2, "children", 0 becomes
// symbols[2].children[0].
std::string joinPath(std::span<const Step> steps) {
  std::string path;
  for (const Step& step : steps)
    path =
        std::holds_alternative<size_t>(step) ? at(path, std::get<size_t>(step)) : at(path, std::get<std::string>(step));
  return path;
}

// Parses a file's text with nlohmann::json, for its messages. The parser lets a key given twice in one
// object silently replace the first, so the keys are watched on the way through: a hand-written
// duplicate is a mistake.
Json parseToName(std::string_view file, std::string_view text) {
  // One open object or array. The stack of them gives, at any moment of the parse, the path to the
  // value being read.
  struct Level {
    bool array = false;
    size_t index = 0;  // arrays: the element being read
    std::string key;   // objects: the key being read
    std::set<std::string, std::less<>> keys;
  };
  std::vector<Level> levels;
  // Holds the path of the first duplicate only. It is reported after the parse, when the whole
  // record is there to take a class name from, and a syntax error anywhere in the file is reported
  // in its place.
  std::optional<std::vector<Step>> duplicate;
  const auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start: levels.emplace_back().array = event == Event::array_start; break;
      case Event::key: {
        Level& level = levels.back();
        // A key event comes only inside an object, so there is a level to take. The key is stored
        // before the check because the path copied below must end with it.
        level.key = parsed.get<std::string>();
        if (!level.keys.insert(level.key).second && !duplicate) {
          duplicate.emplace();
          // Each level adds its current position. In {"symbols": [{}, {"class": "A", "class":
          // "B"}]} the three levels give "symbols", 1, "class".
          for (const Level& l : levels) duplicate->push_back(l.array ? Step(l.index) : Step(l.key));
        }
        break;
      }
      case Event::object_end:
      // The closed container is itself an element of the level around it, so after the pop it must
      // be counted just like a plain value. Without the fall-through, indexes after a nested
      // object or array would be too low.
      case Event::array_end: levels.pop_back(); [[fallthrough]];
      case Event::value:
        // Moves on to the next element once one is complete, so index names the element being
        // read. The root value has no level around it, hence the check for an empty stack.
        if (!levels.empty() && levels.back().array) ++levels.back().index;
        break;
    }
    // Returning true keeps the value; false would make the parser drop it from the result.
    return true;
  };

  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), watch);
  } catch (const Json::exception& error) {
    // A syntax error, or a number too large. Drop the library's "[json.exception.parse_error.101] "
    // prefix; keep the position.
    const std::string_view what = error.what();
    const size_t start = what.find("] ");
    fail(file, "", "", start == std::string_view::npos ? what : what.substr(start + 2));
  }
  if (duplicate) {
    // Inside a symbol or sound, name the record by its class.
    std::span<const Step> steps = *duplicate;
    std::string record;
    // The path has at least one step, since a duplicate is found inside an open object. The first
    // step is an index, and this pointer null, when the root is an array.
    const auto* list = std::get_if<std::string>(&steps[0]);
    const auto* index = steps.size() >= 2 ? std::get_if<size_t>(&steps[1]) : nullptr;
    if (list && index && (*list == "symbols" || *list == "sounds")) {
      const Json& records = root.at(*list);  // the later one, when the list itself is given twice
      // The path was noted during the parse, but a list given twice keeps only its later version,
      // which may be shorter or no array at all. The index has to be checked against what is left.
      const bool there = records.is_array() && *index < records.size();
      // A null Json stands in for a record that is gone, which makes recordName use the place. For
      // a symbol that gives "class" as "A" and then "B", the name is symbol "B", since the later
      // value is the one kept.
      record = recordName(there ? records[*index] : Json(), *list == "symbols" ? "symbol" : "sound", *list, *index);
      // The record's name now covers the list and index, so only the path within the record
      // remains: symbol "B": class: given twice.
      steps = steps.subspan(2);
    }
    fail(file, record, joinPath(steps), "given twice");
  }
  return root;
}

// Parses a file's text into `document`, whose memory serves every file, and returns its root. A text
// that the quick reader takes is read once; any other is read again by nlohmann::json, which names the
// line and column of a mistake in JSON or the key given twice. What that reader takes where the quick
// one did not (a byte order mark) is read from its canonical form, which `canonical` keeps.
const Value& parse(std::string_view file, std::string_view text, json::Document& document,
                   std::optional<json::Document>& canonical) {
  // The returned root belongs to `document` or to `canonical`. It lasts only until that object is
  // read into again or destroyed, so the caller must be done with it before the next file.
  if (document.read(text)) return document.root();
  const Json root = parseToName(file, text);
  // dump() writes plain JSON from the parsed value, which gives the quick reader a second chance
  // at the same content.
  canonical = json::Document::parse(root.dump());
  if (!canonical) fail(file, "", "", "cannot be read as JSON");
  return canonical->root();
}

// The main movie's document and stage; what it leaves out keeps the library's defaults.
struct Document {
  std::string className;
  // Left empty when the file does not give them, so that load() can tell a missing value from a
  // given one.
  std::optional<double> frameRate;
  std::optional<int> width, height;
};

// What one file declares, before it joins the library.
struct MovieFile {
  std::optional<Document> document;
  std::vector<Symbol> symbols;
  std::vector<Sound> sounds;
};

// Reads the records of one parsed file.
class FileReader {
 public:
  explicit FileReader(std::string file) : file_(std::move(file)) {}

  MovieFile movie(const Value& root) {
    expect(root, root.isObject(), "", "an object");
    // Checked before any field is read, so a misspelt key is reported as unknown instead of being
    // quietly ignored.
    onlyKeys(root, "", {"movie", "document", "frameRate", "width", "height", "symbols", "sounds"});
    MovieFile movie;
    if (const Value* title = find(root, "movie")) expect(*title, title->isString(), "movie", "a string");
    if (const Value* document = find(root, "document")) {
      movie.document.emplace();
      Document& d = *movie.document;
      // Stage settings are read only inside this branch; the other branch refuses them, so a file
      // without a document cannot change the stage unnoticed.
      d.className = asName(*document, "document");
      if (const Value* rate = find(root, "frameRate")) d.frameRate = asPositive(*rate, "frameRate");
      if (const Value* width = find(root, "width")) d.width = asInteger(*width, "width", 1, INT_MAX);
      if (const Value* height = find(root, "height")) d.height = asInteger(*height, "height", 1, INT_MAX);
    } else {
      for (std::string_view key : {"frameRate", "width", "height"})
        if (root.contains(key)) fail(key, "given only beside \"document\"");
    }
    if (const Value* symbols = find(root, "symbols")) {
      expect(*symbols, symbols->isArray(), "symbols", "an array");
      for (size_t i = 0; i < symbols->size(); ++i) movie.symbols.push_back(symbol((*symbols)[i], i));
    }
    if (const Value* sounds = find(root, "sounds")) {
      expect(*sounds, sounds->isArray(), "sounds", "an array");
      for (size_t i = 0; i < sounds->size(); ++i) movie.sounds.push_back(sound((*sounds)[i], i));
    }
    return movie;
  }

 private:
  [[noreturn]] void fail(const Where& field, std::string_view what) const {
    // The member fail hides the free function of the same name, so the call has to be qualified.
    movie::fail(file_, record_, field.text(), what);
  }

  // Throws unless `ok`. The caller works out the condition first, so it must not itself depend on
  // the check it is passing.
  void expect(const Value& value, bool ok, const Where& field, std::string_view what) const {
    if (!ok) fail(field, "expected " + std::string(what) + ", got " + describe(value));
  }

  void onlyKeys(const Value& object, std::string_view path, std::initializer_list<std::string_view> keys) const {
    // Reports the first unknown key in the order of the items. The object must have been checked
    // to be one before this is called.
    for (const Value& item : object.items())
      if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) fail(at(path, item.key()), "unknown field");
  }

  static const Value* find(const Value& object, std::string_view key) { return object.find(key); }

  // The counterpart of find for required fields: it never returns without a value, so the result
  // can be used directly.
  const Value& need(const Value& object, std::string_view path, std::string_view key) const {
    const Value* value = find(object, key);
    if (!value) fail(at(path, key), "missing");
    return *value;
  }

  std::string asString(const Value& value, const Where& field) const {
    expect(value, value.isString(), field, "a string");
    return std::string(value.string());
  }

  // A class or instance name: a string that is not empty.
  std::string asName(const Value& value, const Where& field) const {
    std::string text = asString(value, field);
    if (text.empty()) fail(field, "empty name");
    return text;
  }

  double asNumber(const Value& value, const Where& field) const {
    expect(value, value.isNumber(), field, "a number");
    return value.number();
  }

  double asPositive(const Value& value, const Where& field) const {
    const double n = asNumber(value, field);
    if (n <= 0) fail(field, "must be more than 0, got " + describe(value));
    return n;
  }

  double asNonNegative(const Value& value, const Where& field) const {
    const double n = asNumber(value, field);
    if (n < 0) fail(field, "must not be negative, got " + describe(value));
    return n;
  }

  int asInteger(const Value& value, const Where& field, int min, int max) const {
    expect(value, value.isInteger(), field, "a whole number");
    // An unsigned value may be too large for int64_t, so anything above INT_MAX is replaced by
    // INT_MAX + 1, which exceeds every possible max. A frame of 3000000000 fails the range check
    // this way, and the message still shows the number as written.
    const bool huge = value.isUnsigned() && value.unsignedInteger() > uint64_t(INT_MAX);
    const int64_t n = huge ? int64_t(INT_MAX) + 1 : value.integer();
    if (n < min || n > max) {
      // A max of INT_MAX stands for no upper limit worth naming: a width of 0 gives "must be at
      // least 1, got 0", while frame 0 of 10 gives "0 is outside 1..10".
      fail(field, max == INT_MAX ? "must be at least " + std::to_string(min) + ", got " + describe(value)
                                 : describe(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    return int(n);
  }

  // A span of frames [first, last] within 1..frames.
  std::pair<int, int> asSpan(const Value& value, const Where& field, int frames) const {
    // Both ends are inclusive, so [3, 3] is a span of one frame. The size is asked for only once
    // the value is known to be an array.
    expect(value, value.isArray() && value.size() == 2, field, "[first, last]");
    const int first = asInteger(value[0], field.text() + "[0]", 1, frames);
    const int last = asInteger(value[1], field.text() + "[1]", 1, frames);
    if (first > last)
      fail(field, "first frame " + std::to_string(first) + " is after last frame " + std::to_string(last));
    return {first, last};
  }

  Argb asColour(const Value& value, const Where& field) const {
    const std::string text = asString(value, field);
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // The order matters: the empty check guards text[0] and begin() + 1. The sizes include the #,
    // so 4, 7 and 9 stand for 3, 6 and 8 digits.
    if (text.empty() || text[0] != '#' || !std::all_of(text.begin() + 1, text.end(), hex) ||
        (text.size() != 4 && text.size() != 7 && text.size() != 9))
      fail(field, "bad colour " + inQuotes(text) + ", expected #rgb, #rrggbb or #rrggbbaa");
    std::string digits = text.substr(1);
    // Each short digit is doubled: f80 becomes ff8800.
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    // Six digits get ff as alpha, so a colour without alpha is opaque. The checks above leave only
    // hex digits, at most eight, so stoul cannot fail here.
    const Argb rgba = std::stoul(digits.size() == 6 ? digits + "ff" : digits, nullptr, 16);
    // Moves alpha from the lowest byte to the highest. #11223380 is read as 0x11223380 and
    // returned as 0x80112233; #f80 goes through 0xff8800ff to 0xffff8800.
    return (rgba >> 8) | (rgba << 24);
  }

  Symbol symbol(const Value& j, size_t index) {
    // Set before anything is checked, so that even a record that is no object is named in its
    // message, by its place in the list.
    record_ = recordName(j, "symbol", "symbols", index);
    expect(j, j.isObject(), "", "an object");
    onlyKeys(j, "", {"class", "base", "frames", "labels", "children", "shapes", "hit", "text"});
    Symbol symbol;
    symbol.file = file_;
    symbol.className = asName(need(j, "", "class"), "class");
    // The base and then the frame count must be read before the rest: the fields below are allowed
    // or refused by the base, and labels, children and shapes are checked against the frame count.
    if (const Value* base = find(j, "base")) {
      const std::string text = asString(*base, "base");
      const std::optional<Base> known = lookup(kBases, text);
      if (!known) fail("base", "unknown base " + inQuotes(text));
      symbol.base = *known;
    }
    const bool clip = symbol.base == Base::MovieClip;
    if (const Value* frames = find(j, "frames")) {
      symbol.frames = asInteger(*frames, "frames", 1, kMaxFrames);
      if (symbol.frames > 1 && !clip) fail("frames", "only a MovieClip has more than one frame");
    }
    if (const Value* labels = find(j, "labels")) {
      expect(*labels, labels->isObject(), "labels", "an object");
      for (const Value& frame : labels->items()) {
        const std::string_view label = frame.key();
        const std::string field = at("labels", label);
        if (label.empty()) fail(field, "empty label");
        // Labels map a name to a frame, as in {"open": 5}. The upper limit is the symbol's own
        // frame count.
        const int on = asInteger(frame, field, 1, symbol.frames);
        // labelOn sees the labels added so far, so two labels on one frame are caught when the
        // second is read. An empty answer can only mean no label, because empty labels were
        // refused above.
        if (const std::string_view other = symbol.labelOn(on); !other.empty())
          fail(field, "frame " + std::to_string(on) + " already has the label " + inQuotes(other));
        symbol.labels.emplace_back(label, on);
      }
    }
    if (const Value* children = find(j, "children")) {
      if (symbol.base == Base::Shape || symbol.base == Base::TextField)
        fail("children", "a " + std::string(kBases[size_t(symbol.base)].first) + " has no children");
      expect(*children, children->isArray(), "children", "an array");
      // The child receives the half-built symbol: it needs the frame count for its default span
      // and the children already added for the check on names.
      for (size_t i = 0; i < children->size(); ++i)
        symbol.children.push_back(child((*children)[i], at("children", i), symbol));
      // Done after the loop because a mask may name a sibling that comes later in the list.
      findMaskedSiblings(symbol);
    }
    if (const Value* shapes = find(j, "shapes")) {
      expect(*shapes, shapes->isArray(), "shapes", "an array");
      for (size_t i = 0; i < shapes->size(); ++i) {
        const std::string path = at("shapes", i);
        symbol.shapes.push_back(shape((*shapes)[i], path));
        // shape() accepts a "frames" key but does not read it, as only here is the symbol's frame
        // count known. It has also checked that the element is an object.
        const Value* frames = find((*shapes)[i], "frames");
        // shapeFrames runs parallel to shapes, one span for each shape at the same index. A shape
        // without "frames" is shown on all of them.
        symbol.shapeFrames.push_back(frames ? asSpan(*frames, Where(path, "frames"), symbol.frames)
                                            : std::pair(1, symbol.frames));
      }
    }
    if (const Value* hit = find(j, "hit")) {
      if (symbol.base != Base::SimpleButton) fail("hit", "only a SimpleButton has a hit area");
      expect(*hit, hit->isArray(), "hit", "an array");
      for (size_t i = 0; i < hit->size(); ++i) {
        const std::string path = at("hit", i);
        symbol.hit.push_back(shape((*hit)[i], path));
        // The shape reader shared with "shapes" lets "frames" through, so a hit area has to refuse
        // it separately.
        if ((*hit)[i].contains("frames")) fail(Where(path, "frames"), "a hit area has no frames");
      }
    }
    if (const Value* text = find(j, "text")) {
      if (symbol.base != Base::TextField) fail("text", "only a TextField has text");
      symbol.text = asString(*text, "text");
    }
    return symbol;
  }

  // A mask layer names the sibling it masks: one child on its frames, not itself, masked by no other
  // layer (one mask masks one object).
  void findMaskedSiblings(Symbol& symbol) const {
    for (size_t i = 0; i < symbol.children.size(); ++i) {
      TimelineChild& mask = symbol.children[i];
      if (mask.masksName.empty()) continue;
      const std::string field = at(at("children", i), "masks");
      const std::string span = std::to_string(mask.first) + ".." + std::to_string(mask.last);
      // The comparison is by name, so a mask cannot name a sibling that shares its own name
      // either.
      if (mask.masksName == mask.name) fail(field, "a mask cannot mask itself");
      for (size_t k = 0; k < symbol.children.size(); ++k) {
        const TimelineChild& other = symbol.children[k];
        // Two inclusive spans overlap unless one ends before the other starts. Sharing a single
        // frame is enough: the sibling need not cover the mask's whole span.
        if (k == i || other.name != mask.masksName || other.last < mask.first || mask.last < other.first) continue;
        // `masks` is negative until a sibling is found, so a second match shows here. A mask for
        // "a" on 1..10 is refused when one "a" is on 1..5 and another on 6..10, because it would
        // have two targets.
        if (mask.masks >= 0)
          fail(field, inQuotes(mask.masksName) + " is more than one child on frames " + span + " (" +
                          at("children", size_t(mask.masks)) + " and " + at("children", k) + ")");
        mask.masks = static_cast<int>(k);
      }
      if (mask.masks < 0) fail(field, "no sibling " + inQuotes(mask.masksName) + " on frames " + span);
      symbol.maskLayers = true;
      // Looking back is enough, since earlier children have their targets settled and later ones
      // will look back at this one. Frames are not compared: two masks for one child are refused
      // even when their spans do not meet.
      for (size_t k = 0; k < i; ++k) {
        if (symbol.children[k].masks == mask.masks)
          fail(field, inQuotes(mask.masksName) + " is masked already by " + at("children", k));
      }
    }
  }

  TimelineChild child(const Value& j, const std::string& path, const Symbol& parent) const {
    expect(j, j.isObject(), path, "an object");
    onlyKeys(j, path, {"name", "symbol", "frames", "keys", "masks"});
    TimelineChild child;
    if (const Value* name = find(j, "name")) child.name = asString(*name, Where(path, "name"));
    if (const Value* masks = find(j, "masks")) child.masksName = asName(*masks, Where(path, "masks"));
    child.symbolName = asName(need(j, path, "symbol"), Where(path, "symbol"));
    const Value* frames = find(j, "frames");
    std::tie(child.first, child.last) =
        frames ? asSpan(*frames, Where(path, "frames"), parent.frames) : std::pair(1, parent.frames);
    // A name may be used again on separate frames: "a" on 1..5 and another on 6..10 is fine, but
    // 5..10 clashes on frame 5. Only earlier siblings are in the list yet, so each pair is
    // compared once, and unnamed children never clash.
    if (!child.name.empty()) {
      for (size_t i = 0; i < parent.children.size(); ++i) {
        const TimelineChild& other = parent.children[i];
        if (other.name == child.name && other.first <= child.last && child.first <= other.last)
          fail(at(path, "name"), inQuotes(child.name) + " is already on frames " + std::to_string(other.first) + ".." +
                                     std::to_string(other.last) + " (" + at("children", i) + ")");
      }
    }

    const Value* keys = find(j, "keys");
    if (!keys) {
      // Without keys the child gets one default placement on its first frame. Together with the
      // checks below, this means a child has at least one key, the first key is on its first
      // frame, and the frames rise strictly.
      child.keys.push_back({child.first, {}});
      return child;
    }
    const std::string keysPath = at(path, "keys");
    expect(*keys, keys->isArray(), keysPath, "an array");
    if (keys->empty()) fail(keysPath, "needs at least one key");
    // Declared outside the loop so that a key inherits what it leaves out from the key before.
    // After {"x": 10, "y": 5}, the key {"frame": 5, "x": 20} has x 20 and y still 5.
    Placement placement;
    for (size_t i = 0; i < keys->size(); ++i) {
      const Value& key = (*keys)[i];
      const std::string keyPath = at(keysPath, i);
      expect(key, key.isObject(), keyPath, "an object");
      onlyKeys(key, keyPath, {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha"});
      const Where framePath(keyPath, "frame");
      const Value* frameValue = find(key, "frame");
      // A missing frame means the child's first frame. In effect only the first key may leave it
      // out, as a later one would fail the order check below.
      const int frame = frameValue ? asInteger(*frameValue, framePath, child.first, child.last) : child.first;
      if (i == 0 && frame != child.first)
        fail(framePath, "the first key must be on the child's first frame " + std::to_string(child.first));
      if (i > 0 && frame <= child.keys.back().frame)
        fail(framePath, "frame " + std::to_string(frame) + " is not after the previous key's frame " +
                            std::to_string(child.keys.back().frame));
      for (const auto& [field, member] : kPlacementFields)
        if (const Value* value = find(key, field)) placement.*member = asNumber(*value, Where(keyPath, field));
      // The test is on the inherited value, but every earlier key has passed it. A value out of
      // range therefore comes from this key's own "alpha", which is why the result of find is used
      // below without a null check; this relies on the default alpha being within 0..1.
      if (placement.alpha < 0 || placement.alpha > 1)
        fail(at(keyPath, "alpha"), describe(*key.find("alpha")) + " is outside 0..1");
      child.keys.push_back({frame, placement});
    }
    return child;
  }

  Shape shape(const Value& j, const std::string& path) const {
    expect(j, j.isObject(), path, "an object");
    // The type comes first because it decides which other keys are allowed. Each case below passes
    // its own list to onlyKeys, so "cx" on a rect is an unknown field.
    const std::string type = asString(need(j, path, "type"), Where(path, "type"));
    const std::optional<Shape::Kind> kind = lookup(kShapeKinds, type);
    if (!kind) fail(at(path, "type"), "unknown shape type " + inQuotes(type));
    Shape shape;
    shape.kind = *kind;
    // Three readers for required numbers: a coordinate may be anything, a size may be zero, and a
    // radius must be more than zero.
    const auto coordinate = [&](std::string_view key) { return asNumber(need(j, path, key), Where(path, key)); };
    const auto size = [&](std::string_view key) { return asNonNegative(need(j, path, key), Where(path, key)); };
    const auto radius = [&](std::string_view key) { return asPositive(need(j, path, key), Where(path, key)); };
    switch (shape.kind) {
      case Shape::Kind::Rect:
        onlyKeys(j, path, {"type", "frames", "x", "y", "w", "h", "fill", "stroke"});
        // The order in which the numbers are stored is what boundsOf reads back. A braced list is
        // evaluated from left to right, so the first missing field in this order is the one
        // reported.
        shape.points = {coordinate("x"), coordinate("y"), size("w"), size("h")};
        break;
      case Shape::Kind::Ellipse:
        onlyKeys(j, path, {"type", "frames", "cx", "cy", "rx", "ry", "fill", "stroke"});
        shape.points = {coordinate("cx"), coordinate("cy"), radius("rx"), radius("ry")};
        break;
      case Shape::Kind::Polygon:
      case Shape::Kind::Polyline: {
        const bool polygon = shape.kind == Shape::Kind::Polygon;
        // Only a polygon encloses an area, so "fill" on a polyline is refused as unknown.
        if (polygon)
          onlyKeys(j, path, {"type", "frames", "points", "fill", "stroke"});
        else
          onlyKeys(j, path, {"type", "frames", "points", "stroke"});
        const std::string pointsPath = at(path, "points");
        const Value& points = need(j, path, "points");
        expect(points, points.isArray(), pointsPath, "an array of x, y pairs");
        for (size_t i = 0; i < points.size(); ++i) shape.points.push_back(asNumber(points[i], Where(pointsPath, i)));
        // Ensures whole pairs, which boundsOf needs when it reads p[i + 1]. Seven numbers fail
        // here, before the count of points below would round them down to three.
        if (points.size() % 2 != 0) fail(pointsPath, std::to_string(points.size()) + " numbers do not make x, y pairs");
        const size_t least = polygon ? 3 : 2;
        if (points.size() / 2 < least)
          fail(pointsPath, "a " + type + " needs at least " + std::to_string(least) + " points, got " +
                               std::to_string(points.size() / 2));
        break;
      }
      case Shape::Kind::Text:
        onlyKeys(j, path, {"type", "frames", "x", "y", "w", "h", "text", "size", "align", "fill"});
        shape.points = {coordinate("x"), coordinate("y"), size("w"), size("h")};
        shape.text = asString(need(j, path, "text"), Where(path, "text"));
        if (const Value* textSize = find(j, "size")) shape.textSize = asPositive(*textSize, Where(path, "size"));
        if (const Value* align = find(j, "align")) {
          const std::string name = asString(*align, Where(path, "align"));
          const std::optional<Align> known = lookup(kAligns, name);
          if (!known) fail(at(path, "align"), "expected \"left\", \"center\" or \"right\", got " + inQuotes(name));
          shape.align = *known;
        }
        // Text is opaque black unless "fill" is given. This must come before the fill is read
        // below, or it would overwrite the given colour.
        shape.fill = 0xff000000;
        break;
    }
    if (const Value* fill = find(j, "fill")) shape.fill = asColour(*fill, Where(path, "fill"));
    if (const Value* stroke = find(j, "stroke")) {
      const std::string strokePath = at(path, "stroke");
      expect(*stroke, stroke->isObject(), strokePath, "an object");
      onlyKeys(*stroke, strokePath, {"width", "color"});
      // The stroke exists as soon as the object is there: an empty {} is a valid stroke with the
      // default width and colour.
      shape.stroke.emplace();
      if (const Value* width = find(*stroke, "width")) shape.stroke->width = asPositive(*width, Where(strokePath, "width"));
      if (const Value* color = find(*stroke, "color")) shape.stroke->color = asColour(*color, Where(strokePath, "color"));
    }
    // A polyline cannot have a fill, so this check comes before the general one to name the exact
    // field that is needed.
    if (shape.kind == Shape::Kind::Polyline && !shape.stroke) fail(at(path, "stroke"), "missing");
    if (!shape.fill && !shape.stroke) fail(path, "needs a fill or a stroke");
    // Last, because the bounds include the stroke's width.
    shape.bounds = boundsOf(shape);
    return shape;
  }

  Sound sound(const Value& j, size_t index) {
    record_ = recordName(j, "sound", "sounds", index);
    expect(j, j.isObject(), "", "an object");
    onlyKeys(j, "", {"class", "duration", "wave", "notes"});
    Sound sound;
    sound.file = file_;
    sound.className = asName(need(j, "", "class"), "class");
    sound.duration = asPositive(need(j, "", "duration"), "duration");
    if (const Value* wave = find(j, "wave")) {
      const std::string name = asString(*wave, "wave");
      const std::optional<Wave> known = lookup(kWaves, name);
      if (!known) fail("wave", "unknown wave " + inQuotes(name) + ", expected \"tone\", \"noise\" or \"melody\"");
      sound.wave = *known;
    }
    const Value* notes = find(j, "notes");
    // The pointer is kept because the rules below tell a missing list from an empty one.
    if (notes) {
      expect(*notes, notes->isArray(), "notes", "an array of frequencies");
      for (size_t i = 0; i < notes->size(); ++i) sound.notes.push_back(asPositive((*notes)[i], Where("notes", i)));
    }
    // Refuses even an empty list, as the field has no meaning for noise.
    if (sound.wave == Wave::Noise && notes) fail("notes", "a noise has no notes");
    if (sound.wave == Wave::Melody && sound.notes.empty()) fail("notes", "a melody needs at least one note");
    if (sound.wave == Wave::Tone) {
      // Only a missing list gets the default of 440. An empty one stays empty and fails on the
      // next line with "a tone has one note, got 0".
      if (!notes) sound.notes = {440};
      if (sound.notes.size() != 1) fail("notes", "a tone has one note, got " + std::to_string(sound.notes.size()));
    }
    return sound;
  }

  std::string file_;
  // Set by symbol() and sound() and added to messages by fail(), so child(), shape() and the other
  // readers need no argument for it.
  std::string record_;  // the symbol or sound being read
};

// Fails when a symbol contains itself through its children: building it would never end.
class CycleCheck {
 public:
  // Walks depth first through the children. Symbols marked kOpen are exactly those in chain_, the
  // path from the start to here, so meeting one again closes a loop. Every child's symbol pointer
  // must be set before this is called.
  void visit(const Symbol& symbol) {
    // A finished symbol has no cycle below it, so one used in many places is walked once. The
    // state is kept between calls for the same reason.
    if (state_[&symbol] == kDone) return;
    state_[&symbol] = kOpen;
    chain_.push_back(&symbol);
    for (size_t i = 0; i < symbol.children.size(); ++i) {
      const Symbol& inner = *symbol.children[i].symbol;
      // A symbol not seen yet is added by the lookup with the value zero, which is kNew; that
      // enumerator has to stay first.
      if (state_[&inner] == kOpen) {
        std::string cycle;
        // Starts at the repeated symbol and leaves out the path that led to it. From A through B
        // and C back to B, the message lists "B" > "C" > "B".
        for (auto it = std::find(chain_.begin(), chain_.end(), &inner); it != chain_.end(); ++it)
          cycle += inQuotes((*it)->className) + " > ";
        fail(symbol.file, symbolName(symbol), at(at("children", i), "symbol"),
             "symbol contains itself: " + cycle + inQuotes(inner.className));
      }
      visit(inner);
    }
    chain_.pop_back();
    // Set only after all children are finished; marking it earlier would hide a loop that returns
    // to this symbol.
    state_[&symbol] = kDone;
  }

 private:
  enum State { kNew, kOpen, kDone };
  std::unordered_map<const Symbol*, State> state_;
  std::vector<const Symbol*> chain_;
};

}  // namespace

// Asks `next` for one file after another until it returns false. The first pass reads and collects
// records, the second links children to symbols, and the last checks for cycles and the document's
// class. Any error throws, so a caller never gets a partly loaded library.
std::shared_ptr<Library> Library::load(const std::function<bool(std::string& file, std::string_view& text)>& next) {
  auto library = std::make_shared<Library>();
  std::string documentFile;
  json::Document document;
  std::string file;
  for (std::string_view text; next(file, text);) {
    // Declared out here because parse() may return a reference into it, which movie() reads until
    // it is done.
    std::optional<json::Document> canonical;
    MovieFile movie = FileReader(file).movie(parse(file, text, document, canonical));
    if (movie.document) {
      // documentFile serves both as the mark that a document has been read and as the name to show
      // in this message.
      if (!documentFile.empty()) fail(file, "", "document", "already declared in " + documentFile);
      documentFile = file;
      library->documentClass_ = movie.document->className;
      // Falls back to the value already in the library, so a setting the document leaves out is
      // unchanged.
      library->frameRate_ = movie.document->frameRate.value_or(library->frameRate_);
      library->width_ = movie.document->width.value_or(library->width_);
      library->height_ = movie.document->height.value_or(library->height_);
    }
    // Symbols and sounds share one set of class names. Each record is added right after its check,
    // so a duplicate within one file is caught as well as one between files.
    const auto checkNew = [&](const std::string& className, std::string_view record) {
      if (const Symbol* other = library->symbol(className))
        fail(file, record, "class", "already defined in " + other->file);
      if (const Sound* other = library->sound(className))
        fail(file, record, "class", "already defined as a sound in " + other->file);
    };
    for (Symbol& symbol : movie.symbols) {
      checkNew(symbol.className, symbolName(symbol));
      library->symbols_.emplace(symbol.className, std::move(symbol));
    }
    for (Sound& sound : movie.sounds) {
      checkNew(sound.className, "sound " + inQuotes(sound.className));
      library->sounds_.emplace(sound.className, std::move(sound));
    }
  }

  // Linking waits until every file is read, because a child may use a symbol from a later file.
  for (auto& [className, symbol] : library->symbols_) {
    // The symbol has its final place in the library now, so its shapes can be pointed at.
    symbol.frameShapes.clear();
    // Frames count from 1 and the list from 0, so the shapes of frame n are at index n - 1.
    for (int frame = 1; frame <= symbol.frames; ++frame) symbol.frameShapes.push_back(symbol.shapesOn(frame));
    for (size_t i = 0; i < symbol.children.size(); ++i) {
      TimelineChild& child = symbol.children[i];
      child.workOutPlacements();
      // A plain pointer into the library's own map, so the symbols must stay where they are from
      // now on.
      child.symbol = library->symbol(child.symbolName);
      if (!child.symbol)
        fail(symbol.file, symbolName(symbol), at(at("children", i), "symbol"),
             "unknown symbol " + inQuotes(child.symbolName));
    }
  }
  // One checker serves all the symbols. Every one is used as a starting point, so a loop that the
  // document's class never reaches is found too.
  CycleCheck cycles;
  for (const auto& [className, symbol] : library->symbols_) cycles.visit(symbol);
  // Checked at the end because the class may be defined in another file than the one that declares
  // the document. A library without a document is allowed.
  if (!documentFile.empty() && !library->symbol(library->documentClass_))
    fail(documentFile, "", "document", "unknown symbol " + inQuotes(library->documentClass_));
  return library;
}

std::shared_ptr<Library> Library::loadDirectory(const std::filesystem::path& folder) {
  std::error_code error;
  // The overload with an error code returns false instead of throwing, so a missing folder and one
  // that cannot be examined both end in a LoadError.
  if (!std::filesystem::is_directory(folder, error)) throw LoadError(folder.string() + ": no such movie folder");
  std::vector<std::filesystem::path> paths;
  // Looks only at the folder itself, not at folders inside it, and the extension must match in
  // lower case.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
  // A directory is listed in no fixed order. Sorting makes loading repeatable, including which of
  // two files is named as the earlier one when a class is defined twice.
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

  // One file at a time, each read whole into the text of the one before.
  std::string buffer;
  size_t next = 0;
  // The text handed out is a view of `buffer`, which the next call overwrites. load() must have
  // finished with one file before it asks for another, and it does so by copying out what it keeps
  // in each turn of its loop.
  return load([&](std::string& file, std::string_view& text) {
    if (next == paths.size()) return false;
    const std::filesystem::path& path = paths[next++];
    file = path.filename().string();
    // Opened at the end so that tellg gives the size, and in binary so that this size matches the
    // bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size >= 0) {
      buffer.resize(size_t(size));
      in.seekg(0);
      in.read(buffer.data(), size);
    }
    // A negative size means the file could not be opened or measured. A file that turns out
    // shorter than its size sets the stream's fail state during the read, so it is refused rather
    // than parsed with leftover bytes.
    if (size < 0 || !in) throw LoadError(file + ": cannot be read");
    text = buffer;
    return true;
  });
}

// Takes pairs of file name and text, in the order given. The views point into `files`, which
// outlives them because load() finishes before this returns.
std::shared_ptr<Library> Library::loadTexts(const std::vector<std::pair<std::string, std::string>>& files) {
  size_t next = 0;
  return load([&](std::string& file, std::string_view& text) {
    if (next == files.size()) return false;
    file = files[next].first;
    text = files[next].second;
    ++next;
    return true;
  });
}

}  // namespace movie
