#pragma once
// flash.utils: timers, the clock, reflection.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "flash/Object.h"
#include "flash/display/Classes.h"
#include "flash/events/EventDispatcher.h"

namespace flash::utils {

// Calls fn once after ms milliseconds, never inside the call (even for 0). Returns the timer's id.
uint32_t setTimeout(std::function<void()> fn, double ms);
uint32_t setInterval(std::function<void()> fn, double ms);
void clearTimeout(uint32_t id);
void clearInterval(uint32_t id);
// Milliseconds since the run began.
int32_t getTimer();

// A class found by name: it makes instances with no constructor arguments. The runtime's value kinds
// (int, uint, Number, String, Boolean) are classes that make no object: create() is TypeError 1007.
class Class {
 public:
  Class(std::string name, const flash::display::ClassRegistry::Factory* factory)
      : name_(std::move(name)), factory_(factory) {}
  const std::string& name() const { return name_; }
  std::shared_ptr<Object> create() const;

 private:
  std::string name_;
  const flash::display::ClassRegistry::Factory* factory_;  // null for a value kind
};

// The class of that name: a registered one, else one of the runtime's own (its value kinds, Object,
// Array and the classes of flash.display, flash.geom, flash.events and flash.utils that take no
// constructor arguments); throws ReferenceError 1065 when there is none.
Class getDefinitionByName(std::string_view name);
// "package::Class" (the runtime's form), or the plain name for a class without a package.
std::string getQualifiedClassName(const Object& object);
// Of any value: "int" for a whole number in the 32-bit range, "Number" for any other number,
// "String", "Boolean", "null", "void" (undefined), and an object's class as above.
std::string getQualifiedClassName(const Value& value);

// A repeating timer that dispatches "timer" every delay milliseconds, and "timerComplete" after
// repeatCount ticks (0: for ever). A running timer keeps itself alive. Inside its "timer" listeners
// the count is already counted and the timer runs; whether it completes is decided after them, against
// repeatCount as it is then. Only reset() clears the count.
class Timer : public events::EventDispatcher {
  FLASH_CLASS("flash.utils.Timer")

 public:
  // A negative, NaN or infinite delay is RangeError 2066, here and in the setter.
  explicit Timer(double delay, int32_t repeatCount = 0);
  ~Timer() override;

  double delay() const { return delay_; }
  // On a running timer, the period starts again from now.
  void setDelay(double ms);
  int32_t repeatCount() const { return repeatCount_; }
  // At or below the count, a running timer stops (without "timerComplete" unless a "timer" listener
  // set it: the check after the listeners completes it then).
  void setRepeatCount(int32_t n);
  int32_t currentCount() const { return currentCount_; }
  bool running() const { return id_ != 0; }
  void start();
  void stop();
  void reset();

 private:
  void fire();

  double delay_;
  int32_t repeatCount_;
  int32_t currentCount_ = 0;
  uint32_t id_ = 0;
};

}  // namespace flash::utils
