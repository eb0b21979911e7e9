// setTimeout / setInterval, flash.utils.Timer and getTimer on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/utils/Utils.h"
#include "platform/Fixture.h"

namespace {

using flash::create;
using flash::events::Event;
using flash::events::TimerEvent;
using flash::utils::clearInterval;
using flash::utils::clearTimeout;
using flash::utils::getTimer;
using flash::utils::setInterval;
using flash::utils::setTimeout;

// Time moves by hand here: a player.tick() takes the virtual clock on by 1000/30 ms, so the delays
// below are best read against frame ends at 33.3, 66.7, 100 ms and so on. Callbacks report through
// the inherited log, which is compared whole, so a wrong order, a missing call and an extra one
// all show.
class TimersTest : public vantor_test::PlayerTest {
 protected:
  // Logs the phases of the next ticks around the timers: input, then timers, then enterFrame.
  void logPhases() {
    // Needs a pointerDown from the test before the tick; without one the log holds no "input".
    stage().addEventListener(flash::events::MouseEvent::MOUSE_DOWN, logs("input"));
    // Held in a member so that the sprite and its listener outlive this helper. It is not put on
    // the stage, and enterFrame is still expected to reach it.
    frame = create<flash::display::Sprite>();
    frame->addEventListener(Event::ENTER_FRAME, logs("enterFrame"));
  }
  // Runs ticks until the clock has reached `ms` from now.
  void runFor(double ms) {
    // Fixed once, before ticking. The clock stops at the first frame end at or past it, so it can
    // overshoot by almost a frame: runFor(120) from 0 ends at 133.3.
    const double until = runtime().now() + ms;
    while (runtime().now() < until) player.tick();
  }
  std::shared_ptr<flash::display::Sprite> frame;
};

TEST_F(TimersTest, ZeroTimeoutRunsInTheTimersPhaseOfTheNextTickNeverInsideTheCall) {
  logPhases();
  setTimeout([&] { log.push_back("timeout"); }, 0);
  // Checked before any tick, since a callback run inside setTimeout would already have logged
  // here.
  EXPECT_TRUE(log.empty());
  player.pointerDown(1, 1);
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"input", "timeout", "enterFrame"}));
}

TEST_F(TimersTest, ZeroTimeoutSetDuringATickWaitsForALaterTick) {
  struct Case {
    const char* setIn;
  } cases[] = {{"enterFrame"}, {"timeout"}, {"interval"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setIn);
    // Called from inside a tick by each of the three sources, so the timeout is set while that
    // tick is still being worked through.
    auto later = [&] { setTimeout([&] { log.push_back("later"); }, 0); };
    auto source = create<flash::display::Sprite>();
    uint32_t interval = 0;
    // Compared as std::string because setIn is a char pointer, and == between two of those would
    // compare addresses.
    if (c.setIn == std::string("enterFrame")) {
      source->addEventListener(Event::ENTER_FRAME, [&, done = false](Event&) mutable {
        // Lets only the first enterFrame set the timeout. Without the flag the second tick would
        // set another one, which would then log in the first tick of the next case.
        if (!std::exchange(done, true)) later();
      });
    } else if (c.setIn == std::string("timeout")) {
      setTimeout(later, 0);
    } else {
      interval = setInterval(
          [&] {
            // Reads the id by reference: it is assigned when setInterval returns, and the callback
            // first runs in a later tick. Clearing it here keeps the 0 ms interval from setting
            // further timeouts.
            clearInterval(interval);
            later();
          },
          0);
    }
    log.clear();
    // This tick runs the source and so sets the timeout; although its delay is 0, it has to wait
    // for the second tick.
    player.tick();
    EXPECT_TRUE(log.empty());
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"later"}));
  }
}

