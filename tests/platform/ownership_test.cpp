// Who keeps whom alive: listeners, timers and dispatches in place of a garbage collector.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "flash/utils/Utils.h"
#include "platform/Fixture.h"

namespace {

using flash::create;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::EventDispatcher;

const char* const PING = "ping";

class OwnershipTest : public vantor_test::PlayerTest {};

// Writes to a log it holds by reference, so the log has to outlive each Owner, including those
// kept alive only by a listener or a timer.
class Owner : public flash::Object {
 public:
  explicit Owner(std::vector<std::string>& log) : log_(log) {}
  void on(Event& e) { log_.push_back("owner " + e.type()); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(OwnershipTest, StrongListenerKeepsItsOwnerWeakOneDoesNot) {
  struct Case {
    bool weak;
    bool aliveAfterRelease;
    std::vector<std::string> calledAfterRelease;
  } cases[] = {
      {false, true, {"owner ping"}},
      {true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weak ? "weak" : "strong");
    auto dispatcher = create<EventDispatcher>();
    auto owner = create<Owner>(log);
    const std::weak_ptr<Owner> watch = owner;
    // The trailing arguments are capture phase, priority and weak reference; only the last differs
    // between the two cases.
    dispatcher->addEventListener(PING, owner.get(), &Owner::on, false, 0, c.weak);
    log.clear();
    dispatcher->dispatchEvent(create<Event>(PING));
    EXPECT_EQ(log, (vantor_test::Log{"owner ping"}));

    // Drops the test's own reference. From here a strong listener is the only thing holding the
    // owner, and a weak one holds nothing.
    owner.reset();
    EXPECT_EQ(!watch.expired(), c.aliveAfterRelease);
    log.clear();
    dispatcher->dispatchEvent(create<Event>(PING));
    EXPECT_EQ(log, c.calledAfterRelease);

    // The dispatcher's death lets a strong listener's owner go.
    dispatcher.reset();
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(OwnershipTest, RemovingAStrongListenerLetsItsOwnerGo) {
  auto dispatcher = create<EventDispatcher>();
  auto owner = create<Owner>(log);
  const std::weak_ptr<Owner> watch = owner;
  dispatcher->addEventListener(PING, owner.get(), &Owner::on);
  // Removal identifies the listener by its object and method, so the raw pointer is kept for use
  // after the shared one is gone. It dangles once the removal has released the owner.
  Owner* raw = owner.get();
  owner.reset();
  ASSERT_FALSE(watch.expired());
  dispatcher->removeEventListener(PING, raw, &Owner::on);
  EXPECT_TRUE(watch.expired());
}

// Both listeners have the same priority, so they run in the order added. The owner is alive when
// the dispatch starts and gone when its turn comes, so liveness has to be tested just before each
// call.
TEST_F(OwnershipTest, WeakListenerWhoseOwnerDiesDuringTheDispatchIsSkipped) {
  auto dispatcher = create<EventDispatcher>();
  auto owner = create<Owner>(log);
  dispatcher->addEventListener(PING, [&](Event&) {
    log.push_back("first");
    owner.reset();
  });
  dispatcher->addEventListener(PING, owner.get(), &Owner::on, false, 0, true);
  dispatcher->dispatchEvent(create<Event>(PING));
  EXPECT_EQ(log, (vantor_test::Log{"first"}));
}

// A sprite that listens to itself, as a clip listening to its own enterFrame does.
class SelfListener : public Sprite {
 public:
  // Listens from construct and not from a constructor, since no shared pointer owns the object yet
  // while its constructor runs.
  void construct() override {
    Sprite::construct();
    addEventListener(PING, this, &SelfListener::on);
    addEventListener(Event::ENTER_FRAME, this, &SelfListener::on);
  }
  void on(Event&) { ++calls; }
  int calls = 0;
};

TEST_F(OwnershipTest, ListenerAnObjectHoldsOnItselfDoesNotKeepItAlive) {
  auto sprite = create<SelfListener>();
  player.tick();
  // One call, not two: the tick broadcasts enterFrame, and nothing dispatches PING here.
  EXPECT_EQ(sprite->calls, 1);
  const std::weak_ptr<SelfListener> watch = sprite;
  sprite.reset();
  EXPECT_TRUE(watch.expired());
  player.tick();  // the broadcast skips it
}

// A sprite that logs the events its own listener hears, and whether they still name it as their target.
class SelfLogger : public Sprite {
 public:
  explicit SelfLogger(std::vector<std::string>& log) : log_(log) {}
  // Compares both targets with this, so an event that has lost its target, or names another
  // object, is logged as "elsewhere".
  void on(Event& e) {
    log_.push_back(e.type() +
                   (e.target().get() == this && e.currentTarget().get() == this ? " at itself" : " elsewhere"));
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(OwnershipTest, ObjectLetGoDuringItsOwnDispatchHearsItOut) {
  struct Case {
    const char* type;
    bool broadcast;  // reached by the frame's broadcast, or by dispatchEvent
  } cases[] = {{Event::ENTER_FRAME, true}, {PING, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto sprite = create<SelfLogger>(log);
    const std::weak_ptr<SelfLogger> watch = sprite;
    // The first listener drops the only reference; the object's own listener comes after it.
    sprite->addEventListener(
        c.type, [&](Event&) { sprite.reset(); }, false, 1);
    // Has the default priority 0, below the 1 of the listener above, so it runs once the last
    // outside reference has been dropped.
    sprite->addEventListener(c.type, sprite.get(), &SelfLogger::on);
    log.clear();
    if (c.broadcast) {
      player.tick();
    } else {
      // The shared pointer used for this call is emptied while the call runs, so the dispatch
      // itself has to hold the sprite until it returns.
      sprite->dispatchEvent(create<Event>(c.type));
    }
    EXPECT_EQ(log, (vantor_test::Log{std::string(c.type) + " at itself"}));
    EXPECT_TRUE(watch.expired());
  }
}

// A dispatch goes on with the listeners it started with: one removed on the way is still called,
// and its owner has to live until then even though the removal and the reset drop the other
// references.
TEST_F(OwnershipTest, StrongListenerRemovedDuringTheDispatchHearsItWithItsOwnerAlive) {
  auto dispatcher = create<EventDispatcher>();
  auto owner = create<Owner>(log);
  const std::weak_ptr<Owner> watch = owner;
  Owner* raw = owner.get();
  dispatcher->addEventListener(PING, [&](Event&) {
    log.push_back("first");
    dispatcher->removeEventListener(PING, raw, &Owner::on);
    owner.reset();  // the listener held the last reference
  });
  dispatcher->addEventListener(PING, raw, &Owner::on);
  dispatcher->dispatchEvent(create<Event>(PING));
  EXPECT_EQ(log, (vantor_test::Log{"first", "owner ping"}));
  EXPECT_TRUE(watch.expired());
}

// The object a timer calls back, kept by the callback the way game code binds a method.
TEST_F(OwnershipTest, PendingTimeoutKeepsItsCallbackOwnerUntilItRunsOrIsCleared) {
  struct Case {
    bool clear;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clear ? "cleared" : "ran");
    auto owner = create<Owner>(log);
    const std::weak_ptr<Owner> watch = owner;
    log.clear();
    // The lambda captures the shared pointer by value, and that copy is what keeps the owner once
    // the local one is reset.
    const uint32_t id = flash::utils::setTimeout([owner] { owner->on(*create<Event>("later")); }, 200);
    owner.reset();
    ASSERT_FALSE(watch.expired());
    if (c.clear) {
      flash::utils::clearTimeout(id);
      // Clearing must destroy the callback at once, not when its 200 ms would have run out.
      EXPECT_TRUE(watch.expired());
      EXPECT_TRUE(log.empty());
      continue;
    }
    // Ticks until the call comes instead of counting frames. The owner must be alive before each
    // tick, and the loop ends on the one that logs.
    while (log.empty()) {
      ASSERT_FALSE(watch.expired());
      player.tick();
    }
    EXPECT_EQ(log, (vantor_test::Log{"owner later"}));
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(OwnershipTest, RunningTimerKeepsItselfAndItsListenersOwnerUntilItStops) {
  struct Case {
    const char* name;
    // Zero means no limit on the repeats, so the second case ends only through stop.
    int32_t repeatCount;
    bool stopAfterFirst;
  } cases[] = {{"completes", 2, false}, {"stopped", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto timer = create<flash::utils::Timer>(30, c.repeatCount);  // just under a frame: one call a tick
    auto owner = create<Owner>(log);
    timer->addEventListener(flash::events::TimerEvent::TIMER, owner.get(), &Owner::on);
    if (c.stopAfterFirst) {
      // Reaches the timer through the event, so the listener holds no reference that could keep it
      // alive. It is added after the owner's listener, so the owner logs the first call before the
      // stop.
      timer->addEventListener(flash::events::TimerEvent::TIMER,
                              [](Event& e) { flash::as<flash::utils::Timer>(e.currentTarget())->stop(); });
    }
    timer->start();
    const std::weak_ptr<flash::utils::Timer> timerWatch = timer;
    const std::weak_ptr<Owner> ownerWatch = owner;
    // Both local references go while the timer runs: the running timer has to be kept from
    // elsewhere, and its strong listener keeps the owner.
    timer.reset();
    owner.reset();
    log.clear();
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"owner timer"}));
    // After one tick the stopped timer is already gone, while the one with a repeat count of 2 has
    // a call left and lives on.
    EXPECT_EQ(timerWatch.expired(), c.stopAfterFirst);
    // More ticks than needed: the first case logs its second and last call, the stopped one stays
    // at 1, and both release timer and owner.
    player.run(3);
    EXPECT_EQ(log.size(), c.stopAfterFirst ? 1u : 2u);
    EXPECT_TRUE(timerWatch.expired());
    EXPECT_TRUE(ownerWatch.expired());
  }
}

TEST_F(OwnershipTest, RunningTimerLeftAtTheEndOfTheRunIsReleasedCleanly) {
  auto timer = create<flash::utils::Timer>(1000);
  timer->addEventListener(flash::events::TimerEvent::TIMER, logs("tick"));
  timer->start();
  const std::weak_ptr<flash::utils::Timer> watch = timer;
  timer.reset();
  // The timer is still running with no reference left in the test, and no tick ever comes to fire
  // it, so it is pending when the fixture is torn down.
  ASSERT_FALSE(watch.expired());
  // The player (and its timers) go with the fixture.
}

TEST_F(OwnershipTest, DispatchKeepsEveryObjectOnItsPathAlive) {
  auto root = create<Sprite>(), mid = create<Sprite>(), leaf = create<Sprite>();
  root->addChild(mid);
  mid->addChild(leaf);
  const std::weak_ptr<Sprite> rootWatch = root, midWatch = mid, leafWatch = leaf;
  // Raw pointers, because a shared one held by the test would keep leaf or mid alive and hide what
  // the dispatch does.
  Sprite* leafRaw = leaf.get();
  Sprite* midRaw = mid.get();
  mid.reset();
  leaf.reset();  // the display list holds mid and leaf, the test only the root

  leafRaw->setName("leaf");
  leafRaw->addEventListener(PING, [&](Event&) {
    // Takes the leaf out of the display list, which held its last reference outside the dispatch.
    // self turns the raw pointer back into the shared one that removeChild takes.
    midRaw->removeChild(leafRaw->self<Sprite>());
    root.reset();  // the last reference to the root, the root the last owner of mid
    log.push_back("dropped");
  });
  leafRaw->addEventListener(PING,
                            [&](Event& e) { log.push_back("then " + flash::as<Sprite>(e.currentTarget())->name()); });
  // Runs after root.reset(), so a log of "mid" proves that the root, further up the path, is still
  // held.
  midRaw->addEventListener(PING, [&](Event&) { log.push_back(rootWatch.expired() ? "mid, root gone" : "mid"); });
  rootWatch.lock()->addEventListener(PING, logs("root"));

  // The true makes the event bubble: leaf, then mid, then root. The path is fixed at the start, so
  // taking the leaf out midway does not shorten it.
  leafRaw->dispatchEvent(create<Event>(PING, true));
  EXPECT_EQ(log, (vantor_test::Log{"dropped", "then leaf", "mid", "root"}));
  // All three go as soon as the dispatch lets go of its path, so nothing else had kept them.
  EXPECT_TRUE(rootWatch.expired());
  EXPECT_TRUE(midWatch.expired());
  EXPECT_TRUE(leafWatch.expired());
}

TEST_F(OwnershipTest, ListenerThatDropsTheLastReferenceToItsOwnObjectRunsToTheEnd) {
  struct Holder {
    std::shared_ptr<EventDispatcher> target;
  } holder{create<EventDispatcher>()};
  const std::weak_ptr<EventDispatcher> watch = holder.target;
  holder.target->addEventListener(PING, [&](Event& e) {
    // Drops the last outside reference to the object whose listener is running. Were the object
    // destroyed here, this lambda and its captures could go with it, and the next line would use
    // them.
    holder.target.reset();
    log.push_back(e.currentTarget()->hasEventListener(PING) ? "still listening" : "gone");
  });
  holder.target->addEventListener(PING, logs("second"));
  // Called through a raw pointer, as holder.target is emptied during the dispatch.
  EventDispatcher* raw = holder.target.get();
  raw->dispatchEvent(create<Event>(PING));
  EXPECT_EQ(log, (vantor_test::Log{"still listening", "second"}));
  EXPECT_TRUE(watch.expired());
}

}  // namespace

namespace {

class PanelBase : public flash::display::Sprite {
 public:
  void onNamed(flash::events::Event&) { ++named; }
  int named = 0;
};

// A container listening strongly on its own child: the child's listener must not keep the container
// alive (the two would hold each other for ever), but it reaches the container while it lives.
class Panel : public PanelBase {
  FLASH_CLASS("test.Panel")

 public:
  void construct() override {
    PanelBase::construct();
    button = flash::create<flash::display::Sprite>();
    addChild(button);
    // The panel owns the button and the button's listener names the panel: counted as an owning
    // reference, this would close a loop that neither could leave.
    button->addEventListener("press", this, &Panel::onPress);
    button->addEventListener("named", this, &PanelBase::onNamed);  // a base class's method
  }
  void onPress(flash::events::Event&) { ++presses; }

  // The panel's own reference, beside the one in its child list; both go with the panel, so the
  // button has no other owner.
  std::shared_ptr<flash::display::Sprite> button;
  int presses = 0;
};

TEST_F(OwnershipTest, ContainerListeningOnItsOwnChildIsNotKeptAliveByIt) {
  auto panel = flash::create<Panel>();
  std::weak_ptr<Panel> watch = panel;
  // Taken while the panel lives, since its button member cannot be read after the reset.
  std::weak_ptr<flash::display::Sprite> button = panel->button;
  panel->button->dispatchEvent(flash::create<flash::events::Event>("press"));
  panel->button->dispatchEvent(flash::create<flash::events::Event>("named"));
  // Calls must still get through while the panel lives; a listener that was simply dropped would
  // pass the expiry checks below.
  EXPECT_EQ(panel->presses, 1);
  EXPECT_EQ(panel->named, 1);
  panel.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(button.expired());
}

}  // namespace
