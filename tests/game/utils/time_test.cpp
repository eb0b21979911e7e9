// Delayed calls on the virtual clock: when they run, what they receive, and the one shared record
// that clearAllDelays empties.

#include "com/brimwick/vantor/utils/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "flash/Array.h"
#include "flash/Runtime.h"
#include "platform/Fixture.h"

namespace {

using com::brimwick::vantor::utils::Time;

// One frame at 30 frames a second, about 33.3 ms; the margin used where a call's time is checked.
constexpr double frameMs = 1000.0 / 30;

class TimeTest : public vantor_test::PlayerTest {
 protected:
  // Runs ticks until the clock has moved on by `ms`.
  void runFor(double ms) {
    // The target is fixed before the first tick. The loop stops at the first tick that reaches it,
    // so the clock may end somewhat past `ms`.
    const double until = runtime().now() + ms;
    while (runtime().now() < until) player.tick();
  }
  // A delayed call that logs `entry`.
  std::function<void()> logsCall(const char* entry) {
    // Keeps the pointer, not a copy of the text, so `entry` must outlive the pending call; the
    // tests pass string literals.
    return [this, entry] { log.push_back(entry); };
  }
};

TEST_F(TimeTest, AZeroDelayRunsOnTheNextTickNeverInsideTheCall) {
  Time::delay(logsCall("delayed"), 0);
  EXPECT_TRUE(log.empty());
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"delayed"}));
  // Ten more ticks show that the call fires once and does not repeat.
  player.run(10);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimeTest, TheArgumentListReachesTheCallAsOneArgumentWhenItsTimeHasCome) {
  const auto args = flash::Array::of({2});
  const double scheduledAt = runtime().now();
  std::vector<std::shared_ptr<flash::Array>> received;
  // A value before any possible due time, so a call that never set it would fail the lower bound.
  double calledAt = -1;
  Time::delay(
      [&](std::shared_ptr<flash::Array> list) {
        received.push_back(list);
        calledAt = runtime().now();
      },
      1.5, args);
  // Delays are given in seconds, so 1.5 is due at 1500 ms. This stops a frame short, at about 1467
  // ms, and the two frames after it carry the clock past the due time.
  runFor(1500 - frameMs);
  EXPECT_TRUE(received.empty());
  runFor(2 * frameMs);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], args);  // the very list, not a copy
  EXPECT_EQ(received[0]->length(), 1u);
  EXPECT_EQ(received[0]->at(0).toNumber(), 2);
  // The small allowance absorbs rounding in clock times added up frame by frame.
  EXPECT_GE(calledAt, scheduledAt + 1500 - 1e-6);
  EXPECT_LT(calledAt, scheduledAt + 1500 + frameMs);
}

TEST_F(TimeTest, ANullArgumentListReachesTheCallAsNull) {
  bool called = false;
  Time::delay(
      [&](std::shared_ptr<flash::Array> list) {
        called = true;
        EXPECT_EQ(list, nullptr);
      },
      0, nullptr);
  player.tick();
  // Without the flag, a call that never came would skip the check inside it and still pass.
  EXPECT_TRUE(called);
}

TEST_F(TimeTest, OneClearCancelsTheDelaysOfEveryCaller) {
  // Two games pacing their own steps, both pending.
  Time::delay(logsCall("first game"), 0.5);
  Time::delay([this](std::shared_ptr<flash::Array>) { log.push_back("second game"); }, 1, flash::Array::of({}));
  EXPECT_EQ(Time::functions.size(), 2u);
  player.tick();
  Time::clearAllDelays();
  EXPECT_TRUE(Time::functions.empty());
  // Long enough for both delays, 500 and 1000 ms, to have fired had the clear missed them.
  runFor(2000);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(TimeTest, ClearingAnEmptyRecordTouchesNoOtherTimer) {
  // Set directly on the runtime, so its id is not in Time's record and neither clear may cancel
  // it.
  runtime().setTimeout([this] { log.push_back("not a delay"); }, 100);
  Time::clearAllDelays();
  EXPECT_TRUE(Time::functions.empty());
  Time::delay(logsCall("delay"), 0.2);
  Time::clearAllDelays();
  runFor(300);
  EXPECT_EQ(log, (vantor_test::Log{"not a delay"}));
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(TimeTest, AFiredDelayStaysInTheRecordAndIsNotRunAgainByTheClear) {
  Time::delay(logsCall("fired"), 0);
  Time::delay(logsCall("pending"), 1);
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"fired"}));
  // Firing does not remove an id, so the clear also meets one whose timer is already spent, which
  // must raise no error.
  EXPECT_EQ(Time::functions.size(), 2u);
  Time::clearAllDelays();
  runFor(1500);
  EXPECT_EQ(log, (vantor_test::Log{"fired"}));
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(TimeTest, ADelayAfterAClearIsLeftToTheNextClear) {
  Time::delay(logsCall("before"), 0.1);
  Time::clearAllDelays();
  Time::delay(logsCall("after"), 0.1);
  EXPECT_EQ(Time::functions.size(), 1u);
  runFor(200);
  EXPECT_EQ(log, (vantor_test::Log{"after"}));
}

TEST_F(TimeTest, TimerIdsAreNeverReusedAcrossClears) {
  std::set<uint32_t> ids;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) Time::delay(logsCall("x"), i * 0.01);
    player.tick();  // some fire, some wait
    // Collected before the clear empties the record. Three rounds of four delays give 12 distinct
    // ids; a reused one would make the set smaller.
    ids.insert(Time::functions.begin(), Time::functions.end());
    Time::clearAllDelays();
  }
  EXPECT_EQ(ids.size(), 12u);
}

TEST_F(TimeTest, ADelayScheduledByADelayedCallJoinsTheRecord) {
  Time::delay(
      [this] {
        log.push_back("first step");
        Time::delay(logsCall("second step"), 1);
      },
      0);
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"first step"}));
  // The fired first step and the pending second one, which the clear must still be able to cancel.
  EXPECT_EQ(Time::functions.size(), 2u);
  Time::clearAllDelays();
  runFor(1500);
  EXPECT_EQ(log, (vantor_test::Log{"first step"}));
}

TEST_F(TimeTest, TheRecordStartsEmptyWithEveryRun) {
  Time::delay(logsCall("x"), 10);
  ASSERT_FALSE(Time::functions.empty());
  // A second player made while the fixture's is still alive; starting a run resets the static
  // record.
  player::Player nextRun(nullptr, {});
  EXPECT_TRUE(Time::functions.empty());
}

}  // namespace
