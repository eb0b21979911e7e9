#pragma once
// Helpers over dynamic lists: random picks and shuffles, removal by identity, by structural
// equality or by a property's value, searches by a property's value, reordering in place and
// reading a chain of properties from every element. A null list throws the null-reference error.

#include <cstdint>
#include <memory>
#include <string_view>

#include "flash/Array.h"
#include "flash/Value.h"

namespace com::brimwick::vantor::utils {

class ArrayUtil {
 public:
  using List = std::shared_ptr<flash::Array>;

  ArrayUtil() = delete;

  // count elements picked at random (all of them for -1; otherwise clamped to the length), in the
  // order picked. They are taken out of a copy, or out of the list itself when remove is set.
  static List getRandomElements(const List& list, int32_t count = -1, bool remove = false);
  // One element at random, taken out of the list when remove is set; null for an empty list.
  static flash::Value getRandomElement(const List& list, bool remove = false);
  // A new list of the same elements in random order. The list passed in is never changed, whatever
  // copy says.
  static List shuffle(const List& list, bool copy = false);
  // The names of the value's enumerable properties (a list's indexes, then its own properties);
  // empty for a value that counts as false.
  static List getKeys(const flash::Value& object);
  // Takes out the first element strictly equal to element; returns it, or undefined when absent.
  static flash::Value removeElementByReference(const List& list, const flash::Value& element);
  // Takes out the first element structurally equal to element; returns it, or undefined.
  static flash::Value removeElementByEquality(const List& list, const flash::Value& element);
  // Takes out the elements that `elements` holds (strict equality), at most count of them unless
  // count is -1 (0 or below takes none); returns how many went.
  static int32_t removeElements(const List& list, const List& elements, int32_t count = -1);
  // The first element whose property `name` loosely equals value, or null. Elements that are null
  // or undefined have no properties and never match.
  static flash::Value getElementByPropertyValue(const List& list, std::string_view name, const flash::Value& value);
  static List getElementsByPropertyValue(const List& list, std::string_view name, const flash::Value& value);
  // Takes out the element getElementByPropertyValue finds and returns it; with no match the list
  // stays as it is and the result is undefined.
  static flash::Value removeElementByPropertyValue(const List& list, std::string_view name, const flash::Value& value);
  static List swapElements(const List& list, uint32_t first, uint32_t second);
  // Moves the element at from to index to; those in between shift by one.
  static List changeElementIndex(const List& list, uint32_t from, uint32_t to);
  // For every element, the value reached by following the property names of path from it, or null
  // where a step meets a value that counts as false. A null or empty path gives a copy.
  static List getElements(const List& list, const List& path = nullptr);
};

}  // namespace com::brimwick::vantor::utils
