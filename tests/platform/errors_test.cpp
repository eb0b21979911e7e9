/*
 * Checks the error objects the runtime raises: the factory functions such as nullReference() and
 * childNotFound(), the Error classes behind them, and Thrown, which carries a Value through a C++
 * throw. A table pins ids and messages, and separate checks on the returned objects pin the class
 * names that a plain Error copy cannot keep. The remaining tests follow an error through its text
 * form, through throw, catch by base and clone, and into a Value.
 */
#include <gtest/gtest.h>

#include "flash/errors/Error.h"

namespace flash::errors {
namespace {

TEST(Errors, RuntimeMessagesAndIds) {
  const struct {
    // Held by value as the base class, so a row keeps just the id and message of the object its
    // factory returned.
    Error error;
    std::string_view className;
    int32_t id;
    const char* message;
  } cases[] = {
      {nullReference(), "TypeError", 1009,
       "Error #1009: Cannot access a property or method of a null object reference."},
      {coercionFailed("flash.display::Sprite@1", "flash.display.MovieClip"), "TypeError", 1034,
       "Error #1034: Type Coercion failed: cannot convert flash.display::Sprite@1 to flash.display.MovieClip."},
      {childNotFound(), "ArgumentError", 2025,
       "Error #2025: The supplied DisplayObject must be a child of the caller."},
      {indexOutOfBounds(), "RangeError", 2006, "Error #2006: The supplied index is out of bounds."},
      {nullChild(), "TypeError", 2007, "Error #2007: Parameter child must be non-null."},
      {addSelfAsChild(), "ArgumentError", 2024, "Error #2024: An object cannot be added as a child of itself."},
      {addAncestorAsChild(), "ArgumentError", 2150,
       "Error #2150: An object cannot be added as a child to one of it's children (or children's children, etc.)."},
      {labelNotFound("fly", "Scene 1"), "ArgumentError", 2109,
       "Error #2109: Frame label fly not found in scene Scene 1."},
      {definitionNotFound("Owl"), "ReferenceError", 1065, "Error #1065: Variable Owl is not defined."},
      {invalidArgument("frame"), "ArgumentError", 2004, "Error #2004: One of the parameters is invalid."},
      {unhandledError("ioError", "Error #2032: Stream Error."), "IOError", 2044,
       "Error #2044: Unhandled ioError:. text=Error #2032: Stream Error."},
      {stackOverflow(), "StackOverflowError", 1023, "Error #1023: Stack overflow occurred."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.errorID, c.id);
    EXPECT_EQ(c.error.message, c.message);
    // what() returns a C string, so the characters are compared here; EXPECT_EQ on two char
    // pointers would compare addresses.
    EXPECT_STREQ(c.error.what(), c.message);
  }
  // The tables above sliced each error to Error; the class is checked on the real objects.
  EXPECT_EQ(nullReference().className(), "TypeError");
  EXPECT_EQ(childNotFound().className(), "ArgumentError");
  EXPECT_EQ(indexOutOfBounds().className(), "RangeError");
  EXPECT_EQ(definitionNotFound("x").className(), "ReferenceError");
  EXPECT_EQ(unhandledError("x", "y").className(), "IOError");
  // className() carries the package for this class, while toString() on the next line prints the
  // short name.
  EXPECT_EQ(stackOverflow().className(), "flash.errors.StackOverflowError");
  EXPECT_EQ(stackOverflow().toString(), "StackOverflowError: Error #1023: Stack overflow occurred.");
  EXPECT_EQ(stackOverflow().clone()->className(), "flash.errors.StackOverflowError");
}

TEST(Errors, TextFormIsClassNameThenMessage) {
  EXPECT_EQ(nullReference().toString(),
            "TypeError: Error #1009: Cannot access a property or method of a null object reference.");
  EXPECT_EQ(Error("boom").toString(), "Error: boom");
  // With no message the text is the class name alone, without a trailing colon.
  EXPECT_EQ(Error().toString(), "Error");
  // The id 5 does not show up in the text; it appears there only when the message itself spells it
  // out, as the factories' messages do.
  EXPECT_EQ(RangeError("out", 5).toString(), "RangeError: out");
  EXPECT_EQ(RangeError("out", 5).getStackTrace(), "RangeError: out");
  EXPECT_EQ(Error().errorID, 0);
}

TEST(Errors, CaughtByBaseCloneKeepsClassMessageAndId) {
  std::shared_ptr<Error> reported;
  try {
    // Caught by const reference, the thrown object stays whole, and clone() makes a copy that
    // outlives the handler, after which the exception itself is destroyed.
    throw nullReference();
  } catch (const Error& error) { reported = error.clone(); }
  // Must be an ASSERT: the lines below dereference reported, and a null pointer fails this cast
  // too.
  ASSERT_NE(std::dynamic_pointer_cast<TypeError>(reported), nullptr);
  EXPECT_EQ(reported->errorID, 1009);
  EXPECT_EQ(reported->toString(), nullReference().toString());
  EXPECT_EQ(Value(reported).toString(), nullReference().toString());
  EXPECT_EQ(Error("plain").clone()->className(), "Error");
}

TEST(Errors, ThrownValueCarriesTheValue) {
  try {
    throw Thrown(Value("text"));
  } catch (const std::exception& e) {
    const auto* thrown = dynamic_cast<const Thrown*>(&e);
    // Catching as std::exception shows that Thrown derives from it; the cast then recovers the
    // Value, and the ASSERT keeps a failed cast from being dereferenced.
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->value.toString(), "text");
  }
}

}  // namespace
}  // namespace flash::errors