// Sorting is by due time, with ties left in the order they were set. In the second case b and c
// are both due at 10 and were set in that order, giving d (0), b, c, a (30), all before the frame
// ends at 33.3.
TEST_F(TimersTest, DueTimersRunByDueTimeThenSchedulingOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<std::pair<std::string, double>> timers;  // name, delay
    std::vector<std::string> expected;
  } cases[] = {
      {{{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
      {{{"a", 30}, {"b", 10}, {"c", 10}, {"d", 0}}, {"d", "b", "c", "a"}},
      // No delay, a negative one or NaN all mean 0.
      {{{"a", 20}, {"b", -5}, {"c", nan}, {"d", 0}}, {"b", "c", "d", "a"}},
      {{{"late", 200}, {"soon", 1}}, {"soon", "late"}},
  };
  for (const Case& c : cases) {
    log.clear();
    for (const auto& [name, delay] : c.timers) setTimeout([&, name] { log.push_back(name); }, delay);
    player.tick();  // the ones due within a frame all run in this one
    // Long enough for the 200 ms timer of the last case, and it also leaves nothing pending for
    // the next case.
    runFor(250);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(TimersTest, TimeoutRunsAtTheFirstTickThatReachesItsDueTime) {
  for (double delay : {1.0, 50.0, 100.0, 345.0}) {
    SCOPED_TRACE(delay);
    const double due = runtime().now() + delay;
    // Stands for "not run yet"; clock times are not negative, so the loop below ends as soon as
    // the callback stores one.
    double ranAt = -1;
    setTimeout([&] { ranAt = runtime().now(); }, delay);
    double before = runtime().now();
    while (ranAt < 0) {
      // Keeps the clock as it was before the tick that ran the callback, which is what the upper
      // bound is checked against.
      before = runtime().now();
      player.tick();
    }
    EXPECT_GE(ranAt, due);
    // Together with the line above this pins the exact tick. The 50 ms case starts at 33.3 and is
    // due at 83.3: ticks end at 66.7 and 100, so before is 66.7 and the tick to 100 must run it.
    // Being strict, it also demands that a tick landing right on the due time runs the timer.
    EXPECT_LT(before, due);
  }
}

TEST_F(TimersTest, ClearedTimeoutNeverRuns) {
  struct Case {
    const char* name;
    bool clearFromEarlierTimer;
  } cases[] = {{"cleared before the tick", false}, {"cleared by a timer before it in the same tick", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    uint32_t victim = 0;
    // Set ahead of the victim so that it runs first at the same due time. It captures victim by
    // reference because the id is only assigned on the next line, before any tick.
    if (c.clearFromEarlierTimer) setTimeout([&] { clearTimeout(victim); }, 0);
    victim = setTimeout([&] { log.push_back("victim"); }, 0);
    // Set after the victim, to show that removing a timer while the due ones are being run does
    // not skip the one behind it.
    setTimeout([&] { log.push_back("bystander"); }, 0);
    if (!c.clearFromEarlierTimer) clearTimeout(victim);
    player.run(2);
    EXPECT_EQ(log, (vantor_test::Log{"bystander"}));
  }
  // Clearing what already ran, what never existed or 0 changes nothing.
  log.clear();
  // The id is kept past the tick that runs it, to be cleared once it is stale.
  const uint32_t ran = setTimeout([] {}, 0);
  player.tick();
  // Set before the stale ids are cleared, so a clear that hit the wrong timer would leave the log
  // empty.
  setTimeout([&] { log.push_back("kept"); }, 0);
  clearTimeout(ran);
  clearTimeout(0);
  clearTimeout(999999);
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"kept"}));
}

TEST_F(TimersTest, ZeroTimeoutSetInTheTimersPhaseIsPendingAndCanBeClearedBeforeItRuns) {
  // Due in the next tick: the first sets a 0 ms victim (and a bystander), the second clears the victim.
  uint32_t victim = 0;
  setTimeout(
      [&] {
        // Set at 5 ms with no delay, so its due time comes before the 10 ms callback, yet it must
        // still be pending when that one runs.
        victim = setTimeout([&] { log.push_back("victim"); }, 0);
        setTimeout([&] { log.push_back("bystander"); }, 0);
      },
      5);
  setTimeout(
      [&] {
        EXPECT_TRUE(runtime().timerPending(victim));
        clearTimeout(victim);
        EXPECT_FALSE(runtime().timerPending(victim));
      },
      10);
  player.tick();
  // The bystander has not run either: both 0 ms timeouts were put off to the next tick, not just
  // the cleared one.
  EXPECT_TRUE(log.empty());
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"bystander"}));
}

