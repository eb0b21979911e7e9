#pragma once
// Type descriptions: the fields a class declares, registered once per class, and describeType,
// which lays them out as the runtime's XML description of a value's class.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "flash/Object.h"
#include "flash/Value.h"
#include "flash/XML.h"

namespace flash::utils {

// One declared field of a class: a variable, a constant or an accessor.
struct FieldInfo {
  enum class Kind : uint8_t { Variable, Constant, Accessor };
  enum class Access : uint8_t { ReadWrite, ReadOnly, WriteOnly };

  Kind kind = Kind::Variable;
  std::string name;
  std::string type;  // the field's qualified type name: "Number", "flash.geom::Point", "*"
  Access access = Access::ReadWrite;
  // How to read and write the field on an instance; when empty, getProperty / setProperty by name.
  std::function<Value(const Object&)> get;
  std::function<void(Object&, const Value&)> set;
  // Filled by declareType: the "pkg::Class" name of the declaring class.
  std::string declaredBy;

  bool readable() const { return access != Access::WriteOnly; }
  bool writable() const { return kind != Kind::Constant && access == Access::ReadWrite; }
};

// Written {base, isDynamic, isFinal, fields}.
struct TypeInfo {
  std::string base = "Object";  // the base class's qualified name; empty for Object itself
  bool isDynamic = false;
  bool isFinal = false;
  std::vector<FieldInfo> fields;  // in declaration order
};

namespace detail {
template <class M>
M fromValue(const Value& v) {
  if constexpr (std::is_same_v<M, bool>)
    return v.toBoolean();
  else if constexpr (std::is_same_v<M, int32_t>)
    return v.toInt32();
  else if constexpr (std::is_same_v<M, uint32_t>)
    return v.toUint32();
  else if constexpr (std::is_same_v<M, std::string>)
    return v.toString();
  else if constexpr (std::is_same_v<M, Value>)
    return v;
  else
    return static_cast<M>(v.toNumber());
}
}  // namespace detail

// A variable held in a data member of T.
template <class T, class M>
FieldInfo variable(std::string name, std::string type, M T::*member) {
  return {FieldInfo::Kind::Variable,
          std::move(name),
          std::move(type),
          FieldInfo::Access::ReadWrite,
          [member](const Object& o) { return Value(static_cast<const T&>(o).*member); },
          [member](Object& o, const Value& v) { static_cast<T&>(o).*member = detail::fromValue<M>(v); },
          {}};
}

// A read-only accessor served by a const method of T.
template <class T, class R>
FieldInfo readOnly(std::string name, std::string type, R (T::*getter)() const) {
  return {FieldInfo::Kind::Accessor,
          std::move(name),
          std::move(type),
          FieldInfo::Access::ReadOnly,
          [getter](const Object& o) { return Value((static_cast<const T&>(o).*getter)()); },
          {},
          {}};
}

// Registers the fields of the class of that qualified name ("a.b.C" or "a.b::C"), replacing an
// earlier declaration. Returns true, for `const bool declared = declareType(...);` at namespace scope.
bool declareType(std::string_view qualifiedName, TypeInfo info);
// The declaration of that class, or null when it has none.
const TypeInfo* findType(std::string_view qualifiedName);
// Every field of the class: its own, then those of each base in turn. A class without a
// declaration has none of its own and Object as its base.
std::vector<const FieldInfo*> fieldsOf(std::string_view qualifiedName);

// The value of an object's property, through the field's getter where its class declares one.
Value readField(const Object& object, std::string_view name);
// Writes an object's property, through the field's setter where its class declares one.
void writeField(Object& object, std::string_view name, const Value& value);

// <type name="pkg::Class" base="..." isDynamic="..." isFinal="..." isStatic="false"> with an
// <extendsClass type="..."/> per base class, nearest first, then a <variable name type/>,
// <constant name type/> or <accessor name access type declaredBy/> per field (see fieldsOf).
// Null is described as "null" and undefined as "void", both final and without a base.
std::shared_ptr<XML> describeType(const Value& value);

}  // namespace flash::utils
