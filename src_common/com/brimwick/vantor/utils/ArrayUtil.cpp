/*
 * List helpers for the runtime's dynamic arrays: random picks, removal, search by property and
 * reordering. Methods that remove or reorder change the caller's array in place, while those that
 * collect build a new one. A null list throws the runtime's null reference error through checked.
 * A failed removal gives undefined, whereas a failed lookup gives null.
 */
#include "com/brimwick/vantor/utils/ArrayUtil.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/brimwick/vantor/utils/MathUtil.h"
#include "com/brimwick/vantor/utils/ObjectUtil.h"
#include "flash/errors/Error.h"

namespace com::brimwick::vantor::utils {

namespace {

using flash::Value;

flash::Array& checked(const ArrayUtil::List& list) {
  if (!list) throw flash::errors::nullReference();
  return *list;
}

// An index from 0 to size - 1, drawn as every random pick here draws it.
size_t randomIndex(size_t size) {
  // size must be at least 1, since 0 would ask for the range 0 to -1; callers rule out empty lists
  // first.
  return static_cast<size_t>(MathUtil::getRandomIntInRange(0, static_cast<int32_t>(size) - 1));
}

// Moves the value out before the erase destroys its slot; the remaining elements keep their order.
Value takeAt(std::vector<Value>& elements, size_t index) {
  Value taken = std::move(elements[index]);
  elements.erase(elements.begin() + static_cast<ptrdiff_t>(index));
  return taken;
}

// A property of an element; values that are not objects have none.
Value propertyOf(const Value& value, std::string_view name) {
  return value.isObject() ? value.object()->getProperty(name) : Value();
}

// Null and undefined elements never match, even when undefined is sought. A text or number does
// get compared, with undefined as its property.
bool hasPropertyValue(const Value& element, std::string_view name, const Value& value) {
  return !element.isNullish() && looseEquals(propertyOf(element, name), value);
}

std::optional<size_t> indexByPropertyValue(const flash::Array& list, std::string_view name, const Value& value) {
  const auto& elements = list.elements();
  for (size_t i = 0; i < elements.size(); ++i)
    if (hasPropertyValue(elements[i], name, value)) return i;
  return std::nullopt;
}

}  // namespace

// Draws without replacement: each pick leaves the working list, so no position comes up twice,
// though equal elements may. A count of -1 takes the whole list; other counts are first fitted to
// 0..length.
ArrayUtil::List ArrayUtil::getRandomElements(const List& list, int32_t count, bool remove) {
  flash::Array& source = checked(list);
  const auto length = source.length();
  const auto picks = count == -1 ? length : flash::toUint32(MathUtil::normalize(count, 0, length));
  // With remove the picks come out of the caller's own array, otherwise out of a copy.
  List working = remove ? list : source.slice();
  auto& elements = working->elements();
  auto picked = flash::create<flash::Array>();
  picked->elements().reserve(picks);
  for (uint32_t i = 0; i < picks; ++i) picked->push(takeAt(elements, randomIndex(elements.size())));
  return picked;
}

Value ArrayUtil::getRandomElement(const List& list, bool remove) {
  auto& elements = checked(list).elements();
  if (elements.empty()) return flash::null;
  const size_t index = randomIndex(elements.size());
  return remove ? takeAt(elements, index) : elements[index];
}

// A draw without replacement, returned as a new array in the order drawn.
ArrayUtil::List ArrayUtil::shuffle(const List& list, bool /*copy*/) { return getRandomElements(list); }

ArrayUtil::List ArrayUtil::getKeys(const Value& object) {
  auto keys = flash::create<flash::Array>();
  // Values that count as false, like texts, numbers and booleans, have no enumerable properties.
  if (!object.isObject()) return keys;
  // Indexes come first, as texts: an array of two elements gives "0" and "1", then any named
  // properties.
  if (const auto list = object.as<flash::Array>())
    for (uint32_t i = 0; i < list->length(); ++i) keys->push(flash::numberToString(i));
  for (auto& name : object.object()->propertyNames()) keys->push(std::move(name));
  return keys;
}

Value ArrayUtil::removeElementByReference(const List& list, const Value& element) {
  flash::Array& array = checked(list);
  const int32_t index = array.indexOf(element);
  if (index < 0) return flash::undefined;
  return takeAt(array.elements(), static_cast<size_t>(index));
}

// Takes out only the first element that ObjectUtil finds equal, and returns at once, so the loop
// never goes on over the shortened list.
Value ArrayUtil::removeElementByEquality(const List& list, const Value& element) {
  auto& elements = checked(list).elements();
  for (size_t i = 0; i < elements.size(); ++i)
    if (ObjectUtil::areObjectsEqual(elements[i], element)) return takeAt(elements, i);
  return flash::undefined;
}

// Removes from the front until count is reached, -1 meaning no limit. [a, b, a, c] without [a] and
// a count of 1 leaves [b, a, c] and returns 1.
int32_t ArrayUtil::removeElements(const List& list, const List& elements, int32_t count) {
  auto& from = checked(list).elements();
  if (from.empty()) return 0;
  const flash::Array& unwanted = checked(elements);
  int32_t removed = 0;
  for (size_t i = 0; i < from.size() && (count == -1 || removed < count);) {
    if (unwanted.indexOf(from[i]) >= 0) {
      // i stays put, because the erase moves the next element into this position.
      from.erase(from.begin() + static_cast<ptrdiff_t>(i));
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

Value ArrayUtil::getElementByPropertyValue(const List& list, std::string_view name, const Value& value) {
  const flash::Array& array = checked(list);
  const auto index = indexByPropertyValue(array, name, value);
  return index ? array.elements()[*index] : Value(flash::null);
}

ArrayUtil::List ArrayUtil::getElementsByPropertyValue(const List& list, std::string_view name, const Value& value) {
  auto found = flash::create<flash::Array>();
  for (const Value& element : checked(list).elements())
    if (hasPropertyValue(element, name, value)) found->push(element);
  return found;
}

Value ArrayUtil::removeElementByPropertyValue(const List& list, std::string_view name, const Value& value) {
  flash::Array& array = checked(list);
  const auto index = indexByPropertyValue(array, name, value);
  if (!index) return flash::undefined;
  return takeAt(array.elements(), *index);
}

ArrayUtil::List ArrayUtil::swapElements(const List& list, uint32_t first, uint32_t second) {
  flash::Array& array = checked(list);
  // Kept as a value, since the next line overwrites its slot.
  const Value kept = array.at(first);
  array.setAt(first, array.at(second));
  array.setAt(second, kept);
  return list;
}

ArrayUtil::List ArrayUtil::changeElementIndex(const List& list, uint32_t from, uint32_t to) {
  flash::Array& array = checked(list);
  const Value moved = array.at(from);
  // Moving forward inserts before removing, so the target is one further on. In [a, b, c, d], 1 to
  // 2 gives [a, b, c, b, d], then [a, c, b, d]; 3 to 1 removes first and gives [a, d, b, c].
  if (to < from) {
    array.splice(flash::toInt32(from), 1);
    array.splice(flash::toInt32(to), 0, {moved});
  } else {
    array.splice(flash::toInt32(to + 1.0), 0, {moved});
    array.splice(flash::toInt32(from), 1);
  }
  return list;
}

// Follows the path of property names from each element and keeps one result per element, in order.
// Without a path the result is a shallow copy.
ArrayUtil::List ArrayUtil::getElements(const List& list, const List& path) {
  const flash::Array& array = checked(list);
  if (!path || path->length() == 0) return array.slice();
  std::vector<std::string> names;
  names.reserve(path->length());
  for (const Value& name : path->elements()) names.push_back(name.toString());
  auto values = flash::create<flash::Array>();
  values->elements().reserve(array.length());
  for (const Value& element : array.elements()) {
    Value value = element;
    for (const std::string& name : names) {
      value = value.toBoolean() ? propertyOf(value, name) : Value();
      // Any value that counts as false ends the walk as null, even on the last name: a final 0 or
      // empty text comes back as null.
      if (!value.toBoolean()) {
        value = flash::null;
        break;
      }
    }
    values->push(std::move(value));
  }
  return values;
}

}  // namespace com::brimwick::vantor::utils
