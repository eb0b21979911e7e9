/*
 * Checks ObjectUtil's static functions against a live flash runtime: class lookup, text output,
 * class structure, the description cache, property tests, equality and cloning. Most tests walk a
 * table of cases whose label is attached to a failure, with `record` building the dynamic objects
 * they need. The class-structure test relies on Gadget, whose type description is registered
 * during static initialisation. The description cache is static state shared between calls, so the
 * tests that inspect it by key count on it being empty when their runtime has just been made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/ObjectUtil.h"
#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/XML.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "flash/utils/ByteArray.h"
#include "flash/utils/DescribeType.h"
#include "flash/utils/Utils.h"

namespace com::brimwick::vantor::utils {
namespace {

using flash::Array;
using flash::null;
using flash::Value;

// Sets the properties one by one in list order; an empty list gives a plain object with no
// properties of its own.
std::shared_ptr<flash::Object> record(std::initializer_list<std::pair<const char*, Value>> properties) {
  auto object = flash::create<flash::Object>();
  for (const auto& [name, value] : properties) object->setProperty(name, value);
  return object;
}

// Each run starts with an empty description cache.
class ObjectUtilTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each TEST_F, so this runtime exists before the body
  // creates its first flash object.
  flash::Runtime runtime{nullptr, 100, 100};
};

TEST_F(ObjectUtilTest, GetClassNameGivesTheShortName) {
  const struct {
    Value value;
    const char* name;
  } cases[] = {
      {null, "null"},
      {flash::undefined, "void"},
      {5, "int"},
      {5.5, "Number"},
      {"5", "String"},
      {false, "Boolean"},
      {record({}), "Object"},
      {Array::of({}), "Array"},
      {flash::create<flash::geom::Point>(), "Point"},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectUtil::getClassName(c.value), c.name) << c.value.toString();
}

TEST_F(ObjectUtilTest, GetClassGivesTheClassOfTheRuntimesKindsAndClasses) {
  const struct {
    Value value;
    std::string name;
    // False for the value kinds int, Number, String and Boolean: their class has a name, but
    // `create()` on it must throw.
    bool makesObjects;
  } cases[] = {
      {5, "int", false},
      {5.5, "Number", false},
      {"text", "String", false},
      {true, "Boolean", false},
      {Array::of({1}), "Array", true},
      {flash::create<flash::Object>(), "Object", true},
      {flash::create<flash::display::Sprite>(), "flash.display.Sprite", true},
      {flash::create<flash::geom::Point>(1, 2), "flash.geom.Point", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto type = ObjectUtil::getClass(c.value);
    // This name is dotted throughout, as in "flash.geom.Point", while the cache keys tested
    // further down use the "flash.geom::Point" form.
    EXPECT_EQ(type.name(), c.name);
    if (c.makesObjects) {
      const auto made = type.create();
      ASSERT_TRUE(made);
      // `create()` takes no arguments, so the new Point does not repeat the (1, 2) of the case;
      // only the class names can be compared.
      EXPECT_EQ(flash::utils::getQualifiedClassName(Value(made)), flash::utils::getQualifiedClassName(c.value));
    } else {
      // The cast discards the result, as the exception is all that matters here.
      EXPECT_THROW(static_cast<void>(type.create()), flash::errors::TypeError);
    }
  }
}

// The arguments after the value are name, depth, indentation unit and line prefix. Without a name
// the line starts with "object" and the short class name, except for null and undefined, where the
// name stays empty. Depth counts the levels printed below the value: 1 shows a list's items but
// leaves a nested list's brackets empty, 0 shows just the outer braces, and -1 gives no text at
// all.
TEST_F(ObjectUtilTest, StringifyWritesOneLinePerItem) {
  const struct {
    const char* what;
    // Filled while the table is being built, so a call that throws ends the test before the first
    // comparison.
    std::string text;
    std::string expected;
  } cases[] = {
      {"null", ObjectUtil::stringify(null), " : null = null\n"},
      {"undefined", ObjectUtil::stringify(flash::undefined), " : void = undefined\n"},
      {"a number", ObjectUtil::stringify(5.5), "object Number : Number = 5.5\n"},
      {"a named boolean", ObjectUtil::stringify(true, "flag"), "flag : Boolean = true\n"},
      {"a record", ObjectUtil::stringify(record({{"a", 1}})), "object Object : Object = {\n\ta : int = 1\n}\n"},
      {"a list", ObjectUtil::stringify(Array::of({"x"})), "object Array : Array = [\n\t0 : String = \"x\"\n]\n"},
      {"nesting, with a unit and an indentation",
       ObjectUtil::stringify(record({{"list", Array::of({record({{"b", null}})})}}), "r", 8, "  ", "> "),
       "> r : Object = {\n"
       ">   list : Array = [\n"
       ">     0 : Object = {\n"
       ">       b : null = null\n"
       ">     }\n"
       ">   ]\n"
       "> }\n"},
      {"depth 0", ObjectUtil::stringify(record({{"a", 1}}), "", 0), "object Object : Object = {\n}\n"},
      {"depth -1", ObjectUtil::stringify(record({{"a", 1}}), "", -1), ""},
      {"depth 1 stops below the first level", ObjectUtil::stringify(Array::of({Array::of({1})}), "", 1),
       "object Array : Array = [\n\t0 : Array = [\n\t]\n]\n"},
      {"a class instance without fields", ObjectUtil::stringify(flash::create<flash::utils::ByteArray>()),
       "object ByteArray : ByteArray = [object ByteArray]\n"},
      {"XML, pretty-printed", ObjectUtil::stringify(flash::XML::parse("<a><b/></a>"), "x"),
       "x : XML = <a>\n  <b />\n</a>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

// The type printed depends on the value. For Rectangle(0, 2, 3, 0) the non-zero y, width, top,
// right (0 + 3) and bottom (2 + 0) show the value's own type, int, while the zeros in x, height
// and left show the declared Number.
TEST_F(ObjectUtilTest, StringifyPrintsFalsyFieldsWithTheirDeclaredType) {
  EXPECT_EQ(ObjectUtil::stringify(flash::create<flash::geom::Rectangle>(0, 2, 3, 0)),
            "object Rectangle : Rectangle = {\n"
            "\tx : Number = 0\n"
            "\ty : int = 2\n"
            "\twidth : int = 3\n"
            "\theight : Number = 0\n"
            "\tleft : Number = 0\n"
            "\ttop : int = 2\n"
            "\tright : int = 3\n"
            "\tbottom : int = 2\n"
            "}\n");
}

// A class with one real member, `label`; the other fields exist only in the type description
// registered below, which is enough because the structure test reads descriptions and not values.
class Gadget : public flash::Object {
  FLASH_CLASS("test.util.Gadget")
 public:
  std::string label;
};
// The bool exists so that `declareType` runs as an initialiser, ahead of the tests. The fields are
// declared as accessors, then the variable, then the constant, the reverse of the expected
// grouping, so a listing in plain declaration order would fail.
const bool declared = flash::utils::declareType(
    Gadget::qualifiedName,
    {"Object",
     false,
     false,
     {{flash::utils::FieldInfo::Kind::Accessor,
       "prototype",
       "Object",
       flash::utils::FieldInfo::Access::ReadOnly,
       {},
       {},
       {}},
      {flash::utils::FieldInfo::Kind::Accessor,
       "secret",
       "String",
       flash::utils::FieldInfo::Access::WriteOnly,
       {},
       {},
       {}},
      {flash::utils::FieldInfo::Kind::Accessor, "shown", "int", flash::utils::FieldInfo::Access::ReadOnly, {}, {}, {}},
      flash::utils::variable("label", "String", &Gadget::label),
      {flash::utils::FieldInfo::Kind::Constant, "ID", "int", flash::utils::FieldInfo::Access::ReadOnly, {}, {}, {}}}});

TEST_F(ObjectUtilTest, ClassStructureListsConstantsVariablesThenReadableAccessors) {
  const auto structure = ObjectUtil::getClassStructureForObject(flash::create<Gadget>());
  EXPECT_EQ(structure->propertyNames(), std::vector<std::string>{"fields"});
  const auto fields = structure->getProperty("fields").as<Array>();
  ASSERT_TRUE(fields);
  std::vector<std::string> names;
  for (const Value& field : fields->elements()) names.push_back(field.as<flash::XML>()->attribute("name"));
  // Two declared accessors must be missing: "secret" because it is write-only, and "prototype"
  // even though it can be read.
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "label", "shown"}));
}

TEST_F(ObjectUtilTest, DescriptionCacheStoresTheFirstAndCopiesItAfter) {
  const auto first = ObjectUtil::getObjectDescription(flash::create<flash::geom::Point>());
  const auto second = ObjectUtil::getObjectDescription(flash::create<flash::geom::Point>(3, 4));
  // These are pointers: the first call returns the very XML it stored, the second a copy of it.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->toXMLString(), second->toXMLString());
  // The key is the text "false" followed by the qualified class name. Both points share it, so
  // their different coordinates add no second entry.
  EXPECT_EQ(ObjectUtil::objectDescriptionCache->propertyNames(), std::vector<std::string>{"falseflash.geom::Point"});

  // An edit to a copy must not reach the stored description, whereas an edit to `first` does, and
  // shows up in the copies made from it afterwards.
  second->setAttribute("edited", "second");
  EXPECT_EQ(first->attribute("edited"), "");
  first->setAttribute("edited", "first");
  EXPECT_EQ(ObjectUtil::getObjectDescription(flash::create<flash::geom::Point>())->attribute("edited"), "first");

  // A key holding a false value is described again; one holding anything else must hold XML.
  ObjectUtil::objectDescriptionCache->setProperty("falseint", 0);
  EXPECT_EQ(ObjectUtil::getObjectDescription(7)->attribute("name"), "int");
  ObjectUtil::objectDescriptionCache->setProperty("falseString", "not a description");
  try {
    // The value's class leads to the key "falseString", planted just above with a text that cannot
    // be converted to XML.
    ObjectUtil::getObjectDescription("text");
    ADD_FAILURE() << "no error";
  } catch (const flash::errors::TypeError& e) { EXPECT_EQ(e.errorID, 1034); }
}

TEST_F(ObjectUtilTest, DescriptionCacheStartsEmptyInEveryRun) {
  ObjectUtil::getObjectDescription(5);
  EXPECT_FALSE(ObjectUtil::objectDescriptionCache->propertyNames().empty());
  // Making another runtime is what empties the cache, even with the fixture's own still alive; the
  // check before it proves there was something to empty.
  flash::Runtime next(nullptr, 100, 100);
  EXPECT_TRUE(ObjectUtil::objectDescriptionCache->propertyNames().empty());
}

TEST_F(ObjectUtilTest, HasPropertyTestsTheRecordsOwnProperties) {
  // Presence counts, not the value: "a" holds undefined and "5" holds 0, yet both are found, the
  // latter also through the number 5.
  const auto withA = record({{"a", flash::undefined}, {"5", 0}});
  const auto list = Array::of({1, 2});
  const struct {
    const char* what;
    Value record;
    Value name;
    bool has;
  } cases[] = {
      {"a dynamic property, even undefined", withA, "a", true},
      {"a missing property", withA, "b", false},
      {"a number naming a property", withA, 5, true},
      {"a number naming nothing", record({}), 5, false},
      {"a list index", list, 1, true},
      {"a list index as text", list, "1", true},
      {"past the end", list, 2, false},
      {"not an index form", list, "01", false},
      {"the list's length", list, "length", true},
      {"a declared variable", flash::create<flash::geom::Point>(), "x", true},
      {"an undeclared name", flash::create<flash::geom::Point>(), "z", false},
      {"a text's length", "abc", "length", true},
      {"a number naming nothing on null", null, 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectUtil::hasProperty(c.record, c.name), c.has) << c.what;

  // Returns the ID of the TypeError, or 0 when the call raises none. The name must be a text here:
  // in the table, the number 5 asked of null simply gives false.
  const auto errorOf = [](const Value& value) {
    try {
      ObjectUtil::hasProperty(value, "a");
    } catch (const flash::errors::TypeError& e) { return e.errorID; }
    return 0;
  };
  EXPECT_EQ(errorOf(null), 1009);
  EXPECT_EQ(errorOf(flash::undefined), 1010);
}

TEST_F(ObjectUtilTest, AreObjectsEqualComparesStructureAndContents) {
  const struct {
    const char* what;
    Value a;
    Value b;
    bool equal;
  } cases[] = {
      {"two records alike", record({{"a", 1}, {"b", Array::of({"x"})}}), record({{"a", 1}, {"b", Array::of({"x"})}}),
       true},
      {"records differing in a value", record({{"a", 1}}), record({{"a", 2}}), false},
      {"records differing in a name", record({{"a", 1}}), record({{"b", 1}}), false},
      {"lists in another order", Array::of({1, 2}), Array::of({2, 1}), false},
      {"a number and its text", 1, "1", false},
      {"null and undefined", null, flash::undefined, false},
      {"a whole number however made", 3, 6.0 / 2, true},
      // Both serialise to 05 3F Fx 00 ..., whose one bad byte reads as the same replacement character.
      {"1.5 and 1.75", 1.5, 1.75, false},
      {"a record and a list", record({}), Array::of({}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectUtil::areObjectsEqual(c.a, c.b), c.equal) << c.what;

  // The bytes of 1.5 and 1.75 do read back as one text: comparing texts would call them equal.
  const auto asText = [](double d) {
    flash::utils::ByteArray data;
    data.writeObject(d);
    // Writing leaves the position at the end. Without this rewind no bytes would be available, and
    // the two texts would match merely by being empty.
    data.setPosition(0);
    return data.readUTFBytes(data.bytesAvailable());
  };
  // As doubles the two start 3F F8 and 3F FC and are otherwise zero; neither F8 nor FC can occur
  // in UTF-8.
  EXPECT_EQ(asText(1.5), asText(1.75));
}

TEST_F(ObjectUtilTest, CloneCopiesDeeply) {
  const auto shared = record({{"n", 1}});
  // The same record stands twice in the list, to show whether the copy keeps that sharing or
  // splits it into two.
  const auto source = record({{"list", Array::of({shared, shared, "t"})}, {"inner", record({{"m", 2}})}});
  const auto copy = ObjectUtil::clone(source).as<flash::Object>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, source);
  // Has to come before the edits below, which make the copy differ from its source.
  EXPECT_TRUE(ObjectUtil::areObjectsEqual(copy, source));

  const auto list = copy->getProperty("list").as<Array>();
  EXPECT_NE(list, source->getProperty("list").object());
  EXPECT_NE(list->at(0).object(), shared);
  // Both entries are one new object: identity is kept inside the copy but not shared with the
  // source.
  EXPECT_EQ(list->at(0).object(), list->at(1).object());

  // Writes through the copy at two depths; the source must still read 1 and 2.
  list->at(0).object()->setProperty("n", 9);
  copy->getProperty("inner").object()->setProperty("m", 8);
  EXPECT_EQ(shared->getProperty("n").number(), 1);
  EXPECT_EQ(source->getProperty("inner").object()->getProperty("m").number(), 2);

  EXPECT_TRUE(strictEquals(ObjectUtil::clone("text"), Value("text")));
}

}  // namespace
}  // namespace com::brimwick::vantor::utils
