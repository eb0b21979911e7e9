/*
 * Inspects values at run time through their qualified class names and type descriptions.
 * getObjectDescription fills one shared cache, and readableFields picks the fields out of a
 * description for both getClassStructureForObject and stringify. stringify calls itself for list
 * elements, record properties and described fields, with a depth that shrinks by one at each
 * level. areObjectsEqual and clone use no descriptions; they write values into a ByteArray and
 * work on the bytes.
 */
#include "com/brimwick/vantor/utils/ObjectUtil.h"

#include <vector>

#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/utils/ByteArray.h"
#include "flash/utils/DescribeType.h"

namespace com::brimwick::vantor::utils {

using flash::Value;
using flash::XML;

std::shared_ptr<flash::Object> ObjectUtil::objectDescriptionCache = std::make_shared<flash::Object>();

namespace {

// Has to stay below the definition of objectDescriptionCache: statics of one file are initialised
// in order, and the registration is handed the cache.
const bool descriptionCachePerRun = flash::Runtime::perRun(&ObjectUtil::restoreStatics, ObjectUtil::objectDescriptionCache);

// The readable fields of a description: constants, then variables, then readable accessors.
std::vector<std::shared_ptr<XML>> readableFields(const XML& description) {
  std::vector<std::shared_ptr<XML>> fields = description.children("constant");
  for (auto& variable : description.children("variable")) fields.push_back(std::move(variable));
  // An accessor named prototype is left out along with the write-only ones.
  for (auto& accessor : description.children("accessor"))
    if (accessor->attribute("access") != "writeonly" && accessor->attribute("name") != "prototype")
      fields.push_back(std::move(accessor));
  return fields;
}

// "5" names the element at index 5 of a list at least six long; "05" and "5.0" do not.
bool isIndexOf(const flash::Array& array, const std::string& name) {
  // A lone "0" passes the leading-zero test. Ten digits are enough for every 32-bit index, and
  // their largest value, 9999999999, still fits the 64-bit sum below.
  if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) return false;
  uint64_t index = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<uint64_t>(c - '0');
  }
  return index < array.length();
}

// One line of the dump: name "x", class "int" and value "5" give "x : int = 5" after the indent.
std::string line(std::string_view indent, const std::string& name, std::string_view className, std::string_view value) {
  std::string text(indent);
  text.append(name).append(" : ").append(className).append(" = ").append(value).append("\n");
  return text;
}

}  // namespace

// Puts a new object in place instead of emptying the old one, so a holder of the old pointer keeps
// its entries.
void ObjectUtil::restoreStatics() { objectDescriptionCache = std::make_shared<flash::Object>(); }

flash::utils::Class ObjectUtil::getClass(const Value& value) {
  return flash::utils::getDefinitionByName(flash::utils::getQualifiedClassName(value));
}

std::string ObjectUtil::getClassName(const Value& value) {
  const std::string name = flash::utils::getQualifiedClassName(value);
  // Keeps what lies between the first "::" and the second, or the end: "a.b::C" gives "C", and
  // "A::B::C" gives "B". A name without "::" is returned whole.
  const size_t first = name.find("::");
  if (first == std::string::npos) return name;
  const size_t second = name.find("::", first + 2);
  return name.substr(first + 2, second == std::string::npos ? std::string::npos : second - first - 2);
}

std::shared_ptr<XML> ObjectUtil::getObjectDescription(const Value& value) {
  // A value is never a class object here, so the key always starts with "false".
  const std::string key = "false" + flash::utils::getQualifiedClassName(value);
  const Value cached = objectDescriptionCache->getProperty(key);
  if (cached.toBoolean()) {
    const auto description = cached.as<XML>();
    // The cache is a public object, so an entry may be something other than XML; that ends in a
    // coercion error instead of a null dereference.
    if (!description) throw flash::errors::coercionFailed(cached.toString(), "XML");
    return description->copy();
  }
  auto description = flash::utils::describeType(value);
  objectDescriptionCache->setProperty(key, description);
  return description;
}