TEST_F(TimersTest, IdsAreNeverReused) {
  std::set<uint32_t> ids;
  uint32_t last = 0;
  // Hands the id back so that it can be passed straight to a clear call. As last starts at 0, the
  // first check also rules out 0 as an id, and it makes timeouts and intervals share one rising
  // sequence.
  auto take = [&](uint32_t id) {
    EXPECT_GT(id, last);
    EXPECT_TRUE(ids.insert(id).second);
    last = id;
    return id;
  };
  for (int round = 0; round < 3; ++round) {
    // Each round retires ids in different ways: a cleared timeout, a cleared interval and a
    // timeout that runs. None of them may come back in a later round.
    clearTimeout(take(setTimeout([] {}, 0)));
    clearInterval(take(setInterval([] {}, 10)));
    take(setTimeout([] {}, 0));
    player.tick();  // it runs; its id is not handed out again
  }
}

TEST_F(TimersTest, IntervalRepeatsUntilCleared) {
  std::vector<double> calls;
  uint32_t id = 0;
  const double start = runtime().now();
  id = setInterval(
      [&] {
        calls.push_back(runtime().now());
        // Clears itself from inside its fourth call. The 1000 ms that follow would have room for
        // eleven calls at 90 ms, so a clear that failed would show in the size.
        if (calls.size() == 4) clearInterval(id);
      },
      90);
  runFor(1000);
  ASSERT_EQ(calls.size(), 4u);
  for (size_t i = 0; i < calls.size(); ++i) {
    // Each call at the first tick at or after its due time.
    EXPECT_GE(calls[i], start + 90 * static_cast<double>(i + 1));
    // Bounds are taken from start and not from the previous call, so lateness may not add up: the
    // calls are due at 90, 180, 270 and 360, each less than a frame late.
    EXPECT_LT(calls[i], start + 90 * static_cast<double>(i + 1) + 1000.0 / 30);
  }

  // Cleared from outside, between ticks.
  int count = 0;
  id = setInterval([&] { ++count; }, 50);
  // Three ticks make 100 ms, with calls due at 50 and 100; the second falls right on the end of
  // the third tick and still counts.
  player.run(3);
  EXPECT_EQ(count, 2);
  clearInterval(id);
  player.run(3);
  EXPECT_EQ(count, 2);
}

TEST_F(TimersTest, TimerDispatchesTimerRepeatCountTimesThenTimerComplete) {
  auto timer = create<flash::utils::Timer>(50, 3);
  for (const char* type : {TimerEvent::TIMER, TimerEvent::TIMER_COMPLETE}) {
    // type is copied because the loop variable is gone by the time the listener runs; timer can be
    // a reference, as it lives to the end of the test.
    timer->addEventListener(type, [&, type](Event& e) {
      EXPECT_NE(dynamic_cast<TimerEvent*>(&e), nullptr);
      EXPECT_EQ(e.target(), timer);
      // Reads the count during dispatch, so "timer 1" for the first event shows that the count
      // goes up before the listeners are called.
      log.push_back(std::string(type) + " " + std::to_string(timer->currentCount()));
    });
  }
  EXPECT_FALSE(timer->running());
  timer->start();
  timer->start();  // already running: no second schedule
  EXPECT_TRUE(timer->running());
  runFor(1000);
  EXPECT_EQ(log, (vantor_test::Log{"timer 1", "timer 2", "timer 3", "timerComplete 3"}));
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(timer->currentCount(), 3);

  // reset() sets the count back; the timer runs its course again.
  log.clear();
  timer->reset();
  timer->start();
  runFor(1000);
  EXPECT_EQ(log, (vantor_test::Log{"timer 1", "timer 2", "timer 3", "timerComplete 3"}));
}

TEST_F(TimersTest, StoppedTimerKeepsItsCountAndGoesOnWhenStartedAgain) {
  // A repeat count of 0 means no limit, so only stop() ends it.
  auto timer = create<flash::utils::Timer>(50, 0);
  timer->addEventListener(TimerEvent::TIMER, [&](Event&) { log.push_back(std::to_string(timer->currentCount())); });
  timer->start();
  // Ends at 133.3 ms, after the calls due at 50 and 100 and before the one at 150.
  runFor(120);
  timer->stop();
  const auto counted = log.size();
  EXPECT_EQ(counted, 2u);
  runFor(500);
  EXPECT_EQ(log.size(), counted);
  timer->start();
  // Ends 66.7 ms after the restart, enough for one call at 50. It logs "3", not "1", because
  // stop() left the count alone.
  runFor(60);
  EXPECT_EQ(log, (vantor_test::Log{"1", "2", "3"}));
}

