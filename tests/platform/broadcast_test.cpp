// The broadcasts of the frame loop: enterFrame, frameConstructed and exitFrame.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "platform/Fixture.h"
#include "player/Player.h"

namespace {

using flash::create;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::EventPhase;

// One tick sends the three types in this order, and the expected logs below depend on it.
const char* const ENTER = Event::ENTER_FRAME;
const char* const CONSTRUCTED = Event::FRAME_CONSTRUCTED;
const char* const EXIT = Event::EXIT_FRAME;

class BroadcastTest : public vantor_test::PlayerTest {
 protected:
  // Logs "<name> <type>".
  void listen(flash::events::EventDispatcher& object, const std::string& name, const char* type) {
    // The entry text is fixed at registration, so it shows which registration fired and not which
    // object the event names.
    object.addEventListener(type, logs(name + " " + type));
  }
};

// Three objects times three types gives nine entries, grouped by type because one broadcast
// finishes before the next begins. Within a group the objects follow registration order, although
// child alone sits on the display list.
TEST_F(BroadcastTest, ReachEveryLiveListenerOnOrOffTheDisplayList) {
  auto offList = create<Sprite>();
  auto shape = create<flash::display::Shape>();
  auto child = create<Sprite>();
  document->addChild(child);
  for (const char* type : {ENTER, CONSTRUCTED, EXIT}) {
    listen(*offList, "off", type);
    listen(*shape, "shape", type);
    listen(*child, "child", type);
  }
  // Writes nothing to the log, so the expected entries stay at nine. It runs during the broadcast
  // because target and current target must be read while offList is being served.
  offList->addEventListener(ENTER, [&](Event& e) {
    EXPECT_EQ(e.target(), offList);
    EXPECT_EQ(e.currentTarget(), offList);
    EXPECT_EQ(e.eventPhase(), EventPhase::AtTarget);
    EXPECT_FALSE(e.bubbles());
  });
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"off enterFrame", "shape enterFrame", "child enterFrame",  //
                                   "off frameConstructed", "shape frameConstructed", "child frameConstructed",
                                   "off exitFrame", "shape exitFrame", "child exitFrame"}));
}

// An object's place in a broadcast is set by its first registration for that type. In the last
// case a, b, a gives a, a, b: the second listener of a joins the place a already has.
TEST_F(BroadcastTest, ObjectByObjectInTheOrderEachFirstRegistered) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, const char*>> registrations;  // object, type
    // The log of one tick. The same list must come out of a second tick, which shows that a
    // broadcast does not use up or reorder its list.
    std::vector<std::string> expected;
  } cases[] = {
      {"order of registration, not of creation",
       {{"b", ENTER}, {"a", ENTER}, {"c", ENTER}},
       {"b enterFrame", "a enterFrame", "c enterFrame"}},
      {"each broadcast has its own order",
       {{"a", ENTER}, {"b", ENTER}, {"b", EXIT}, {"a", EXIT}},
       {"a enterFrame", "b enterFrame", "b exitFrame", "a exitFrame"}},
      {"all of an object's listeners before the next object",
       {{"a", ENTER}, {"b", ENTER}, {"a", ENTER}},
       {"a enterFrame", "a enterFrame", "b enterFrame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map holds the sprites for one case. They die with it at the end of the iteration, so
    // listeners of an earlier case add nothing to the next log.
    std::map<std::string, std::shared_ptr<Sprite>> objects;
    // Creation runs a, b, c while the first case registers b, a, c, so a list kept in creation
    // order would fail there.
    for (const char* name : {"a", "b", "c"}) objects[name] = create<Sprite>();
    for (const auto& [name, type] : c.registrations) listen(*objects[name], name, type);
    log.clear();
    player.tick();
    EXPECT_EQ(log, c.expected);
    log.clear();
    player.tick();
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(BroadcastTest, ObjectThatStartsListeningDuringABroadcastWaitsForTheNextOne) {
  auto a = create<Sprite>();
  // Declared outside the listener so that the new sprite outlives the call that creates it and can
  // still be reached later.
  std::shared_ptr<Sprite> newcomer;
  bool first = true;
  a->addEventListener(ENTER, [&](Event&) {
    log.push_back("a enterFrame");
    // std::exchange returns the old value and stores false, so the first call goes on and later
    // calls stop here. Without it the second tick would create another sprite and drop the first.
    if (!std::exchange(first, false)) return;
    newcomer = create<Sprite>();
    for (const char* type : {ENTER, EXIT}) listen(*newcomer, "new", type);
  });
  player.tick();
  // The exitFrame broadcast of the same tick begins after it started listening.
  EXPECT_EQ(log, (vantor_test::Log{"a enterFrame", "new exitFrame"}));
  // By the second tick the newcomer is an ordinary member of the enterFrame list, placed after a
  // because it registered later.
  log.clear();
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"a enterFrame", "new enterFrame", "new exitFrame"}));
}

