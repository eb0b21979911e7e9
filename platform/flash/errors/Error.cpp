/*
 * Builds the runtime's errors with their fixed numbers and texts. The factories return the error
 * by value and leave throwing it to the caller. runtimeError puts one number into both the message
 * and errorID, while the end-of-file and shared object factories spell out the finished message
 * themselves.
 */
#include "flash/errors/Error.h"

namespace flash::errors {

namespace {

// "Error #NNNN: text", the runtime's form of its own messages.
std::string numbered(int32_t id, std::string_view text) {
  std::string message = "Error #" + std::to_string(id) + ": ";
  message += text;
  return message;
}

// E needs a constructor taking the text and the number; the error classes inherit theirs from
// Error.
template <class E>
E runtimeError(int32_t id, std::string_view text) {
  return E(numbered(id, text), id);
}

}  // namespace

std::string Error::toString() const {
  // The number is part of the message, so it follows the class name: indexOutOfBounds() reads
  // "RangeError: Error #2006: The supplied index is out of bounds." An empty message leaves the
  // bare name, without a colon.
  std::string text(shortClassName());
  if (!message.empty()) text.append(": ").append(message);
  return text;
}

TypeError nullReference() {
  return runtimeError<TypeError>(1009, "Cannot access a property or method of a null object reference.");
}

TypeError coercionFailed(std::string_view value, std::string_view toClass) {
  std::string text = "Type Coercion failed: cannot convert ";
  text.append(value).append(" to ").append(toClass).append(".");
  // The local text is only viewed here, but numbered copies it into the message, so the returned
  // error does not depend on it.
  return runtimeError<TypeError>(1034, text);
}

ArgumentError childNotFound() {
  return runtimeError<ArgumentError>(2025, "The supplied DisplayObject must be a child of the caller.");
}

RangeError indexOutOfBounds() { return runtimeError<RangeError>(2006, "The supplied index is out of bounds."); }

TypeError nullChild() { return runtimeError<TypeError>(2007, "Parameter child must be non-null."); }

ArgumentError addSelfAsChild() {
  return runtimeError<ArgumentError>(2024, "An object cannot be added as a child of itself.");
}

ArgumentError addAncestorAsChild() {
  return runtimeError<ArgumentError>(
      2150, "An object cannot be added as a child to one of it's children (or children's children, etc.).");
}

ArgumentError labelNotFound(std::string_view label, std::string_view scene) {
  std::string text = "Frame label ";
  text.append(label).append(" not found in scene ").append(scene).append(".");
  return runtimeError<ArgumentError>(2109, text);
}

ReferenceError definitionNotFound(std::string_view name) {
  std::string text = "Variable ";
  text.append(name).append(" is not defined.");
  return runtimeError<ReferenceError>(1065, text);
}

// The runtime's message does not name the parameter.
ArgumentError invalidArgument(std::string_view /*parameter*/) {
  return runtimeError<ArgumentError>(2004, "One of the parameters is invalid.");
}

IOError unhandledError(std::string_view what, std::string_view text) {
  // For "ioError" and "x" the message is "Error #2044: Unhandled ioError:. text=x".
  std::string message = "Unhandled ";
  message.append(what).append(":. text=").append(text);
  return runtimeError<IOError>(2044, message);
}

// The number stands in the text and in the argument, so both must change together.
EOFError endOfFile() { return EOFError("Error #2030: End of file was encountered.", 2030); }

Error sharedObjectNotFlushed() { return Error("Error #2130: Unable to flush SharedObject.", 2130); }

Error sharedObjectNotCreated() { return Error("Error #2134: Cannot create SharedObject.", 2134); }

StackOverflowError stackOverflow() { return runtimeError<StackOverflowError>(1023, "Stack overflow occurred."); }

}  // namespace flash::errors