TEST_F(TimersTest, GetTimerFollowsTheVirtualClockOneFramePerTick) {
  EXPECT_EQ(getTimer(), 0);
  for (int tick = 1; tick <= 30; ++tick) {
    player.tick();
    // Multiplied out from the tick number and then rounded down, giving 33, 66, 100 and so on to
    // 1000 after tick 30. Steps cut to whole milliseconds would already be at 99 after the third
    // tick.
    EXPECT_EQ(getTimer(), static_cast<int32_t>(std::floor(tick * 1000.0 / 30))) << "after tick " << tick;
  }
}

// What a "timer" listener does to a Timer(50, 3) at the given count, and what follows.
struct InListenerCase {
  // Also the suffix of the generated test's name, so it has to be unique and made of letters and
  // digits only.
  const char* name;
  // Compared with the count the listener sees, which is at least 1, so 0 means the action is not
  // taken.
  int atCount;
  std::function<void(flash::utils::Timer&)> action;
  vantor_test::Log expected;  // "timer N running" / "timerComplete N running"
};

// Adds the parameter to the existing fixture; WithParamInterface is what lets a class already
// derived from a test fixture take one.
class TimerListenerTest : public TimersTest, public ::testing::WithParamInterface<InListenerCase> {};

TEST_P(TimerListenerTest, CountsBeforeTheListenersAndDecidesCompletionAfterThem) {
  const InListenerCase& c = GetParam();
  auto timer = create<flash::utils::Timer>(50, 3);
  // Evaluated at each event, so it catches the timer as the listener finds it: still running in
  // "timer", even on the last count, and stopped by "timerComplete".
  auto state = [&] { return std::to_string(timer->currentCount()) + (timer->running() ? " running" : " stopped"); };
  timer->addEventListener(TimerEvent::TIMER, [&](Event&) {
    log.push_back("timer " + state());
    // The action runs after the line is logged, so its effect first shows in the next event.
    if (timer->currentCount() == c.atCount && c.action) c.action(*timer);
  });
  timer->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { log.push_back("timerComplete " + state()); });
  timer->start();
  runFor(1000);
  EXPECT_EQ(log, c.expected);
}

// What decides completion is the count against the repeat count once the listeners are done.
// Raised to 4 at count 3, the timer goes on; lowered to 1 at count 1, it completes. Stopped at 3
// of 3 it still completes, while stopped at 2 of 3 it just ends.
INSTANTIATE_TEST_SUITE_P(Timer, TimerListenerTest,
                         ::testing::Values(InListenerCase{"Untouched",
                                                          0,
                                                          nullptr,
                                                          {"timer 1 running", "timer 2 running", "timer 3 running",
                                                           "timerComplete 3 stopped"}},
                                           InListenerCase{"RaisedRepeatCountKeepsItRunning",
                                                          3,
                                                          [](flash::utils::Timer& timer) { timer.setRepeatCount(4); },
                                                          {"timer 1 running", "timer 2 running", "timer 3 running",
                                                           "timer 4 running", "timerComplete 4 stopped"}},
                                           InListenerCase{"LoweredRepeatCountCompletesItAtOnce",
                                                          1,
                                                          [](flash::utils::Timer& timer) { timer.setRepeatCount(1); },
                                                          {"timer 1 running", "timerComplete 1 stopped"}},
                                           InListenerCase{"StoppedOnTheLastCountStillCompletes",
                                                          3,
                                                          [](flash::utils::Timer& timer) { timer.stop(); },
                                                          {"timer 1 running", "timer 2 running", "timer 3 running",
                                                           "timerComplete 3 stopped"}},
                                           InListenerCase{"StoppedEarlierDoesNotComplete",
                                                          2,
                                                          [](flash::utils::Timer& timer) { timer.stop(); },
                                                          {"timer 1 running", "timer 2 running"}}),
                         [](const ::testing::TestParamInfo<InListenerCase>& c) { return std::string(c.param.name); });