// Trace of the tick: a's first listener forwards and relay logs, a's second listener logs, then
// relay's own turn comes and it logs again. That gives relay, a, relay.
TEST_F(BroadcastTest, ForwardingTheBroadcastEventDispatchesAClone) {
  auto a = create<Sprite>();
  auto relay = create<flash::events::EventDispatcher>();
  // The event is still being broadcast when it is dispatched again. The relay must get a separate
  // event, or the targets of the running broadcast would change under a's next listener.
  a->addEventListener(ENTER, [&](Event& e) { relay->dispatchEvent(e.self<Event>()); });
  // Registered after the forwarding listener and given the same broadcast event, so it would log
  // "a, wrong target" if forwarding had altered that event.
  a->addEventListener(
      ENTER, [&](Event& e) { log.push_back(e.target() == a && e.currentTarget() == a ? "a" : "a, wrong target"); });
  // The relay is a listener of the broadcast too: it gets the forwarded event, then its own.
  relay->addEventListener(ENTER,
                          [&](Event& e) { log.push_back(e.target() == relay ? "relay" : "relay, wrong target"); });
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"relay", "a", "relay"}));
}

// The object with both kinds of listener shows that being reached for the plain one does not set
// off the capture one as well.
TEST_F(BroadcastTest, CaptureListenerForABroadcastNeverFires) {
  for (const char* type : {ENTER, CONSTRUCTED, EXIT}) {
    SCOPED_TRACE(type);
    auto captureOnly = create<Sprite>();
    captureOnly->addEventListener(type, logs("capture only"), true);
    auto both = create<Sprite>();
    both->addEventListener(type, logs("capture"), true);
    both->addEventListener(type, logs("plain"));
    log.clear();
    // Two ticks give two plain entries. A capture listener that fired in either would add an entry
    // of its own.
    player.run(2);
    EXPECT_EQ(log, (vantor_test::Log{"plain", "plain"}));
  }
}

// Listening does not keep an object alive. Both of a's listeners run before b's turn, so b is
// already gone when the broadcast gets to it, and c must still be reached.
TEST_F(BroadcastTest, DeadObjectIsSkipped) {
  auto a = create<Sprite>();
  auto b = create<Sprite>();
  auto c = create<Sprite>();
  listen(*a, "a", ENTER);
  listen(*b, "b", ENTER);
  listen(*c, "c", ENTER);
  // a drops the only reference to b before b's turn; c dies between ticks.
  a->addEventListener(ENTER, [&](Event&) { b.reset(); });
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"a enterFrame", "c enterFrame"}));
  c.reset();
  log.clear();
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"a enterFrame"}));
}

TEST_F(BroadcastTest, ObjectThatStopsListeningBeforeItsTurnIsSkipped) {
  auto a = create<Sprite>();
  auto b = create<Sprite>();
  listen(*a, "a", ENTER);
  // The id is kept because a function listener is removed by it. Method listeners, as in
  // OwnListenerTest, are removed by object and method instead.
  const auto id = b->addEventListener(ENTER, logs("b enterFrame"));
  // Here b stays alive and merely loses its listener, unlike in DeadObjectIsSkipped. The broadcast
  // must notice this after it has begun.
  a->addEventListener(ENTER, [&](Event&) { b->removeEventListener(ENTER, id); });
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"a enterFrame"}));
}

// A broadcast event kept past the broadcast reads the last object it reached as its target and current
// target, and keeps it alive while it is kept.
TEST_F(BroadcastTest, AKeptBroadcastEventKeepsTheLastObjectItReached) {
  auto a = create<Sprite>();
  a->setName("a");
  std::shared_ptr<Event> kept;
  a->addEventListener(ENTER, [&](Event& e) { kept = e.self<Event>(); });
  player.tick();
  ASSERT_TRUE(kept);
  // Taken before the reset so that the sprite's lifetime can be watched without prolonging it.
  std::weak_ptr<Sprite> weak = a;
  a.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(kept->currentTarget().get(), weak.lock().get());
  EXPECT_EQ(kept->getProperty("currentTarget").as<Sprite>()->name(), "a");
  // The event held the last reference, so releasing it must destroy the sprite. A player or
  // listener list that owned the sprite would make the next check fail.
  kept.reset();
  EXPECT_TRUE(weak.expired());
}

// A sprite listening for enterFrame with methods of its own, the usual listener of a broadcast.
class Hearer : public Sprite {
  FLASH_CLASS("vantor_test.Hearer")

 public:
  void hear(Event&) { log->push_back(name + " hears"); }
  void hearToo(Event&) { log->push_back(name + " hears too"); }
  // Hides the name() inherited from Sprite, so inside this class the plain word means this field.
  std::string name;
  // Not owned, and dereferenced without a check, so it must be set before the first event arrives.
  // hearer() sets it before it registers the listener.
  vantor_test::Log* log = nullptr;
};

