#include "flash/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace flash {

// The dynamic properties: a list in the order they were added and, once the list is longer than a
// few, an index from name to place in the list. A short list closes up as a property is deleted; in
// a long one a deleted property leaves a gap, found by no look-up, until the gaps make up half of the
// list: then it closes up and the index is made again, so deleting is cheap however long the list.
struct Object::Properties {
  struct Property {
    std::string name;
    Value value;
    bool deleted = false;  // a gap, only in an indexed list
  };
  // A short list is searched in order: cheaper than hashing, and most objects have a few properties.
  static constexpr size_t kUnindexed = 8;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
  };
  using Index = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;

  std::vector<Property> list;
  size_t gaps = 0;
  std::unique_ptr<Index> index;  // while the list is longer than kUnindexed

  Property* find(std::string_view name) {
    if (index) {
      const auto found = index->find(name);
      return found == index->end() ? nullptr : &list[found->second];
    }
    for (Property& property : list)
      if (property.name == name) return &property;
    return nullptr;
  }
  const Property* find(std::string_view name) const { return const_cast<Properties*>(this)->find(name); }

  // Adds a property that is not there.
  void add(std::string_view name, const Value& value) {
    list.push_back({std::string(name), value});
    if (index)
      index->emplace(list.back().name, list.size() - 1);
    else if (list.size() > kUnindexed)
      reindex();
  }

  bool remove(std::string_view name) {
    Property* property = find(name);
    if (!property) return false;
    // The value is let go of once the list is in order again, whatever its freeing sets off.
    Property gone = std::move(*property);
    if (!index) {
      list.erase(list.begin() + (property - list.data()));
      return true;
    }
    index->erase(gone.name);
    property->deleted = true;
    if (++gaps * 2 >= list.size()) closeGaps();
    return true;
  }

  void closeGaps() {
    std::erase_if(list, [](const Property& property) { return property.deleted; });
    gaps = 0;
    reindex();
  }

  void reindex() {
    if (list.size() <= kUnindexed) {
      index.reset();
      return;
    }
    if (!index) index = std::make_unique<Index>();
    index->clear();
    index->reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
      if (!list[i].deleted) index->emplace(list[i].name, i);
  }
};

void Object::DropProperties::operator()(Properties* properties) const { delete properties; }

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
  if (dynamic_)
    if (const Properties::Property* property = dynamic_->find(name)) return property->value;
  return {};
}

void Object::setProperty(std::string_view name, const Value& value) {
  if (!dynamic_) dynamic_.reset(new Properties);
  if (Properties::Property* property = dynamic_->find(name))
    property->value = value;
  else
    dynamic_->add(name, value);
}

bool Object::hasOwnProperty(std::string_view name) const { return dynamic_ && dynamic_->find(name); }

bool Object::deleteProperty(std::string_view name) { return dynamic_ && dynamic_->remove(name); }

std::vector<std::string> Object::propertyNames() const {
  std::vector<std::string> names;
  if (dynamic_) {
    names.reserve(dynamic_->list.size() - dynamic_->gaps);
    for (const Properties::Property& property : dynamic_->list)
      if (!property.deleted) names.push_back(property.name);
  }
  return names;
}

}  // namespace flash