TEST_F(TimersTest, RepeatCountAtOrBelowTheCountFromOutsideStopsWithoutCompleting) {
  auto timer = create<flash::utils::Timer>(50, 10);
  timer->addEventListener(TimerEvent::TIMER, logs("timer"));
  timer->addEventListener(TimerEvent::TIMER_COMPLETE, logs("timerComplete"));
  timer->start();
  runFor(120);
  ASSERT_EQ(timer->currentCount(), 2);
  timer->setRepeatCount(0);  // for ever: nothing changes
  EXPECT_TRUE(timer->running());
  // The count is already 2, so the limit is reached at once. Set from a "timer" listener this
  // would complete the timer; set between ticks it stops without the event.
  timer->setRepeatCount(2);
  EXPECT_FALSE(timer->running());
  runFor(500);
  EXPECT_EQ(log, (vantor_test::Log{"timer", "timer"}));
}

TEST_F(TimersTest, OnlyResetClearsTheCountAndACompletedTimerStartedAgainCompletesAfterOneCall) {
  auto timer = create<flash::utils::Timer>(50, 2);
  timer->addEventListener(TimerEvent::TIMER,
                          [&](Event&) { log.push_back("timer " + std::to_string(timer->currentCount())); });
  timer->addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) {
    log.push_back("timerComplete");
    timer->setRepeatCount(5);  // restarts nothing
  });
  timer->start();
  runFor(500);
  EXPECT_FALSE(timer->running());
  // The completion listener left the limit at 5, with which the restarted timer would run on to 5.
  // Back at 2, its next call takes the kept count to 3, past the limit, and it completes after
  // that one call.
  timer->setRepeatCount(2);
  timer->start();
  runFor(500);
  EXPECT_EQ(log, (vantor_test::Log{"timer 1", "timer 2", "timerComplete", "timer 3", "timerComplete"}));
  timer->reset();
  EXPECT_EQ(timer->currentCount(), 0);
}

TEST_F(TimersTest, SettingTheDelayOfARunningTimerStartsItsPeriodAgain) {
  auto timer = create<flash::utils::Timer>(100, 0);
  std::vector<int32_t> calls;
  timer->addEventListener(TimerEvent::TIMER, [&](Event&) { calls.push_back(getTimer()); });
  const int32_t start = getTimer();
  timer->start();
  player.run(2);  // 66 ms in
  const int32_t changed = getTimer();
  // The same delay as before, yet setting it drops the 66.7 ms already waited: the next call comes
  // at 166, not at 100.
  timer->setDelay(100);
  runFor(250);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], changed + 100) << "not at " << start + 100;
  EXPECT_EQ(calls[1], changed + 200);
}

// Timer is stricter than setTimeout, which takes a negative delay or NaN as 0.
TEST_F(TimersTest, ADelayOutOfRangeIsRangeError2066) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (double delay : {-1.0, -inf, inf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(delay);
    try {
      static_cast<void>(create<flash::utils::Timer>(delay));
      // Reached only when nothing was thrown; it marks the failure and lets the other delays be
      // tried.
      ADD_FAILURE() << "the constructor took it";
    } catch (const flash::errors::RangeError& e) {
      EXPECT_EQ(e.errorID, 2066);
      EXPECT_EQ(e.message, "Error #2066: The Timer delay specified is out of range.");
    }
    auto timer = create<flash::utils::Timer>(10);
    EXPECT_THROW(timer->setDelay(delay), flash::errors::RangeError);
    // A refused delay leaves the old one in place.
    EXPECT_EQ(timer->delay(), 10);
  }
  EXPECT_NO_THROW(create<flash::utils::Timer>(0));
}

