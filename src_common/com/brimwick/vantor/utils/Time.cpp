/*
 * Schedules one-shot calls on the current runtime and notes each timer in one shared record, which
 * clearAllDelays walks to cancel them.
 */
#include "com/brimwick/vantor/utils/Time.h"

#include <utility>

#include "flash/Runtime.h"

namespace com::brimwick::vantor::utils {

namespace {
const bool delaysPerRun = flash::Runtime::perRun(&Time::restoreStatics, Time::functions);
}

void Time::delay(std::function<void()> fn, double seconds) {
  // The runtime counts in milliseconds: 1.5 seconds become 1500.
  functions.push_back(flash::Runtime::current().setTimeout(std::move(fn), seconds * 1000));
}

void Time::delay(std::function<void(std::shared_ptr<flash::Array>)> fn, double seconds,
                 std::shared_ptr<flash::Array> args) {
  // Binds the list into a call without arguments, so both overloads record their timer in one
  // place.
  delay([fn = std::move(fn), args = std::move(args)] { fn(args); }, seconds);
}

void Time::clearAllDelays() {
  // By index: the record is read afresh at every step.
  for (size_t i = 0; i < functions.size(); ++i) flash::Runtime::current().clearTimer(functions[i]);
  functions.clear();
}

void Time::restoreStatics() { functions.clear(); }

}  // namespace com::brimwick::vantor::utils
