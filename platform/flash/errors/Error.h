#pragma once
// The runtime's error classes. They are thrown as C++ exceptions and, once caught by the runtime,
// reported as values (an error is an Object like any other).

#include <exception>
#include <memory>
#include <string>

#include "flash/Object.h"

namespace flash::errors {

class Error : public Object, public std::exception {
  FLASH_CLASS("Error")

 public:
  explicit Error(std::string text = "", int32_t id = 0) : message(std::move(text)), errorID(id) {}

  // "Error: message" (the class's short name, then the message when there is one).
  std::string toString() const override;
  // At least the text form; the runtime adds the call stack where it has one.
  std::string getStackTrace() const { return toString(); }
  const char* what() const noexcept override { return message.c_str(); }
  // A heap copy of the thrown error, of its own class, for reporting it as a value.
  [[nodiscard]] virtual std::shared_ptr<Error> clone() const { return std::make_shared<Error>(*this); }

  std::string message;
  int32_t errorID;
};

#define FLASH_ERROR_CLASS(NAME)                                                             \
  class NAME : public Error {                                                               \
    FLASH_CLASS(#NAME)                                                                      \
   public:                                                                                  \
    using Error::Error;                                                                     \
    std::shared_ptr<Error> clone() const override { return std::make_shared<NAME>(*this); } \
  };

FLASH_ERROR_CLASS(TypeError)
FLASH_ERROR_CLASS(ReferenceError)
FLASH_ERROR_CLASS(ArgumentError)
FLASH_ERROR_CLASS(RangeError)
FLASH_ERROR_CLASS(IllegalOperationError)
FLASH_ERROR_CLASS(IOError)
#undef FLASH_ERROR_CLASS

// Reading past the end of data, or data that does not decode.
class EOFError : public IOError {
  FLASH_CLASS("flash.errors.EOFError")

 public:
  using IOError::IOError;
  std::shared_ptr<Error> clone() const override { return std::make_shared<EOFError>(*this); }
};

// The script's calls nested deeper than the runtime's stack holds.
class StackOverflowError : public Error {
  FLASH_CLASS("flash.errors.StackOverflowError")

 public:
  using Error::Error;
  std::shared_ptr<Error> clone() const override { return std::make_shared<StackOverflowError>(*this); }
};

// A value other than an Error thrown by game code (`throw "text"`).
struct Thrown : std::exception {
  explicit Thrown(Value v) : value(std::move(v)) {}
  const char* what() const noexcept override { return "a value was thrown"; }
  Value value;
};

// The runtime's errors by number, with their messages ("Error #1009: Cannot access a property or
// method of a null object reference.").
TypeError nullReference();                                                    // 1009
TypeError coercionFailed(std::string_view value, std::string_view toClass);   // 1034
ArgumentError childNotFound();                                                // 2025
RangeError indexOutOfBounds();                                                // 2006
TypeError nullChild();                                                        // 2007
ArgumentError addSelfAsChild();                                               // 2024
ArgumentError addAncestorAsChild();                                           // 2150
ArgumentError labelNotFound(std::string_view label, std::string_view scene);  // 2109
ReferenceError definitionNotFound(std::string_view name);                     // 1065
ArgumentError invalidArgument(std::string_view parameter);                    // 2004
IOError unhandledError(std::string_view what, std::string_view text);         // 2044
EOFError endOfFile();                                                         // 2030
Error sharedObjectNotFlushed();                                               // 2130
Error sharedObjectNotCreated();                                               // 2134
StackOverflowError stackOverflow();                                           // 1023

}  // namespace flash::errors
