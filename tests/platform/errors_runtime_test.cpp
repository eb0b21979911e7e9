// Errors thrown by game code where the runtime calls it: reported as uncaught, then the runtime goes on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "flash/Ref.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/utils/Utils.h"
#include "platform/Fixture.h"

namespace {

using flash::create;
using flash::Value;
using flash::display::MovieClip;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::EventDispatcher;

// The tests lean on two lists of the base fixture: log, which the test's own callbacks fill to
// show what ran and in which order, and uncaught, where each error the runtime reports ends up.
class ErrorsRuntimeTest : public vantor_test::PlayerTest {
 protected:
  // Counts ticks through the exitFrame broadcast.
  void countTicks() {
    // A new sprite takes the place of the one from the previous case, which must no longer count:
    // a leftover counter would push the ticks above the 4 expected in each case.
    heart = create<Sprite>();
    heart->addEventListener(Event::EXIT_FRAME, [this](Event&) { ++ticks; });
  }
  // Never added to a parent; this member holds the sprite for as long as its listener is needed.
  std::shared_ptr<Sprite> heart;
  int ticks = 0;
};

// An entry point: where the runtime calls `thrower` and, right after it in the same step, `next`.
using Arrange = std::function<void(std::function<void()> thrower, std::function<void()> next,
                                   std::vector<std::shared_ptr<flash::Object>>& keep)>;

// Each case hooks the two callbacks into one place where the runtime calls game code. The first
// throws, the second must run all the same, the error must be reported exactly once with its
// class, number and message, and the frames after it must go on.
TEST_F(ErrorsRuntimeTest, ErrorFromEachEntryPointIsReportedOnceAndTheRuntimeGoesOn) {
  const struct {
    const char* name;
    Arrange arrange;
  } cases[] = {
      {"event listener (added)",
       [this](auto thrower, auto next, auto& keep) {
         // The added event is dispatched inside addChild, so here both callbacks have run before
         // the tick.
         auto child = create<Sprite>();
         child->addEventListener(Event::ADDED, [thrower](Event&) { thrower(); });
         child->addEventListener(Event::ADDED, [next](Event&) { next(); });
         document->addChild(child);
         keep.push_back(child);
       }},
      {"frame script",
       [](auto thrower, auto next, auto& keep) {
         // Both parameters arrive as std::function<void()>, which lets them stand in one list.
         // Each script gets a clip of its own, in no display list, so the vector has to hold the
         // clips until the tick.
         for (const auto& script : {thrower, next}) {
           auto clip = create<MovieClip>();
           clip->stop();
           clip->addFrameScript(0, script);
           keep.push_back(clip);
         }
       }},
      {"enterFrame listener",
       [](auto thrower, auto next, auto& keep) {
         // Two separate objects listen, so the error at one must not end the broadcast before it
         // reaches the other.
         for (const auto& call : {thrower, next}) {
           auto object = create<Sprite>();
           object->addEventListener(Event::ENTER_FRAME, [call](Event&) { call(); });
           keep.push_back(object);
         }
       }},
      {"timeout",
       [](auto thrower, auto next, auto&) {
         // With no delay both fall due in the same tick and run in the order they were set.
         flash::utils::setTimeout(thrower, 0);
         flash::utils::setTimeout(next, 0);
       }},
      {"Timer listener",
       [](auto thrower, auto next, auto&) {
         // A repeat count of 1 makes the timer fire once. It is not put into the vector, so the
         // test also relies on a started timer staying alive after this function returns.
         auto timer = create<flash::utils::Timer>(0, 1);
         timer->addEventListener(flash::events::TimerEvent::TIMER, [thrower](Event&) { thrower(); });
         timer->addEventListener(flash::events::TimerEvent::TIMER, [next](Event&) { next(); });
         timer->start();
       }},
      {"input handler",
       [this](auto thrower, auto next, auto&) {
         using flash::events::MouseEvent;
         // The press is handed in ahead of the tick, and both listeners sit on the same object, so
         // they run in the order they were added.
         stage().addEventListener(MouseEvent::MOUSE_DOWN, [thrower](Event&) { thrower(); });
         stage().addEventListener(MouseEvent::MOUSE_DOWN, [next](Event&) { next(); });
         player.pointerDown(5, 5);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uncaught.clear();
    log.clear();
    ticks = 0;
    countTicks();
    std::vector<std::shared_ptr<flash::Object>> keep;
    bool thrown = false;
    c.arrange(
        [&] {
          // Returns the old flag and sets it, so only the first call throws. An enterFrame
          // listener is called again in each later tick and would otherwise report an error every
          // time, breaking the count of one below.
          if (std::exchange(thrown, true)) return;
          log.push_back("thrower");
          throw flash::errors::RangeError("boom", 42);
        },
        [&] { log.push_back("next"); }, keep);
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"thrower", "next"}));
    ASSERT_EQ(uncaught.size(), 1u);
    auto error = errorOf(uncaught[0]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->className(), "RangeError");
    EXPECT_EQ(error->errorID, 42);
    EXPECT_EQ(error->message, "boom");

    player.run(3);
    // The one tick above plus these three, so the frame in which the error occurred was finished
    // as well.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(uncaught.size(), 1u);
  }
}

