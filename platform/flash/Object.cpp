#include "flash/Object.h"

#include <algorithm>

namespace flash {

Object::~Object() = default;

std::string_view Object::shortClassName() const {
  const std::string_view name = className();
  const size_t separator = name.find_last_of(".:");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string Object::toString() const {
  std::string text = "[object ";
  text += shortClassName();
  text += ']';
  return text;
}

Value Object::getProperty(std::string_view name) const {
  if (dynamic_) {
    for (const auto& [key, value] : *dynamic_)
      if (key == name) return value;
  }
  return {};
}

void Object::setProperty(std::string_view name, const Value& value) {
  if (!dynamic_) dynamic_ = std::make_unique<Properties>();
  for (auto& [key, existing] : *dynamic_) {
    if (key == name) {
      existing = value;
      return;
    }
  }
  dynamic_->emplace_back(std::string(name), value);
}

bool Object::hasOwnProperty(std::string_view name) const {
  return dynamic_ && std::any_of(dynamic_->begin(), dynamic_->end(),
                                 [name](const auto& property) { return property.first == name; });
}

bool Object::deleteProperty(std::string_view name) {
  if (!dynamic_) return false;
  const auto found =
      std::find_if(dynamic_->begin(), dynamic_->end(), [name](const auto& property) { return property.first == name; });
  if (found == dynamic_->end()) return false;
  dynamic_->erase(found);
  return true;
}

std::vector<std::string> Object::propertyNames() const {
  std::vector<std::string> names;
  if (dynamic_) {
    names.reserve(dynamic_->size());
    for (const auto& property : *dynamic_) names.push_back(property.first);
  }
  return names;
}

}  // namespace flash
