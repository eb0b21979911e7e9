#include "flash/utils/Utils.h"

#include <cmath>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"

namespace flash::utils {

uint32_t setTimeout(std::function<void()> fn, double ms) { return Runtime::current().setTimeout(std::move(fn), ms); }
uint32_t setInterval(std::function<void()> fn, double ms) { return Runtime::current().setInterval(std::move(fn), ms); }
void clearTimeout(uint32_t id) { Runtime::current().clearTimer(id); }
void clearInterval(uint32_t id) { Runtime::current().clearTimer(id); }
int32_t getTimer() { return static_cast<int32_t>(std::floor(Runtime::current().now())); }

Class getDefinitionByName(std::string_view name) {
  const auto* factory = flash::display::ClassRegistry::instance().find(name);
  if (!factory) throw errors::definitionNotFound(name);
  return Class(flash::display::canonicalClassName(name), *factory);
}

std::string getQualifiedClassName(const Object& object) {
  const std::string_view name = object.className();
  const auto colon = name.rfind(':');
  if (colon != std::string_view::npos) {
    return std::string(name.substr(0, colon)) + "::" + std::string(name.substr(colon + 1));
  }
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot)) + "::" + std::string(name.substr(dot + 1));
}

std::string getQualifiedClassName(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Undefined: return "void";
    case Value::Kind::Null: return "null";
    case Value::Kind::Boolean: return "Boolean";
    case Value::Kind::Number: {
      const double d = value.number();
      return d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0 ? "int" : "Number";
    }
    case Value::Kind::String: return "String";
    case Value::Kind::Object: return getQualifiedClassName(*value.object());
  }
  return {};
}

// --- Timer --------------------------------------------------------------------------------------

namespace {
double checkedDelay(double ms) {
  if (!(ms >= 0) || std::isinf(ms))
    throw errors::RangeError("Error #2066: The Timer delay specified is out of range.", 2066);
  return ms;
}
}  // namespace

Timer::Timer(double delay, int32_t repeatCount) : delay_(checkedDelay(delay)), repeatCount_(repeatCount) {}

Timer::~Timer() {
  if (id_) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->clearTimer(id_);
  }
}

void Timer::setDelay(double ms) {
  delay_ = checkedDelay(ms);
  if (running()) {
    stop();
    start();
  }
}

void Timer::start() {
  if (running()) return;
  // The pending call holds the timer: a running timer lives on without other references.
  auto self = this->self<Timer>();
  id_ = Runtime::current().setInterval([self] { self->fire(); }, delay_);
}

void Timer::stop() {
  if (!id_) return;
  Runtime::current().clearTimer(id_);
  id_ = 0;
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::setRepeatCount(int32_t n) {
  repeatCount_ = n;
  if (repeatCount_ > 0 && currentCount_ >= repeatCount_) stop();
}

void Timer::fire() {
  ++currentCount_;
  dispatchEvent(create<events::TimerEvent>(events::TimerEvent::TIMER));
  if (repeatCount_ > 0 && currentCount_ >= repeatCount_) {
    stop();
    dispatchEvent(create<events::TimerEvent>(events::TimerEvent::TIMER_COMPLETE));
  }
}

}  // namespace flash::utils
