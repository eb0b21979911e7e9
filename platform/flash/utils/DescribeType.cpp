/*
 * Keeps one table of class declarations, keyed by canonical class name, and answers every question
 * about fields from it. The table starts with the built-in classes, and declareType adds to it or
 * replaces entries. fieldsOf walks from a class through its bases, and field access, describeType
 * and the AMF 3 writer all rely on that walk and its order. A class without a declaration still
 * works: it counts as a direct child of Object with no fields of its own.
 */
#include "flash/utils/DescribeType.h"

#include <map>

#include "flash/Array.h"
#include "flash/display/Classes.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "flash/utils/Utils.h"

namespace flash::utils {

namespace {

using Kind = FieldInfo::Kind;
using Access = FieldInfo::Access;

// "a.b.C" -> "a.b::C", the form descriptions name classes by.
std::string describedName(std::string_view qualifiedName) {
  // "flash.geom.Point" becomes "flash.geom::Point"; a name without a package, such as "Array",
  // comes back as it is.
  const std::string canonical = flash::display::canonicalClassName(qualifiedName);
  const size_t separator = canonical.find_last_of(".:");
  if (separator == std::string::npos) return canonical;
  return canonical.substr(0, separator) + "::" + canonical.substr(separator + 1);
}

using Types = std::map<std::string, TypeInfo, std::less<>>;

// Stamps each field with its declaring class, since fieldsOf later mixes fields of several classes
// in one list. Storing under the canonical name lets findType look up by the same form.
void enter(Types& types, std::string_view qualifiedName, TypeInfo info) {
  for (FieldInfo& field : info.fields) field.declaredBy = describedName(qualifiedName);
  types[flash::display::canonicalClassName(qualifiedName)] = std::move(info);
}

// The platform's own classes that are worth describing.
Types builtInTypes() {
  Types types;
  // Fills the local table through enter() rather than declareType(), which would call registry()
  // while its static table is still being initialised by this very function.
  const auto add = [&types](std::string_view name, TypeInfo info) { enter(types, name, std::move(info)); };
  // {base, isDynamic, isFinal, fields}
  add("Object", {"", true, false, {}});
  add("Array", {"Object",
                true,
                false,
                {{Kind::Accessor,
                  "length",
                  "uint",
                  Access::ReadWrite,
                  [](const Object& o) { return Value(static_cast<const Array&>(o).length()); },
                  [](Object& o, const Value& v) { static_cast<Array&>(o).setLength(v.toUint32()); },
                  {}}}});
  // The accessors are left empty, so this entry serves the description, and a read by field would
  // fall back to getProperty.
  add("String", {"Object", false, true, {{Kind::Accessor, "length", "int", Access::ReadOnly, {}, {}, {}}}});
  add("Boolean", {"Object", false, true, {}});
  add("int", {"Object", false, true, {}});
  add("Number", {"Object", false, true, {}});
  add("XML", {"Object", true, true, {}});
  using geom::Point, geom::Rectangle;
  add(Point::qualifiedName, {"Object",
                             false,
                             false,
                             {variable("x", "Number", &Point::x), variable("y", "Number", &Point::y),
                              readOnly("length", "Number", &Point::length)}});
  add(Rectangle::qualifiedName,
      {"Object",
       false,
       false,
       {variable("x", "Number", &Rectangle::x), variable("y", "Number", &Rectangle::y),
        variable("width", "Number", &Rectangle::width), variable("height", "Number", &Rectangle::height),
        readOnly("left", "Number", &Rectangle::left), readOnly("top", "Number", &Rectangle::top),
        readOnly("right", "Number", &Rectangle::right), readOnly("bottom", "Number", &Rectangle::bottom)}});
  return types;
}

Types& registry() {
  // Built on first use, so a declareType call that runs while another source file's globals are
  // initialised finds the table ready.
  static Types types = builtInTypes();
  return types;
}

const FieldInfo* findField(std::string_view className, std::string_view name) {
  // The first match wins, and a class's own fields come before its bases' fields, so a redeclared
  // field hides the inherited one.
  for (const FieldInfo* field : fieldsOf(className))
    if (field->name == name) return field;
  return nullptr;
}

// The base class's name; a class without a declaration derives from Object.
std::string baseOf(std::string_view name) {
  const TypeInfo* type = findType(name);
  // Empty for Object, which is what ends the loops that climb the bases.
  if (type) return type->base;
  return flash::display::canonicalClassName(name) == "Object" ? "" : "Object";
}

const char* text(bool b) { return b ? "true" : "false"; }

const char* text(Access access) {
  switch (access) {
    case Access::ReadWrite: return "readwrite";
    case Access::ReadOnly: return "readonly";
    case Access::WriteOnly: return "writeonly";
  }
  return "";
}

}  // namespace

bool declareType(std::string_view qualifiedName, TypeInfo info) {
  enter(registry(), qualifiedName, std::move(info));
  return true;
}

const TypeInfo* findType(std::string_view qualifiedName) {
  const auto& types = registry();
  const auto found = types.find(flash::display::canonicalClassName(qualifiedName));
  return found == types.end() ? nullptr : &found->second;
}

// The pointers lead into the registry's entries. Adding other classes leaves them valid, as map
// entries do not move, but declaring the same class again replaces its field list and ends them.
std::vector<const FieldInfo*> fieldsOf(std::string_view qualifiedName) {
  std::vector<const FieldInfo*> fields;
  // The chain of bases must reach a class with an empty base, or the walk would not end. For Point
  // it visits "flash.geom.Point", then "Object", then stops.
  for (std::string name(qualifiedName); !name.empty(); name = baseOf(name)) {
    if (const TypeInfo* type = findType(name))
      for (const FieldInfo& field : type->fields) fields.push_back(&field);
  }
  return fields;
}

Value readField(const Object& object, std::string_view name) {
  const FieldInfo* field = findField(object.className(), name);
  // Getters and setters cast the object to their class without a check, so className() must name
  // the object's real C++ class or one derived from it.
  return field && field->get ? field->get(object) : object.getProperty(name);
}

void writeField(Object& object, std::string_view name, const Value& value) {
  const FieldInfo* field = findField(object.className(), name);
  // A declared field without a setter, such as one made by readOnly(), goes to setProperty like an
  // undeclared name.
  if (field && field->set)
    field->set(object, value);
  else
    object.setProperty(name, value);
}

std::shared_ptr<XML> describeType(const Value& value) {
  // The name depends on the value and not only on its kind: 3 is described as "int" and 3.5 as
  // "Number".
  const std::string name = getQualifiedClassName(value);
  auto description = XML::element("type");
  description->setAttribute("name", name);
  // Has to return before baseOf, which would give these two names Object as their base.
  if (value.isNullish()) {
    description->setAttribute("isDynamic", "false");
    description->setAttribute("isFinal", "true");
    description->setAttribute("isStatic", "false");
    return description;
  }

  const TypeInfo* type = findType(name);
  const std::string base = baseOf(name);
  if (!base.empty()) description->setAttribute("base", describedName(base));
  // A class without a declaration is described as neither dynamic nor final.
  description->setAttribute("isDynamic", text(type && type->isDynamic));
  description->setAttribute("isFinal", text(type && type->isFinal));
  description->setAttribute("isStatic", "false");
  // Starts at the base, so the class itself is not listed among those it extends.
  for (std::string ancestor = base; !ancestor.empty(); ancestor = baseOf(ancestor))
    description->appendChild("extendsClass")->setAttribute("type", describedName(ancestor));
  for (const FieldInfo* field : fieldsOf(name)) {
    // Indexed by the numeric value of FieldInfo::Kind, so the order here must match the order of
    // that enum.
    static constexpr const char* kTags[] = {"variable", "constant", "accessor"};
    auto child = description->appendChild(kTags[static_cast<int>(field->kind)]);
    child->setAttribute("name", field->name);
    if (field->kind == Kind::Accessor) child->setAttribute("access", text(field->access));
    child->setAttribute("type", field->type);
    if (field->kind == Kind::Accessor) child->setAttribute("declaredBy", field->declaredBy);
  }
  return description;
}

}  // namespace flash::utils
