/*
 * Gives the runtime's global functions for timers, class lookup and class names, and implements
 * Timer on top of the same runtime intervals. Class lookup asks the registry first and the
 * built-in table second, and hands back a Class that points at the factory found, which create()
 * then runs. A Timer is running exactly while id_ is not zero; start(), stop() and fire() keep to
 * that, and the pending interval shares ownership of the timer.
 */
#include "flash/utils/Utils.h"

#include <cmath>
#include <map>

#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/geom/ColorTransform.h"
#include "flash/geom/Matrix.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "flash/text/TextField.h"
#include "flash/utils/ByteArray.h"

namespace flash::utils {

// Timeouts, intervals and Timer objects all end in the runtime's clearTimer, so there is one way
// to cancel any of them.
uint32_t setTimeout(std::function<void()> fn, double ms) { return Runtime::current().setTimeout(std::move(fn), ms); }
uint32_t setInterval(std::function<void()> fn, double ms) { return Runtime::current().setInterval(std::move(fn), ms); }
void clearTimeout(uint32_t id) { Runtime::current().clearTimer(id); }
void clearInterval(uint32_t id) { Runtime::current().clearTimer(id); }
int32_t getTimer() { return static_cast<int32_t>(std::floor(Runtime::current().now())); }

namespace {

using Factory = flash::display::ClassRegistry::Factory;

template <class T>
Factory maker() {
  return [] { return std::make_shared<T>(); };
}

// The runtime's own classes by their names in the registry's form; a value kind makes no object.
const std::map<std::string, Factory, std::less<>>& builtInClasses() {
  // Static because a Class keeps a pointer to the factory stored here. A null factory makes the
  // name known without making it constructible: looking up "int" works, and create() on the result
  // throws error 1007.
  static const std::map<std::string, Factory, std::less<>> classes = {
      {"int", nullptr},
      {"uint", nullptr},
      {"Number", nullptr},
      {"String", nullptr},
      {"Boolean", nullptr},
      {"Object", maker<Object>()},
      {"Array", maker<Array>()},
      {"flash.display.DisplayObject", maker<display::DisplayObject>()},
      {"flash.display.Sprite", maker<display::Sprite>()},
      {"flash.display.MovieClip", maker<display::MovieClip>()},
      {"flash.display.Shape", maker<display::Shape>()},
      {"flash.display.SimpleButton", maker<display::SimpleButton>()},
      {"flash.text.TextField", maker<text::TextField>()},
      {"flash.geom.Point", maker<geom::Point>()},
      {"flash.geom.Rectangle", maker<geom::Rectangle>()},
      {"flash.geom.Matrix", maker<geom::Matrix>()},
      {"flash.geom.ColorTransform", maker<geom::ColorTransform>()},
      {"flash.events.EventDispatcher", maker<events::EventDispatcher>()},
      {"flash.utils.ByteArray", maker<ByteArray>()},
  };
  return classes;
}

}  // namespace

std::shared_ptr<Object> Class::create() const {
  if (!factory_ || !*factory_)
    throw errors::TypeError("Error #1007: Instantiation attempted on a non-constructor.", 1007);
  // Construction has two steps: construct() runs once a shared pointer already owns the object.
  auto object = (*factory_)();
  object->construct();
  return object;
}

Class getDefinitionByName(std::string_view name) {
  const std::string canonical = flash::display::canonicalClassName(name);
  // Asked first, so a registered class takes the place of a built-in one of the same name.
  if (const auto* factory = flash::display::ClassRegistry::instance().find(canonical)) return Class(canonical, factory);
  const auto& builtIn = builtInClasses();
  const auto it = builtIn.find(canonical);
  // The error gets the name as the caller wrote it, not its canonical form.
  if (it == builtIn.end()) throw errors::definitionNotFound(name);
  return Class(canonical, &it->second);
}

std::string getQualifiedClassName(const Object& object) {
  const std::string_view name = object.className();
  const auto colon = name.rfind(':');
  if (colon != std::string_view::npos) {
    return std::string(name.substr(0, colon)) + "::" + std::string(name.substr(colon + 1));
  }
  const auto dot = name.rfind('.');
  // A class outside any package has no separator to replace; otherwise only the last dot changes,
  // so "flash.geom.Point" gives "flash.geom::Point".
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
      // Any whole number that fits 32 signed bits is an "int", however it was computed: 2147483647
      // is, 2147483648 is a "Number". NaN fails the first test and the infinities fail the range.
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
  // Written as a negated comparison so that NaN is refused along with negative delays; 0 is
  // accepted.
  if (!(ms >= 0) || std::isinf(ms))
    throw errors::RangeError("Error #2066: The Timer delay specified is out of range.", 2066);
  return ms;
}
}  // namespace

Timer::Timer(double delay, int32_t repeatCount) : delay_(checkedDelay(delay)), repeatCount_(repeatCount) {}

Timer::~Timer() {
  if (id_) {
    // A pending interval holds a reference to its timer, so arriving here with an id means that
    // the callback was dropped without stop(). The runtime may be gone by then, hence
    // currentOrNull.
    if (Runtime* rt = Runtime::currentOrNull()) rt->clearTimer(id_);
  }
}

void Timer::setDelay(double ms) {
  // Checked before anything stops: a refused delay throws and leaves a running timer on its old
  // one.
  delay_ = checkedDelay(ms);
  if (running()) {
    // The interval keeps the delay it was made with, so it has to be replaced. The wait begins
    // anew, and currentCount_ is kept.
    stop();
    start();
  }
}

void Timer::start() {
  // Without this a second start would overwrite id_ and leave the first interval with nothing to
  // cancel it by.
  if (running()) return;
  // The pending call holds the timer: a running timer lives on without other references.
  auto self = this->self<Timer>();
  id_ = Runtime::current().setInterval([self] { self->fire(); }, delay_);
}

void Timer::stop() {
  if (!id_) return;
  Runtime::current().clearTimer(id_);
  // Zero marks the timer as stopped, which makes a second stop() harmless and lets start() work
  // again.
  id_ = 0;
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::setRepeatCount(int32_t n) {
  repeatCount_ = n;
  // Lowering the limit to or below the ticks already made stops the timer at once, without a
  // TIMER_COMPLETE event: after 5 ticks, a limit of 3 does so.
  if (repeatCount_ > 0 && currentCount_ >= repeatCount_) stop();
}

void Timer::fire() {
  // Counted before the event goes out, so listeners see the number of the current tick, starting
  // at 1.
  ++currentCount_;
  dispatchEvent(create<events::TimerEvent>(events::TimerEvent::TIMER));
  // Read after the listeners ran, so a reset() or a new limit set by one of them counts here. A
  // limit of 0 or less never completes; a limit of 3 completes right after the third TIMER event.
  if (repeatCount_ > 0 && currentCount_ >= repeatCount_) {
    // Stops before announcing completion, so a listener that starts the timer again is not stopped
    // afterwards.
    stop();
    dispatchEvent(create<events::TimerEvent>(events::TimerEvent::TIMER_COMPLETE));
  }
}

}  // namespace flash::utils
