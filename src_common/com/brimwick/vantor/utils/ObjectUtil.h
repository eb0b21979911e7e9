#pragma once
// Reflection helpers for any value: class names, type descriptions (cached), readable fields, a
// text dump, a property test, structural equality and deep copies through the object
// serialisation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "flash/Object.h"
#include "flash/Value.h"
#include "flash/XML.h"
#include "flash/utils/Utils.h"

namespace com::brimwick::vantor::utils {

class ObjectUtil {
 public:
  ObjectUtil() = delete;

  // Type descriptions by key ("false" + qualified class name), empty at the start of every run.
  static std::shared_ptr<flash::Object> objectDescriptionCache;

  // The registered class of the value's qualified class name; ReferenceError 1065 when the runtime
  // has no definition of that name (so for every kind and class that was not registered by name).
  static flash::utils::Class getClass(const flash::Value& value);
  // The short class name: "Sprite", "int", "Number", "String", "null", "void".
  static std::string getClassName(const flash::Value& value);
  // The value's type description. The first call for a class stores the document it returns;
  // later calls return fresh copies of what is stored.
  static std::shared_ptr<flash::XML> getObjectDescription(const flash::Value& value);
  // A new record whose one property "fields" lists the value's readable field descriptions: its
  // constants, then its variables, then its accessors that are not write-only.
  static std::shared_ptr<flash::Object> getClassStructureForObject(const flash::Value& value);
  // A multi-line dump of the value, every line ending in "\n"; nested items go depth levels deep.
  static std::string stringify(const flash::Value& value, const flash::Value& name = flash::Value(""),
                               int32_t depth = 8, std::string_view unit = "\t", std::string_view indent = "");
  // Whether the record has its own property of that name (a name that is not a text is taken by
  // its text form). A text name on null or undefined throws; any other name gives false there.
  static bool hasProperty(const flash::Value& record, const flash::Value& name);
  // Whether the two values serialise to the same bytes: same structure and same contents.
  static bool areObjectsEqual(const flash::Value& a, const flash::Value& b);
  // A deep copy through the object serialisation.
  static flash::Value clone(const flash::Value& value);

  // Empties the description cache; every new run calls it.
  static void restoreStatics();
};

}  // namespace com::brimwick::vantor::utils