std::shared_ptr<flash::Object> ObjectUtil::getClassStructureForObject(const Value& value) {
  auto fields = flash::create<flash::Array>();
  // The description is a temporary here; the list of shared pointers keeps the field nodes alive
  // after it is gone.
  for (auto& field : readableFields(*getObjectDescription(value))) fields->push(field);
  auto structure = flash::create<flash::Object>();
  structure->setProperty("fields", fields);
  return structure;
}

std::string ObjectUtil::stringify(const Value& value, const Value& name, int32_t depth, std::string_view unit,
                                  std::string_view indent) {
  // A list dumped at depth 0 still prints its own brackets, but its elements arrive here with -1
  // and add no text. This limit is also what ends the recursion for a value that contains itself.
  if (depth < 0) return {};
  const std::string className = getClassName(value);
  std::string label = name.toString();
  if (name.isString() && label.empty() && !value.isNullish()) label = "object " + className;

  if (value.isString()) return line(indent, label, className, "\"" + value.string() + "\"");
  if (!value.isObject()) return line(indent, label, className, value.toString());

  const flash::Object& object = *value.object();
  if (const auto* xml = dynamic_cast<const XML*>(&object)) return line(indent, label, className, xml->toXMLString());

  std::string nested(indent);
  nested.append(unit);
  std::string text;
  // Uses the outer indent, not the nested one, so the closing bracket lines up with the line that
  // opened it.
  const auto closing = [&](std::string_view bracket) { return text.append(indent).append(bracket).append("\n"); };

  if (const auto* array = dynamic_cast<const flash::Array*>(&object)) {
    text = line(indent, label, className, "[");
    for (uint32_t i = 0; i < array->length(); ++i)
      text += stringify(array->at(i), Value(std::to_string(i)), depth - 1, unit, nested);
    return closing("]");
  }
  // An exact match of the class name: instances of other classes go on to the described fields
  // below.
  if (object.className() == flash::Object::qualifiedName) {
    text = line(indent, label, className, "{");
    for (const std::string& property : object.propertyNames())
      text += stringify(object.getProperty(property), Value(property), depth - 1, unit, nested);
    return closing("}");
  }

  const auto fields = readableFields(*getObjectDescription(value));
  if (fields.empty()) return line(indent, label, className, object.toString());
  text = line(indent, label, className, "{");
  for (const auto& field : fields) {
    const std::string fieldName = field->attribute("name");
    const Value property = flash::utils::readField(object, fieldName);
    // Values that count as false are written here without recursion. A null field thus shows its
    // declared type, where getClassName could only say "null", and such fields appear even when
    // the depth is used up.
    if (property.toBoolean())
      text += stringify(property, Value(fieldName), depth - 1, unit, nested);
    else
      text += line(nested, fieldName, field->attribute("type"), property.toString());
  }
  return closing("}");
}

bool ObjectUtil::hasProperty(const Value& record, const Value& name) {
  if (record.isNullish()) {
    // Only a text name asks the record itself; reading any other name from nothing fails quietly.
    if (!name.isString()) return false;
    if (record.isNull()) throw flash::errors::nullReference();
    throw flash::errors::TypeError("Error #1010: A term is undefined and has no properties.", 1010);
  }
  const std::string key = name.toString();
  if (record.isObject()) {
    const flash::Object& object = *record.object();
    if (object.hasOwnProperty(key)) return true;
    if (const auto* array = dynamic_cast<const flash::Array*>(&object); array && isIndexOf(*array, key)) return true;
  }
  // Reached by values that are not objects too, since the fields are looked up by class name
  // alone.
  for (const flash::utils::FieldInfo* field : flash::utils::fieldsOf(flash::utils::getQualifiedClassName(record)))
    if (field->name == key) return true;
  return false;
}

bool ObjectUtil::areObjectsEqual(const Value& a, const Value& b) {
  // Both values are written out in full before the comparison, so the cost follows their whole
  // size even when they differ at the start.
  flash::utils::ByteArray first, second;
  first.writeObject(a);
  second.writeObject(b);
  return first.bytes() == second.bytes();
}

Value ObjectUtil::clone(const Value& value) {
  flash::utils::ByteArray data;
  data.writeObject(value);
  // Writing leaves the position at the end of the data; without the rewind there would be nothing
  // to read.
  data.setPosition(0);
  return data.readObject();
}

}  // namespace com::brimwick::vantor::utils