// A listener's error is reported inside the dispatch and does not reach the code that called
// dispatchEvent. That code gets its result as usual, true because nobody cancelled the event, and
// the next listener runs before it returns.
TEST_F(ErrorsRuntimeTest, DispatchEventCalledByGameCodeReturnsNormallyAfterAListenerThrew) {
  auto target = create<EventDispatcher>();
  target->addEventListener("ping", [&](Event&) {
    log.push_back("listener");
    throw flash::errors::Error("listener broke", 1);
  });
  target->addEventListener("ping", logs("next listener"));
  flash::utils::setTimeout(
      [&] {
        const bool result = target->dispatchEvent(create<Event>("ping"));
        log.push_back(result ? "returned true" : "returned false");
      },
      0);
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"listener", "next listener", "returned true"}));
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(errorOf(uncaught[0])->message, "listener broke");
}

// Within a single listener the error does unwind the calls: the helper's caller is abandoned too,
// so "after helper" is never logged. The report is there as soon as dispatchEvent returns, without
// a tick.
TEST_F(ErrorsRuntimeTest, ErrorInAPlainCallChainAbandonsTheRestOfTheListener) {
  auto target = create<EventDispatcher>();
  auto helper = [&] {
    log.push_back("helper");
    throw flash::errors::nullReference();
  };
  target->addEventListener("ping", [&](Event&) {
    helper();
    log.push_back("after helper");
  });
  target->dispatchEvent(create<Event>("ping"));
  EXPECT_EQ(log, (vantor_test::Log{"helper"}));
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(errorOf(uncaught[0])->errorID, 1009);
}