// The changes of b's listeners that a broadcast must follow, made at three moments: by a's listener
// during the broadcast, between ticks, and while another run is current.
class OwnListenerTest : public BroadcastTest {
 protected:
  std::shared_ptr<Hearer> hearer(const std::string& name) {
    auto h = create<Hearer>();
    h->name = name;
    h->log = &log;
    h->addEventListener(ENTER, h.get(), &Hearer::hear);
    return h;
  }
};

// Five changes at three moments make fifteen rounds. A round ticks once to settle the lists,
// applies the change to b and ticks again, then removes a's method and finally b's methods, with a
// tick after both removals.
TEST_F(OwnListenerTest, BroadcastFollowsEveryChangeOfAnObjectsOwnListeners) {
  enum class When { DuringTheBroadcast, BetweenTicks, WhileAnotherRunIsCurrent };
  struct Case {
    const char* name;
    std::function<void(Hearer&)> change;
    // The log of the first tick that sees the change. It has to start with "a hears", because the
    // later check drops the first entry.
    vantor_test::Log expected;
  } cases[] = {
      {"removed", [](Hearer& b) { b.removeEventListener(ENTER, &b, &Hearer::hear); }, {"a hears", "c hears"}},
      {"a second one added",
       [](Hearer& b) { b.addEventListener(ENTER, &b, &Hearer::hearToo); },
       {"a hears", "b hears", "b hears too", "c hears"}},
      {"replaced",
       [](Hearer& b) {
         // For a moment b has no listener at all, yet it must keep its place between a and c, even
         // in a broadcast that is already running.
         b.removeEventListener(ENTER, &b, &Hearer::hear);
         b.addEventListener(ENTER, &b, &Hearer::hearToo);
       },
       {"a hears", "b hears too", "c hears"}},
      {"a function added",
       [this](Hearer& b) { b.addEventListener(ENTER, logs("b's function")); },
       {"a hears", "b hears", "b's function", "c hears"}},
      {"one of higher priority added",
       [](Hearer& b) { b.addEventListener(ENTER, &b, &Hearer::hearToo, false, 1); },
       {"a hears", "b hears too", "b hears", "c hears"}},
  };
  for (const When when : {When::DuringTheBroadcast, When::BetweenTicks, When::WhileAnotherRunIsCurrent}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", case " + std::to_string(static_cast<int>(when)));
      auto a = hearer("a");
      auto b = hearer("b");
      auto c3 = hearer("c");
      player.tick();  // each has been reached once
      log.clear();
      // Declared ahead of the lambda, which captures it by reference. The id is assigned when
      // addEventListener returns, before the tick that reads it.
      flash::events::ListenerId changer = 0;
      if (when == When::DuringTheBroadcast) {
        changer = a->addEventListener(ENTER, [&](Event&) {
          // Removes itself first, so the change is applied once. Otherwise the later ticks would
          // repeat it and, for instance, add b's function again.
          a->removeEventListener(ENTER, changer);
          c.change(*b);
        });
      } else if (when == When::BetweenTicks) {
        c.change(*b);
      } else {
        player::Player other(nullptr, {400, 300, 2});
        // Lasts until the closing brace, so the change to b happens under the other run while the
        // tick below does not. Being declared after the other player, it also ends before that
        // player is destroyed.
        const flash::Runtime::Activation otherIsCurrent(other.runtime());
        c.change(*b);
      }
      player.tick();
      EXPECT_EQ(log, c.expected);

      // a stops listening and the broadcast's list closes up: b and c are heard as before, and a change of
      // b's listeners still reaches b.
      a->removeEventListener(ENTER, a.get(), &Hearer::hear);
      log.clear();
      player.tick();
      EXPECT_EQ(log, vantor_test::Log(c.expected.begin() + 1, c.expected.end()));
      b->removeEventListener(ENTER, b.get(), &Hearer::hear);
      // One or both methods may already be gone: after "removed" b has neither, after "replaced"
      // just hearToo. Removing a method that is not registered must therefore do nothing.
      b->removeEventListener(ENTER, b.get(), &Hearer::hearToo);
      log.clear();
      player.tick();
      vantor_test::Log withoutB;
      for (const std::string& entry : c.expected) {
        // "b's function" does not start with "b hears" and is kept, because that listener was not
        // removed above. For "a function added" the result is "b's function", "c hears"; for the
        // other changes it is "c hears" alone.
        if (entry != "a hears" && !entry.starts_with("b hears")) withoutB.push_back(entry);
      }
      EXPECT_EQ(log, withoutB);
      log.clear();
    }
  }
}

}  // namespace
