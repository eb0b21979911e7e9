#include "flash/net/JsonValue.h"

#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "flash/Array.h"
#include "flash/Object.h"

namespace flash::net {
namespace {

using Json = nlohmann::ordered_json;

// `path` holds the objects being converted, so an object inside itself is not followed.
std::optional<Json> convert(const Value& value, std::vector<const Object*>& path) {
  switch (value.kind()) {
    case Value::Kind::Undefined: return std::nullopt;
    case Value::Kind::Null: return Json(nullptr);
    case Value::Kind::Boolean: return Json(value.boolean());
    case Value::Kind::Number: return std::isfinite(value.number()) ? Json(value.number()) : Json(nullptr);
    case Value::Kind::String: return Json(value.string());
    case Value::Kind::Object: break;
  }
  const Object& object = *value.object();
  const auto* array = dynamic_cast<const Array*>(&object);
  if (!array && typeid(object) != typeid(Object)) return std::nullopt;
  for (const Object* outer : path)
    if (outer == &object) return std::nullopt;
  if (path.size() == kJsonDepthLimit) throw JsonTooDeep();

  path.push_back(&object);
  Json json;
  if (array) {
    json = Json::array();
    for (const Value& element : array->elements()) json.push_back(convert(element, path).value_or(nullptr));
  } else {
    json = Json::object();
    // The names are unique already: each is added without the record's own search for it.
    auto& members = json.get_ref<Json::object_t&>();
    for (const std::string& name : object.propertyNames())
      if (auto property = convert(object.getProperty(name), path)) members.emplace_back(name, std::move(*property));
  }
  path.pop_back();
  return json;
}

// The text of a JSON value, as nlohmann's compact dump writes it but for the numbers.
void writeJson(const Json& json, std::string& out) {
  const auto writeString = [&out](const Json& text) {
    out += text.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  switch (json.type()) {
    case Json::value_t::object: {
      out += '{';
      const char* separator = "";
      for (const auto& [name, member] : json.get_ref<const Json::object_t&>()) {
        out += separator;
        writeString(Json(name));
        out += ':';
        writeJson(member, out);
        separator = ",";
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      const char* separator = "";
      for (const Json& element : json.get_ref<const Json::array_t&>()) {
        out += separator;
        writeJson(element, out);
        separator = ",";
      }
      out += ']';
      return;
    }
    case Json::value_t::number_float: {
      const double number = json.get<double>();
      out += std::isfinite(number) ? numberToString(number) : "null";
      return;
    }
    case Json::value_t::string: writeString(json); return;
    default: out += json.dump(); return;  // null, booleans, whole numbers kept as such
  }
}

// Builds the runtime value as the parser reads the text, one event at a time: no tree of JSON in
// between, and the record's keys are found through the Object's own index.
class ValueBuilder {
 public:
  bool null() { return add(flash::null); }
  bool boolean(bool b) { return add(b); }
  bool number_integer(Json::number_integer_t n) { return add(static_cast<double>(n)); }
  bool number_unsigned(Json::number_unsigned_t n) { return add(static_cast<double>(n)); }
  bool number_float(Json::number_float_t n, const std::string&) { return add(n); }
  bool string(std::string& s) { return add(std::move(s)); }
  bool binary(Json::binary_t&) { return false; }  // not in JSON text
  bool start_object(size_t) { return open(create<Object>(), nullptr); }
  bool start_array(size_t) {
    auto array = create<Array>();
    Array* elements = array.get();
    return open(std::move(array), elements);
  }
  bool key(std::string& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  // The parser's own message would quote the text around the fault, which may be any bytes and
  // any length: the place says enough.
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception&) {
    why_ = "not JSON at byte " + std::to_string(position);
    return false;
  }

  Value result() && { return std::move(result_); }
  std::string why() && { return std::move(why_); }

 private:
  struct Open {
    std::shared_ptr<Object> container;
    Array* array;  // or a record
  };

  bool add(Value value) {
    if (open_.empty())
      result_ = std::move(value);
    else if (Array* array = open_.back().array)
      array->elements().push_back(std::move(value));
    else
      open_.back().container->setProperty(key_, value);
    return true;
  }

  bool open(std::shared_ptr<Object> container, Array* array) {
    if (open_.size() == kJsonDepthLimit) {
      why_ = "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels";
      return false;
    }
    add(container);
    open_.push_back({std::move(container), array});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  std::vector<Open> open_;
  std::string key_;
  Value result_;
  std::string why_;
};

}  // namespace

JsonTooDeep::JsonTooDeep() : std::length_error("nested deeper than " + std::to_string(kJsonDepthLimit) + " levels") {}

std::optional<Json> toJson(const Value& value) {
  std::vector<const Object*> path;
  return convert(value, path);
}

std::string jsonText(const nlohmann::ordered_json& json) {
  std::string text;
  writeJson(json, text);
  return text;
}

std::optional<Value> parseJson(std::string_view text, std::string* why) {
  ValueBuilder builder;
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder).result();
  if (why) *why = std::move(builder).why();
  return std::nullopt;
}

}  // namespace flash::net