// An error event is reported when no listener for its type lies on its path. A listener of another
// type does not count, and one at the parent counts only if the event bubbles. The class matters
// as well as the type: a plain Event of the same type is never reported.
TEST_F(ErrorsRuntimeTest, ErrorEventNobodyListensToIsReportedWithTheEventAsTheError) {
  using flash::events::ErrorEvent;
  using flash::events::IOErrorEvent;
  struct Case {
    const char* name;
    std::shared_ptr<Event> event;
    const char* listenOnTarget;  // a type listened to at the target, or null
    const char* listenOnParent;
    bool reported;
  } cases[] = {
      {"error event, no listener", create<ErrorEvent>(ErrorEvent::ERROR, false, false, "bad", 5), nullptr, nullptr,
       true},
      {"io error, no listener",
       create<IOErrorEvent>(IOErrorEvent::IO_ERROR, false, false, "Error #2032: Stream Error.", 2032), nullptr, nullptr,
       true},
      {"listener of another type", create<ErrorEvent>(ErrorEvent::ERROR), Event::COMPLETE, nullptr, true},
      {"listener at the target", create<ErrorEvent>(ErrorEvent::ERROR), ErrorEvent::ERROR, nullptr, false},
      {"bubbling to a listening parent", create<ErrorEvent>(ErrorEvent::ERROR, true), nullptr, ErrorEvent::ERROR,
       false},
      {"not bubbling to a listening parent", create<ErrorEvent>(ErrorEvent::ERROR, false), nullptr, ErrorEvent::ERROR,
       true},
      {"plain event of type error", create<Event>(ErrorEvent::ERROR), nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uncaught.clear();
    auto parent = create<Sprite>(), target = create<Sprite>();
    parent->addChild(target);
    if (c.listenOnTarget) target->addEventListener(c.listenOnTarget, logs("target"));
    if (c.listenOnParent) parent->addEventListener(c.listenOnParent, logs("parent"));
    // True whether or not the event gets reported, so the caller cannot tell from the result.
    EXPECT_TRUE(target->dispatchEvent(c.event));
    if (!c.reported) {
      EXPECT_TRUE(uncaught.empty());
      continue;
    }
    ASSERT_EQ(uncaught.size(), 1u);
    ASSERT_TRUE(uncaught[0].isObject());
    // The very object that was dispatched, not an Error made from it.
    EXPECT_EQ(uncaught[0].object(), c.event);
  }
}

// An error from the handler goes to the trace output instead of back to the handler, which would
// otherwise call itself without end. The second round shows that the handler is still called after
// it failed once: two timeouts give two reports and two traces.
TEST_F(ErrorsRuntimeTest, ErrorInsideTheUncaughtErrorHandlerIsTracedNotReported) {
  int handled = 0;
  uncaughtErrorEvents().addEventListener(flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [&](Event&) {
    ++handled;
    throw flash::errors::Error("handler broke");
  });
  for (int i = 0; i < 2; ++i) {
    flash::utils::setTimeout([] { throw flash::errors::Error("boom"); }, 0);
    player.tick();
  }
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(uncaught.size(), 2u);
  EXPECT_EQ(traces, (vantor_test::Log{"Error: handler broke", "Error: handler broke"}));
}

// What arrives depends on what was thrown: a wrapped value comes out as that value, an error
// object keeps its class, and a C++ exception of another kind becomes an Error with the
// exception's text as its message.
TEST_F(ErrorsRuntimeTest, UncaughtErrorEventCarriesWhatWasThrown) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    std::function<void(const Value&)> check;
  } cases[] = {
      {"a thrown text arrives as the text", [] { throw flash::errors::Thrown("text"); },
       [](const Value& v) {
         ASSERT_TRUE(v.isString());
         EXPECT_EQ(v.string(), "text");
       }},
      {"a thrown number arrives as the number", [] { throw flash::errors::Thrown(7.5); },
       [](const Value& v) {
         ASSERT_TRUE(v.isNumber());
         EXPECT_EQ(v.number(), 7.5);
       }},
      {"an error keeps its class", [] { throw flash::errors::ArgumentError("bad argument", 2004); },
       [](const Value& v) {
         auto error = errorOf(v);
         ASSERT_TRUE(error);
         EXPECT_EQ(error->className(), "ArgumentError");
         EXPECT_EQ(error->toString(), "ArgumentError: bad argument");
       }},
      {"any other exception becomes an Error with its message", [] { throw std::runtime_error("native"); },
       [](const Value& v) {
         auto error = errorOf(v);
         ASSERT_TRUE(error);
         EXPECT_EQ(error->message, "native");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uncaught.clear();
    flash::events::UncaughtErrorEvent* seen = nullptr;
    const auto id =
        uncaughtErrorEvents().addEventListener(flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [&](Event& e) {
          seen = dynamic_cast<flash::events::UncaughtErrorEvent*>(&e);
          // A fatal check ends only the function it stands in, here the listener, so the loop goes
          // on to its next case.
          ASSERT_NE(seen, nullptr);
          EXPECT_TRUE(seen->cancelable());
        });
    flash::utils::setTimeout(c.thrower, 0);
    player.tick();
    // The listener refers to a variable of this round, so it has to go before the round ends, and
    // it would otherwise run in the later cases too.
    uncaughtErrorEvents().removeEventListener(flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, id);
    ASSERT_EQ(uncaught.size(), 1u);
    c.check(uncaught[0]);
  }
}

// Using an empty reference raises an error that can be caught, whether through a member call or a
// plain dereference. In the last two cases the null comes from a conversion to a class the sprite
// does not have and from a child lookup that found nothing; neither fails by itself, only the use
// that follows.
TEST_F(ErrorsRuntimeTest, NullReferenceThrowsTypeError1009) {
  const char* const message = "Error #1009: Cannot access a property or method of a null object reference.";
  auto sprite = create<Sprite>();
  struct Case {
    const char* name;
    std::function<void()> use;
  } cases[] = {
      {"member of a null reference", [] { flash::Ref<Sprite>()->x(); }},
      {"dereferenced null reference", [] { (void)*flash::Ref<Sprite>(nullptr); }},
      {"failed as, used anyway", [&] { flash::as<MovieClip>(sprite)->play(); }},
      {"child that is missing", [&] { flash::as<Sprite>(sprite->getChildByName("missing"))->setX(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.use();
      ADD_FAILURE() << "no error";
    } catch (const flash::errors::TypeError& e) {
      EXPECT_EQ(e.errorID, 1009);
      EXPECT_EQ(e.message, message);
    }
  }

  // In a listener it is reported like any error.
  sprite->addEventListener("ping", [](Event&) { flash::Ref<Sprite>()->setVisible(false); });
  // Nothing is caught around this call: the error stays inside the dispatch and shows up in the
  // list of reports.
  sprite->dispatchEvent(create<Event>("ping"));
  ASSERT_EQ(uncaught.size(), 1u);
  auto error = errorOf(uncaught[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->className(), "TypeError");
  EXPECT_EQ(error->message, message);
}

// Unlike the conversion with flash::as in the test above, which gives null for a wrong class,
// flash::cast throws at once. A null pointer has no class to be wrong and passes through as null.
TEST_F(ErrorsRuntimeTest, UncheckedCastOfTheWrongClassThrowsCoercionErrorNullStaysNull) {
  auto sprite = create<Sprite>();
  EXPECT_EQ(flash::cast<MovieClip>(std::shared_ptr<Sprite>()), nullptr);
  try {
    flash::cast<MovieClip>(sprite);
    ADD_FAILURE() << "no error";
  } catch (const flash::errors::TypeError& e) { EXPECT_EQ(e.errorID, 1034); }
}

}  // namespace
