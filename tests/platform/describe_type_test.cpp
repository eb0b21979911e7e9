/*
 * Checks what a value reports as its class name, how its class is laid out as XML, and how fields
 * are read and written by name. The two classes with fields are registered by initialising
 * namespace-scope constants, so the tests need no set-up of their own. Each test then hands values
 * or instances to the functions under test, which find the fields through those declarations. One
 * test compares the XML text as a whole; the others compare attributes and a flattened list of the
 * child elements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flash/Array.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "flash/utils/ByteArray.h"
#include "flash/utils/DescribeType.h"
#include "flash/utils/Utils.h"

namespace flash::utils {
namespace {

class Base : public Object {
  FLASH_CLASS("test.describe.Base")
 public:
  double speed = 0;
};

// The title is computed from size, so a write to size shows when the title is read back: 12 gives
// "t:12".
class Derived : public Base {
  FLASH_CLASS("test.describe.Derived")
 public:
  std::string title() const { return "t:" + std::to_string(size); }
  int32_t size = 0;
};

// Never passed to declareType, and named with a single colon: the name reported for it has two,
// "movie_fla::Clip_1".
class Timeline : public Object {
  FLASH_CLASS("movie_fla:Clip_1")
};

// The constants exist for the call that initialises them; nothing reads their values. Constants of
// one file are initialised from top to bottom, so Base is registered before Derived, which names
// it as its base.
const bool declaredBase =
    declareType(Base::qualifiedName, {"Object", false, false, {variable("speed", "Number", &Base::speed)}});
// Declared by its name in the other form, with a field that has no getter.
const bool declaredDerived =
    declareType("test.describe::Derived",
                {"test.describe.Base",
                 true,
                 true,
                 {readOnly("title", "String", &Derived::title),
                  variable("size", "int", &Derived::size),
                  {FieldInfo::Kind::Constant, "KIND", "String", FieldInfo::Access::ReadOnly, {}, {}, {}}}});

// Turns each child into "element name", keeping document order, so that comparing the lists checks
// the order too. An extendsClass element carries its class in "type", the others carry theirs in
// "name": <variable name="x"> becomes "variable x".
std::vector<std::string> childNames(const XML& description) {
  std::vector<std::string> names;
  for (const auto& child : description.children())
    names.push_back(child->name() + " " + child->attribute(child->name() == "extendsClass" ? "type" : "name"));
  return names;
}

// A number is named by its value, not by how it was written: whole numbers within 32 signed bits
// are "int", so 2147483647.0 is still one, while 2147483648.0, one higher, is "Number", as are
// fractions and NaN.
TEST(GetQualifiedClassName, NamesEveryKindOfValue) {
  const struct {
    Value value;
    const char* name;
  } cases[] = {
      {undefined, "void"},
      {null, "null"},
      {true, "Boolean"},
      {5, "int"},
      {-2147483648.0, "int"},
      {2147483647.0, "int"},
      {2147483648.0, "Number"},
      {5.5, "Number"},
      {std::numeric_limits<double>::quiet_NaN(), "Number"},
      {"5", "String"},
      {create<Object>(), "Object"},
      {Array::of({}), "Array"},
      {create<geom::Point>(), "flash.geom::Point"},
      {create<Timeline>(), "movie_fla::Clip_1"},
  };
  for (const auto& c : cases) EXPECT_EQ(getQualifiedClassName(c.value), c.name) << c.value.toString();
}

// Compares the full text, so indentation and the order of attributes and fields count as well.
TEST(DescribeType, LaysOutADeclaredClass) {
  EXPECT_EQ(
      describeType(create<geom::Point>())->toXMLString(),
      "<type name=\"flash.geom::Point\" base=\"Object\" isDynamic=\"false\" isFinal=\"false\" isStatic=\"false\">\n"
      "  <extendsClass type=\"Object\" />\n"
      "  <variable name=\"x\" type=\"Number\" />\n"
      "  <variable name=\"y\" type=\"Number\" />\n"
      "  <accessor name=\"length\" access=\"readonly\" type=\"Number\" declaredBy=\"flash.geom::Point\" />\n"
      "</type>");
}

// Derived's own three fields come in the order of their declaration, and speed from Base follows.
// The names were registered with a dot before the class, or with "::", and come out with "::"
// either way.
TEST(DescribeType, WalksBaseClassesOwnFieldsFirst) {
  const auto description = describeType(create<Derived>());
  EXPECT_EQ(description->attribute("name"), "test.describe::Derived");
  EXPECT_EQ(description->attribute("base"), "test.describe::Base");
  EXPECT_EQ(description->attribute("isDynamic"), "true");
  EXPECT_EQ(description->attribute("isFinal"), "true");
  EXPECT_EQ(childNames(*description),
            (std::vector<std::string>{"extendsClass test.describe::Base", "extendsClass Object", "accessor title",
                                      "variable size", "constant KIND", "variable speed"}));
  EXPECT_EQ(description->children("accessor")[0]->attribute("declaredBy"), "test.describe::Derived");
}

// Only null, undefined and a plain Object have no base, hence no extendsClass child.
TEST(DescribeType, DescribesValuesOfClassesWithoutADeclaration) {
  const struct {
    Value value;
    const char* name;
    const char* base;  // "" for none
    const char* isDynamic;
    const char* isFinal;
    std::vector<std::string> children;
  } cases[] = {
      {null, "null", "", "false", "true", {}},
      {undefined, "void", "", "false", "true", {}},
      {5, "int", "Object", "false", "true", {"extendsClass Object"}},
      {5.5, "Number", "Object", "false", "true", {"extendsClass Object"}},
      {"s", "String", "Object", "false", "true", {"extendsClass Object", "accessor length"}},
      {create<Object>(), "Object", "", "true", "false", {}},
      {Array::of({}), "Array", "Object", "true", "false", {"extendsClass Object", "accessor length"}},
      {create<ByteArray>(), "flash.utils::ByteArray", "Object", "false", "false", {"extendsClass Object"}},
  };
  for (const auto& c : cases) {
    const auto description = describeType(c.value);
    EXPECT_EQ(description->name(), "type");
    EXPECT_EQ(description->attribute("name"), c.name);
    EXPECT_EQ(description->attribute("base"), c.base) << c.name;
    EXPECT_EQ(description->attribute("isDynamic"), c.isDynamic) << c.name;
    EXPECT_EQ(description->attribute("isFinal"), c.isFinal) << c.name;
    EXPECT_EQ(description->attribute("isStatic"), "false") << c.name;
    EXPECT_EQ(childNames(*description), c.children) << c.name;
  }
}

TEST(DescribeType, FieldsAreReadAndWrittenThroughTheirDeclaration) {
  auto derived = create<Derived>();
  writeField(*derived, "size", "12");  // converted to the member's type
  writeField(*derived, "speed", 2.5);  // a base class's field
  writeField(*derived, "note", "n");   // undeclared: a dynamic property
  EXPECT_EQ(derived->size, 12);
  EXPECT_EQ(derived->speed, 2.5);
  // Only the undeclared name became a dynamic property; size and speed went into the C++ members.
  EXPECT_EQ(derived->propertyNames(), std::vector<std::string>{"note"});
  EXPECT_EQ(readField(*derived, "title").string(), "t:12");
  EXPECT_EQ(readField(*derived, "note").string(), "n");
  EXPECT_TRUE(readField(*derived, "missing").isUndefined());

  // The sides are derived from the fields: bottom is 2 + 4 = 6, and with the width set to 10,
  // right is 1 + 10 = 11.
  auto rectangle = create<geom::Rectangle>(1, 2, 3, 4);
  EXPECT_EQ(readField(*rectangle, "bottom").number(), 6);
  writeField(*rectangle, "width", 10);
  EXPECT_EQ(rectangle->right(), 11);
}

}  // namespace
}  // namespace flash::utils