TEST_F(TimersTest, EachCallbackRunsAtItsOwnDueTimeInDueOrderAndChainsKeepTheirRhythm) {
  // Due within the next tick (at 33.3 ms): 20, 10 and a Timer at 15, set in that order.
  setTimeout([&] { log.push_back("20 at " + std::to_string(getTimer())); }, 20);
  // During a callback getTimer gives that callback's due time, so this logs 10 although the tick
  // goes on to 33.
  setTimeout([&] { log.push_back("10 at " + std::to_string(getTimer())); }, 10);
  auto timer = create<flash::utils::Timer>(15, 1);
  timer->addEventListener(TimerEvent::TIMER, [&](Event&) { log.push_back("Timer at " + std::to_string(getTimer())); });
  timer->start();
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"10 at 10", "Timer at 15", "20 at 20"}));

  // A chain of 45 ms delays, each set from the one before: calls at every 45 ms, not a frame late
  // at each link; a delay that falls due within the same tick runs in it.
  log.clear();
  std::vector<int32_t> calls;
  const int32_t start = getTimer();
  std::function<void()> link = [&] {
    calls.push_back(getTimer() - start);
    // Counted from the due time of the running link, not from the end of its tick. The first link
    // is due at 45 and runs in the tick that ends at 66.7; counting from there would put the
    // second at 111 instead of 90.
    if (calls.size() < 6) setTimeout(link, 45);
  };
  setTimeout(link, 45);
  runFor(400);
  EXPECT_EQ(calls, (std::vector<int32_t>{45, 90, 135, 180, 225, 270}));

  // Short ones fall due several times in a tick, each at its own time.
  calls.clear();
  const int32_t from = getTimer();
  int count = 0;
  const uint32_t id = setInterval(
      [&] {
        if (++count <= 3) calls.push_back(getTimer() - from);
      },
      10);
  player.tick();
  clearInterval(id);
  EXPECT_EQ(calls, (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(TimersTest, AfterAStallAnIntervalRunsOnceForTheMissedTimeThenKeepsItsPeriodFromThen) {
  // Ticks at the clock the host reads, as the window's real clock does: one a frame, then a stall of
  // five seconds, then one a frame again.
  const double frameMs = 1000.0 / 30;
  auto tickAt = [&](double ms) {
    // Moves the clock by hand and ticks the runtime directly, because player.tick() goes one frame
    // at a time and could not leave a gap.
    runtime().setNow(ms);
    runtime().tick(nullptr, nullptr);
  };
  std::vector<int32_t> every1, every100, timerCalls;
  setInterval([&] { every1.push_back(getTimer()); }, 1);
  setInterval([&] { every100.push_back(getTimer()); }, 100);
  auto timer = create<flash::utils::Timer>(40);
  timer->addEventListener(TimerEvent::TIMER, [&](Event&) { timerCalls.push_back(getTimer()); });
  timer->start();
  std::vector<int32_t> timeouts;
  setTimeout([&] { timeouts.push_back(getTimer()); }, 2500);

  const double start = runtime().now();
  tickAt(start + frameMs);
  EXPECT_EQ(every1.size(), 33u) << "an ordinary tick: each call at its own time";
  const double stalled = start + frameMs + 5000;
  tickAt(stalled);
  // The interval is due again and again through the gap, but those calls are folded into one.
  EXPECT_EQ(every1.size(), 34u) << "one call for the 5,000 missed";
  EXPECT_EQ(every100.size(), 1u);
  EXPECT_EQ(timerCalls.size(), 1u);
  EXPECT_EQ(timer->currentCount(), 1);
  EXPECT_EQ(timeouts, (std::vector<int32_t>{2500})) << "a timeout runs at its own time";

  every1.clear();
  every100.clear();
  timerCalls.clear();
  // Seven ticks, up to 233.3 ms after the stall: room for the 100 ms interval twice and the 40 ms
  // timer five times, with 240 just out of reach.
  for (double at = stalled + frameMs; at <= stalled + 250; at += frameMs) tickAt(at);
  ASSERT_FALSE(every1.empty());
  const auto from = int32_t(stalled);
  EXPECT_EQ(every1.front(), from + 1) << "one period after the stalled tick";
  // The number of calls equals the span they cover, so no millisecond is skipped or doubled.
  EXPECT_EQ(every1.size(), size_t(every1.back() - every1.front() + 1)) << "then every period";
  EXPECT_EQ(every100, (std::vector<int32_t>{from + 100, from + 200}));
  EXPECT_EQ(timerCalls, (std::vector<int32_t>{from + 40, from + 80, from + 120, from + 160, from + 200}));
  // One call for the stall and five since; the missed periods do not count.
  EXPECT_EQ(timer->currentCount(), 6);

  // A tick late by less than a frame is no stall: every call that fell due runs, each at its own time.
  every1.clear();
  tickAt(runtime().now() + 1.9 * frameMs);
  // 1.9 frames are 63.3 ms, and all 63 calls run one by one instead of being folded as after the
  // stall.
  EXPECT_EQ(every1.size(), 63u);
  EXPECT_EQ(every1.size(), size_t(every1.back() - every1.front() + 1));
}

}  // namespace
