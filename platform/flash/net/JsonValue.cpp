#include "flash/net/JsonValue.h"

#include <cmath>
#include <typeinfo>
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

  path.push_back(&object);
  Json json;
  if (array) {
    json = Json::array();
    for (const Value& element : array->elements()) json.push_back(convert(element, path).value_or(nullptr));
  } else {
    json = Json::object();
    for (const std::string& name : object.propertyNames())
      if (auto property = convert(object.getProperty(name), path)) json[name] = std::move(*property);
  }
  path.pop_back();
  return json;
}

}  // namespace

std::optional<Json> toJson(const Value& value) {
  std::vector<const Object*> path;
  return convert(value, path);
}

Value fromJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return json.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return json.get<double>();
    case Json::value_t::string: return json.get<std::string>();
    case Json::value_t::array: {
      auto array = create<Array>();
      for (const Json& element : json) array->push(fromJson(element));
      return array;
    }
    case Json::value_t::object: {
      auto record = create<Object>();
      for (const auto& [name, property] : json.items()) record->setProperty(name, fromJson(property));
      return record;
    }
    default: return null;
  }
}

}  // namespace flash::net
