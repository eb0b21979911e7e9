// Event dispatch: phases, listener order and identity, the snapshot of listeners at each node, the
// fixed propagation path, nested dispatches, stopping, re-dispatching and the text form.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "flash/events/InputEvents.h"
#include "platform/Fixture.h"

namespace {

using flash::create;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::EventDispatcher;
using flash::events::EventPhase;
using flash::events::ListenerId;

// The event type shared by on, off and ping, so listeners registered through the helpers hear the
// events that ping sends.
const char* const PING = "ping";

// root > mid > leaf, off the stage.
class EventsTest : public vantor_test::PlayerTest {
 protected:
  // The nodes are created by their member initializers before this body runs. root gets no parent,
  // so a dispatch at leaf travels through these three nodes only.
  EventsTest() {
    root->addChild(mid);
    mid->addChild(leaf);
  }

  // A "ping" listener at the node that logs `name` and runs the action of the same name, if any.
  void on(const std::shared_ptr<Sprite>& node, const std::string& name, bool capture = false, int32_t priority = 0) {
    // The id is filed under the listener's name for off() to use later. Registering the same name
    // again overwrites the entry, so off() then removes the newer listener.
    ids[name] = node->addEventListener(
        PING,
        [this, name](Event&) {
          // The name is logged before the action runs, so whatever a nested dispatch logs comes
          // after it. The action is looked up at call time, which lets a test fill actions after
          // registering. std::exchange empties the slot before the call, so a second dispatch, or
          // one started by the action itself, does not run it again.
          log.push_back(name);
          if (auto it = actions.find(name); it != actions.end() && it->second) std::exchange(it->second, nullptr)();
        },
        capture, priority);
  }
  void off(const std::shared_ptr<Sprite>& node, const std::string& name, bool capture = false) {
    // at() throws for a name that on() has not registered. The capture flag has to match the one
    // used at registration, because capture and non-capture registrations are separate.
    node->removeEventListener(PING, ids.at(name), capture);
  }
  // Each call sends a new event from leaf, so no target, phase or stop request is left over from
  // an earlier ping.
  void ping(bool bubbles = true) { leaf->dispatchEvent(create<Event>(PING, bubbles)); }

  // Not const: several tests put new sprites here for each case, and lambdas that capture this
  // then see the new nodes.
  std::shared_ptr<Sprite> root = create<Sprite>(), mid = create<Sprite>(), leaf = create<Sprite>();
  std::map<std::string, ListenerId> ids;
  std::map<std::string, std::function<void()>> actions;  // each runs once, inside the listener
};

// Six listeners are registered once, a capture and a plain one on each node, and both cases run
// against them. The digit in each log entry is the numeric phase: 1 for capture, 2 at the target,
// 3 for bubbling. Without bubbling, the plain listeners on mid and root stay silent.
TEST_F(EventsTest, CaptureThenTargetThenBubbleWithTheirPhases) {
  struct Case {
    bool bubbles;
    std::vector<std::string> expected;
  } cases[] = {
      {true, {"root capture 1", "mid capture 1", "leaf 2", "mid 3", "root 3"}},
      {false, {"root capture 1", "mid capture 1", "leaf 2"}},
  };
  for (const auto& [node, name] : {std::pair{root, "root"}, {mid, "mid"}, {leaf, "leaf"}}) {
    for (bool capture : {true, false}) {
      node->addEventListener(
          PING,
          [this, node = node.get(), name = std::string(name), capture](Event& e) {
            EXPECT_EQ(e.target(), leaf);
            EXPECT_EQ(e.currentTarget().get(), node);
            log.push_back(name + (capture ? " capture " : " ") + std::to_string(static_cast<int>(e.eventPhase())));
          },
          capture);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bubbles);
    log.clear();
    ping(c.bubbles);
    // A capture listener on the target itself is not called: capture ends at the parent.
    EXPECT_EQ(log, c.expected);
  }
}

// Equal priorities keep registration order. In the second case b and d share priority 5 and come
// first in the order they were added, then a and c with 0, then e with -1.
TEST_F(EventsTest, HigherPriorityFirstThenRegistrationOrder) {
  struct Case {
    std::vector<std::pair<std::string, int32_t>> registered;
    std::vector<std::string> expected;
  } cases[] = {
      {{{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
      {{{"a", 0}, {"b", 5}, {"c", 0}, {"d", 5}, {"e", -1}}, {"b", "d", "a", "c", "e"}},
      {{{"a", -3}, {"b", -2}, {"c", 100}}, {"c", "b", "a"}},
  };
  for (const Case& c : cases) {
    // A new target for each case, so listeners of the previous case cannot mix into the order.
    auto target = create<Sprite>();
    for (const auto& [name, priority] : c.registered) target->addEventListener(PING, logs(name), false, priority);
    log.clear();
    target->dispatchEvent(create<Event>(PING));
    EXPECT_EQ(log, c.expected);
  }
}

// An owner with two methods of the same signature, so that tests can vary owner and method
// independently. The log entry names both, for example "x.a".
class Listener : public flash::Object {
 public:
  Listener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void a(Event&) { log_.push_back(name_ + ".a"); }
  void b(Event&) { log_.push_back(name_ + ".b"); }

 private:
  // A reference to the fixture's log, which has to outlive this object; the tests here create
  // listeners as locals, which go before the fixture does.
  std::vector<std::string>& log_;
  std::string name_;
};

// Each case performs its registrations and removals on a new dispatcher, then one dispatch shows
// which entries are left and in what order.
TEST_F(EventsTest, MethodListenerIsIdentifiedByOwnerAndMethod) {
  using Steps = std::function<void(EventDispatcher&, Listener & x, Listener & y)>;
  struct Case {
    const char* name;
    Steps steps;
    std::vector<std::string> expected;
  } cases[] = {
      {"twice is once",
       [](EventDispatcher& d, Listener& x, Listener&) {
         d.addEventListener(PING, &x, &Listener::a);
         d.addEventListener(PING, &x, &Listener::a);
       },
       {"x.a"}},
      {"twice with a higher priority keeps the first place",
       [](EventDispatcher& d, Listener& x, Listener& y) {
         d.addEventListener(PING, &x, &Listener::a);
         d.addEventListener(PING, &y, &Listener::a);
         // Same owner and method as the first call, so no second entry appears: x.a is logged once
         // and stays ahead of y.a.
         d.addEventListener(PING, &x, &Listener::a, false, 10);
       },
       {"x.a", "y.a"}},
      {"other method or other owner is another listener",
       [](EventDispatcher& d, Listener& x, Listener& y) {
         d.addEventListener(PING, &x, &Listener::a);
         d.addEventListener(PING, &x, &Listener::b);
         d.addEventListener(PING, &y, &Listener::a);
       },
       {"x.a", "x.b", "y.a"}},
      {"removal finds owner and method",
       [](EventDispatcher& d, Listener& x, Listener& y) {
         d.addEventListener(PING, &x, &Listener::a);
         d.addEventListener(PING, &x, &Listener::b);
         d.addEventListener(PING, &y, &Listener::a);
         d.removeEventListener(PING, &x, &Listener::a);
       },
       {"x.b", "y.a"}},
      {"removal of the capture registration leaves the other",
       [](EventDispatcher& d, Listener& x, Listener&) {
         d.addEventListener(PING, &x, &Listener::a);
         // The registration was made without capture, so a removal with capture set finds no match
         // and x.a is still called.
         d.removeEventListener(PING, &x, &Listener::a, true);
       },
       {"x.a"}},
      {"added again after removal goes last",
       [](EventDispatcher& d, Listener& x, Listener& y) {
         d.addEventListener(PING, &x, &Listener::a);
         d.addEventListener(PING, &y, &Listener::a);
         d.removeEventListener(PING, &x, &Listener::a);
         // Removal gives up the old place. The list goes from x, y to y alone, and the new entry
         // for x is put behind it.
         d.addEventListener(PING, &x, &Listener::a);
       },
       {"y.a", "x.a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = create<EventDispatcher>();
    // These locals own the listeners until the dispatch below is done; the steps hand the
    // dispatcher plain pointers to them.
    auto x = create<Listener>(log, "x"), y = create<Listener>(log, "y");
    c.steps(*d, *x, *y);
    log.clear();
    d->dispatchEvent(create<Event>(PING));
    EXPECT_EQ(log, c.expected);
  }

  auto d = create<EventDispatcher>();
  auto x = create<Listener>(log, "x");
  d->addEventListener(PING, x.get(), &Listener::a);
  // hasEventListener follows the list: true after one registration, false once that same owner and
  // method are removed.
  EXPECT_TRUE(d->hasEventListener(PING));
  d->removeEventListener(PING, x.get(), &Listener::a);
  EXPECT_FALSE(d->hasEventListener(PING));
}

// The same rules on a list long enough to be indexed: 40 owners with priorities 2, 1, 0 in turn, then
// removals that leave gaps, registrations and removals from inside a dispatch.
TEST_F(EventsTest, LongListKeepsOrderIdentityAndTheSnapshot) {
  auto d = create<EventDispatcher>();
  std::vector<std::shared_ptr<Listener>> owners;
  for (int i = 0; i < 40; ++i) owners.push_back(create<Listener>(log, "o" + std::to_string(i)));
  auto add = [&](int i, int32_t priority) {
    d->addEventListener(PING, owners[i].get(), &Listener::a, false, priority);
  };
  auto remove = [&](int i) { d->removeEventListener(PING, owners[i].get(), &Listener::a); };
  // Owner 0 gets priority 2, owner 1 gets 1, owner 2 gets 0, owner 3 gets 2 again, so neighbours
  // in registration order are spread over three priorities.
  const auto priorityOf = [](int i) { return 2 - i % 3; };
  // The owners in `order` that are `present`, higher priority first.
  auto expected = [&](const std::vector<int>& order, const std::function<bool(int)>& present) {
    // Computes the wanted log independently of the dispatcher: one pass over order per priority,
    // from high to low, which leaves owners of equal priority in registration order.
    vantor_test::Log names;
    for (int32_t priority : {3, 2, 1, 0})
      for (int i : order)
        if (present(i) && priorityOf(i) == priority) names.push_back("o" + std::to_string(i) + ".a");
    return names;
  };
  auto dispatch = [&] {
    // Clears the log first and returns a copy, so each result covers a single dispatch.
    log.clear();
    d->dispatchEvent(create<Event>(PING));
    return log;
  };
  std::vector<int> order;
  for (int i = 0; i < 40; ++i) {
    // order mirrors the registration sequence and must be updated by hand whenever an owner is
    // removed and added again.
    add(i, priorityOf(i));
    order.push_back(i);
  }
  add(5, 9);  // already there: keeps its place
  EXPECT_EQ(dispatch(), expected(order, [](int) { return true; }));

  // Every other owner of the first 30 goes; the first comes back and is last of its priority.
  for (int i = 0; i < 30; i += 2) remove(i);
  remove(0);  // already gone
  add(0, priorityOf(0));
  // Owner 0 moves from the front of order to the back, matching its new registration. Among
  // priority 2 the calls are now o3, o9, o15, o21, o27, o30, o33, o36, o39 and last o0.
  order.push_back(0);
  order.erase(order.begin());
  auto kept = [](int i) { return i == 0 || i >= 30 || i % 2 == 1; };
  EXPECT_EQ(dispatch(), expected(order, kept));

  // From inside the dispatch, in the first listener called: the rest of the first 35 go and owner 39
  // comes back after them; the dispatch under way still calls each of them.
  auto inner = d->addEventListener(
      PING,
      [&](Event&) {
        for (int i = 0; i < 35; ++i) remove(i);
        remove(39);
        add(39, priorityOf(39));
      },
      false, 3);
  EXPECT_EQ(dispatch(), expected(order, kept));
  d->removeEventListener(PING, inner);
  // Brings order in line with what the listener did. Owners 35 to 39 remain, with 39 registered
  // last, so the next dispatch calls o36, o39, o37, o35, o38.
  std::erase(order, 39);
  order.push_back(39);
  EXPECT_EQ(dispatch(), expected(order, [](int i) { return i >= 35; }));

  // Empties the list completely, then one owner is added again to show that a dispatcher whose
  // long list has run dry still accepts and calls a new listener.
  for (int i = 35; i < 40; ++i) remove(i);
  EXPECT_FALSE(d->hasEventListener(PING));
  add(7, 0);
  EXPECT_EQ(dispatch(), vantor_test::Log{"o7.a"});
}

// Each case changes listeners from inside the dispatch, in the target listener "leaf1".
TEST_F(EventsTest, ListenersAreCopiedWhenTheEventReachesANode) {
  struct Case {
    const char* name;
    // Runs as the action of "leaf1", so leaf's listeners are already copied by then while those of
    // mid and root are not.
    std::function<void()> change;
    std::vector<std::string> first, second;  // the dispatch that changed, and the next one
  };
  // The lambdas capture this and read root, mid and leaf only when they run, so they act on the
  // nodes built for their own case.
  const Case cases[] = {
      {"added at the current node waits",
       [this] { on(leaf, "leafNew"); },
       {"leaf1", "leaf2", "mid", "root"},
       {"leaf1", "leaf2", "leafNew", "mid", "root"}},
      {"added at the current node with a higher priority waits",
       [this] { on(leaf, "leafNew", false, 9); },
       {"leaf1", "leaf2", "mid", "root"},
       {"leafNew", "leaf1", "leaf2", "mid", "root"}},
      {"removed at the current node is still called",
       [this] { off(leaf, "leaf2"); },
       {"leaf1", "leaf2", "mid", "root"},
       {"leaf1", "mid", "root"}},
      {"added at a node not yet reached is called",
       [this] { on(mid, "midNew"); },
       {"leaf1", "leaf2", "mid", "midNew", "root"},
       {"leaf1", "leaf2", "mid", "midNew", "root"}},
      {"removed at a node not yet reached is not called",
       [this] { off(root, "root"); },
       {"leaf1", "leaf2", "mid"},
       {"leaf1", "leaf2", "mid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New nodes drop the listeners of the previous case; the calls to on() below also replace the
    // old ids, so off() refers to the current ones.
    for (auto* node : {&root, &mid, &leaf}) *node = create<Sprite>();
    root->addChild(mid);
    mid->addChild(leaf);
    on(leaf, "leaf1");
    on(leaf, "leaf2");
    on(mid, "mid");
    on(root, "root");
    // The change is used up by the first ping, so the second one runs without changing the
    // listeners again.
    actions = {{"leaf1", c.change}};
    log.clear();
    ping();
    EXPECT_EQ(log, c.first);
    log.clear();
    ping();
    EXPECT_EQ(log, c.second);
  }
}

TEST_F(EventsTest, CaptureAndBubbleListsOfANodeAreCopiedSeparately) {
  // The bubble phase at mid has not been reached when its capture listener runs.
  on(mid, "midCapture", true);
  // mid is visited twice, first for capture and later for bubbling. A bubble listener added during
  // the first visit is in time for the second, so "midBubble" is logged after "leaf".
  actions["midCapture"] = [this] { on(mid, "midBubble"); };
  on(leaf, "leaf");
  ping();
  EXPECT_EQ(log, (vantor_test::Log{"midCapture", "leaf", "midBubble"}));
}

// Moving the leaf in the middle of a dispatch changes its parent at once, yet the event still
// visits the old ancestors. In the second case the move happens at root, before mid or leaf has
// been reached, and the result is the same.
TEST_F(EventsTest, PropagationPathIsFixedWhenTheDispatchStarts) {
  auto other = create<Sprite>();
  // Must stay out of both expected lists: its entry would mean that the event had followed the
  // leaf to its new parent.
  other->addEventListener(PING, logs("other"));
  struct Case {
    const char* movedIn;  // the listener that moves the leaf to `other`
    std::vector<std::string> expected;
  } cases[] = {
      {"leaf", {"rootCapture", "leaf", "mid", "root"}},
      {"rootCapture", {"rootCapture", "leaf", "mid", "root"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movedIn);
    for (auto* node : {&root, &mid, &leaf}) *node = create<Sprite>();
    root->addChild(mid);
    mid->addChild(leaf);
    on(root, "rootCapture", true);
    on(leaf, "leaf");
    on(mid, "mid");
    on(root, "root");
    // addChild takes the leaf away from mid, as the parent check below confirms, so the case
    // really does change the tree.
    actions = {{c.movedIn, [&] { other->addChild(leaf); }}};
    log.clear();
    ping();
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(leaf->parent(), other);
  }
}

TEST_F(EventsTest, NestedDispatchRunsToTheEndBeforeTheOuterEventMovesOn) {
  on(leaf, "leaf");
  // Dispatched at mid with a type of its own, so the "ping" listeners do not hear it. It bubbles
  // to root and finishes while the outer event is still at leaf, which puts both inner entries
  // ahead of "mid" and "root".
  actions["leaf"] = [this] { mid->dispatchEvent(create<Event>("inner", true)); };
  on(mid, "mid");
  on(root, "root");
  mid->addEventListener("inner", logs("mid inner"));
  root->addEventListener("inner", logs("root inner"));
  ping();
  EXPECT_EQ(log, (vantor_test::Log{"leaf", "mid inner", "root inner", "mid", "root"}));
}

// A plain stop still lets the other listeners on the same node run: stopping in "leaf1" is
// followed by "leaf2" but not by "mid1". The immediate form drops "leaf2" as well. The cases try
// this in each of the three phases.
TEST_F(EventsTest, StopPropagationEndsAfterTheNodeStopImmediatePropagationAtOnce) {
  struct Case {
    const char* stopIn;
    bool immediately;
    std::vector<std::string> expected;
  } cases[] = {
      {"rootCapture", false, {"rootCapture", "rootCapture2"}},
      {"rootCapture", true, {"rootCapture"}},
      {"leaf1", false, {"rootCapture", "rootCapture2", "midCapture", "leaf1", "leaf2"}},
      {"leaf1", true, {"rootCapture", "rootCapture2", "midCapture", "leaf1"}},
      {"mid1", false, {"rootCapture", "rootCapture2", "midCapture", "leaf1", "leaf2", "mid1", "mid2"}},
      {"mid1", true, {"rootCapture", "rootCapture2", "midCapture", "leaf1", "leaf2", "mid1"}},
  };
  // The listeners below capture these two by reference, so one set of registrations serves all the
  // cases and each case only assigns new values.
  std::string stopIn;
  bool immediately = false;
  const std::pair<std::shared_ptr<Sprite>, std::pair<const char*, bool>> listeners[] = {
      {root, {"rootCapture", true}}, {root, {"rootCapture2", true}}, {mid, {"midCapture", true}},
      {leaf, {"leaf1", false}},      {leaf, {"leaf2", false}},       {mid, {"mid1", false}},
      {mid, {"mid2", false}},        {root, {"root", false}},
  };
  for (const auto& [node, listener] : listeners) {
    node->addEventListener(
        PING,
        [&, name = std::string(listener.first)](Event& e) {
          // Logged before the check, so the listener that stops the event appears in the list
          // itself.
          log.push_back(name);
          if (name != stopIn) return;
          if (immediately) {
            e.stopImmediatePropagation();
          } else {
            e.stopPropagation();
          }
        },
        listener.second);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stopIn) + (c.immediately ? " immediately" : ""));
    stopIn = c.stopIn;
    immediately = c.immediately;
    log.clear();
    ping();
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(EventsTest, RedispatchingAnEventDispatchesAClone) {
  using namespace flash::events;
  // A second tree, separate from the fixture's, with a parent that can show whether the second
  // dispatch bubbles.
  auto otherParent = create<Sprite>(), other = create<Sprite>();
  otherParent->addChild(other);
  std::vector<const Event*> seen;  // compared, never read: the clone is gone after its dispatch
  auto record = [&](Event& e) {
    seen.push_back(&e);
    // errorID is added by hand because the text form of an error event leaves it out; a clone that
    // lost it would otherwise go unnoticed.
    log.push_back(e.toString() + " errorID=" + e.getProperty("errorID").toString());
  };
  leaf->addEventListener(PING, [&](Event& e) {
    record(e);
    // Stops the first dispatch on purpose. If the clone inherited the stop, "other's parent" would
    // be missing from the log.
    e.stopPropagation();
  });
  other->addEventListener(PING, record);
  otherParent->addEventListener(PING, logs("other's parent"));

  auto mouse = create<MouseEvent>(PING, true, true, 3, 4, true);
  mouse->stageX = 30;
  const std::shared_ptr<Event> events[] = {
      create<Event>(PING, true, true),
      create<TextEvent>(PING, true, false, "hello"),
      create<ErrorEvent>(PING, true, false, "bad", 7),
      mouse,
  };
  for (const auto& event : events) {
    SCOPED_TRACE(event->toString());
    seen.clear();
    log.clear();
    // The same object is sent twice: first to leaf, which receives it as it is, then to other,
    // which receives a clone.
    leaf->dispatchEvent(event);
    other->dispatchEvent(event);
    // Guards the indexing below. The two addresses can be compared because event keeps the
    // original alive, so the clone cannot occupy the same memory.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], event.get());
    EXPECT_NE(seen[1], event.get());
    // Same class and values, and a propagation of its own: the first dispatch's stop does not carry over.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], log[0]);
    EXPECT_EQ(log[2], "other's parent");
    // The original keeps the target of its first dispatch, since the second one set its target on
    // the clone.
    EXPECT_EQ(event->target(), leaf);
  }
}

TEST_F(EventsTest, AnEventThatNoListenerReceivedIsDeliveredItselfNextTime) {
  // Has neither listeners nor a parent, so the event finds no one to receive it. The dispatch
  // still returns true and leaves the target unset, and the event can go out as itself later.
  auto nobody = create<Sprite>();
  auto event = create<Event>(PING, true);
  EXPECT_TRUE(nobody->dispatchEvent(event));
  EXPECT_FALSE(event->target()) << "left as it was";
  std::vector<const Event*> seen;
  leaf->addEventListener(PING, [&](Event& e) { seen.push_back(&e); });
  leaf->dispatchEvent(event);
  leaf->dispatchEvent(event);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], event.get());
  EXPECT_NE(seen[1], event.get()) << "received once: the next dispatch sends a clone";
}

TEST_F(EventsTest, ForwardingTheEventInAListenerLeavesTheOriginalDispatchAlone) {
  auto other = create<Sprite>();
  other->addEventListener(PING, [&](Event& e) {
    log.push_back("other");
    EXPECT_EQ(e.target(), other);
  });
  mid->addEventListener(PING, [&](Event& e) {
    log.push_back("mid");
    // self() gives a shared pointer to the event that is still being dispatched. The listener on
    // other sees other as the target, while the checks after this call, and those at root, find
    // the outer event's target, node and phase undisturbed.
    other->dispatchEvent(e.self<Event>());
    EXPECT_EQ(e.target(), leaf);
    EXPECT_EQ(e.currentTarget(), mid);
  });
  root->addEventListener(PING, [&](Event& e) {
    log.push_back("root");
    EXPECT_EQ(e.target(), leaf);
    EXPECT_EQ(e.eventPhase(), EventPhase::Bubbling);
  });
  ping();
  EXPECT_EQ(log, (vantor_test::Log{"mid", "other", "root"}));
}

TEST_F(EventsTest, AnEventKeptPastItsDispatchHasNoCurrentTargetAndKeepsItsTarget) {
  std::shared_ptr<Event> kept;
  mid->addEventListener(PING, [&](Event& e) { kept = e.self<Event>(); });
  ping();
  ASSERT_TRUE(kept);
  // The current target is cleared when the dispatch ends, both for C++ callers and for the
  // property read by name.
  EXPECT_FALSE(kept->currentTarget());
  EXPECT_TRUE(kept->getProperty("currentTarget").isNullish());
  // With leaf out of its parent and the fixture's pointer reset, the kept event is what holds the
  // sprite. The weak pointer detects that without adding an owner of its own.
  std::weak_ptr<Sprite> weakLeaf = leaf;
  mid->removeChild(leaf);
  leaf.reset();
  EXPECT_FALSE(weakLeaf.expired());
  EXPECT_EQ(kept->target().get(), weakLeaf.lock().get());
}

// The third case is the telling one: preventDefault on an event that is not cancelable has no
// effect, so the dispatch still returns true.
TEST_F(EventsTest, DispatchReturnsFalseOnlyWhenACancelableEventWasPrevented) {
  struct Case {
    bool cancelable, prevent, expected;
  } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    auto target = create<EventDispatcher>();
    target->addEventListener(PING, [&](Event& e) {
      if (c.prevent) e.preventDefault();
    });
    EXPECT_EQ(target->dispatchEvent(create<Event>(PING, false, c.cancelable)), c.expected);
  }
}

// These events have not been dispatched, and they print eventPhase=2, which is therefore the
// starting value. Error events show their text but not their id: the 7 passed below is absent from
// the expected string.
TEST_F(EventsTest, TextForm) {
  using namespace flash::events;
  struct Case {
    std::shared_ptr<Event> event;
    const char* expected;
  } cases[] = {
      {create<Event>(Event::ADDED, true), "[Event type=\"added\" bubbles=true cancelable=false eventPhase=2]"},
      {create<Event>("x", false, true), "[Event type=\"x\" bubbles=false cancelable=true eventPhase=2]"},
      {create<TextEvent>("link", false, false, "go"),
       "[TextEvent type=\"link\" bubbles=false cancelable=false eventPhase=2 text=\"go\"]"},
      {create<ErrorEvent>(ErrorEvent::ERROR, false, false, "bad", 7),
       "[ErrorEvent type=\"error\" bubbles=false cancelable=false eventPhase=2 text=\"bad\"]"},
      {create<IOErrorEvent>(IOErrorEvent::IO_ERROR, false, false, "Error #2032: Stream Error.", 2032),
       "[IOErrorEvent type=\"ioError\" bubbles=false cancelable=false eventPhase=2 "
       "text=\"Error #2032: Stream Error.\"]"},
      {create<TimerEvent>(TimerEvent::TIMER),
       "[TimerEvent type=\"timer\" bubbles=false cancelable=false eventPhase=2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.event->toString(), c.expected);

  // The caller picks the name in front and the properties to list, printed in the given order;
  // bubbles is true here but was not asked for.
  EXPECT_EQ(create<Event>("x", true)->formatToString("Custom", {"type", "cancelable"}),
            "[Custom type=\"x\" cancelable=false]");
}

TEST_F(EventsTest, TextFormShowsThePhaseOfTheDispatch) {
  for (const auto& [node, capture] : {std::pair{root, true}, {leaf, false}, {mid, false}}) {
    node->addEventListener(
        Event::ADDED, [this](Event& e) { log.push_back(e.toString()); }, capture);
  }
  // The constructor added the leaf before these listeners existed, so it is taken out and added
  // again to send "added" once more. Root listens only for capture, hence three entries, one per
  // phase.
  mid->removeChild(leaf);
  mid->addChild(leaf);
  EXPECT_EQ(log, (vantor_test::Log{"[Event type=\"added\" bubbles=true cancelable=false eventPhase=1]",
                                   "[Event type=\"added\" bubbles=true cancelable=false eventPhase=2]",
                                   "[Event type=\"added\" bubbles=true cancelable=false eventPhase=3]"}));
}

// Its handler takes a MouseEvent rather than an Event, so the dispatcher has to convert the event
// before it can call the method.
class Clicker : public flash::Object {
 public:
  explicit Clicker(std::vector<std::string>& log) : log_(log) {}
  // Going through Value prints the number the way the runtime does, so 12 appears as "12" without
  // decimals.
  void onClick(flash::events::MouseEvent& e) { log_.push_back("click at " + flash::Value(e.localX).toString()); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(EventsTest, ListenerOfAnEventSubclassGivenAnotherClassReportsACoercionError) {
  using flash::events::MouseEvent;
  auto target = create<EventDispatcher>();
  auto clicker = create<Clicker>(log);
  target->addEventListener(MouseEvent::CLICK, clicker.get(), &Clicker::onClick);
  target->addEventListener(MouseEvent::CLICK, logs("next"));

  // A plain Event under the click type cannot become a MouseEvent. The handler is skipped, the
  // error lands in uncaught, and the dispatch goes on to the next listener.
  target->dispatchEvent(create<Event>(MouseEvent::CLICK));
  EXPECT_EQ(log, (vantor_test::Log{"next"}));
  ASSERT_EQ(uncaught.size(), 1u);
  auto error = errorOf(uncaught[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->className(), "TypeError");
  EXPECT_EQ(error->errorID, 1034);
  // Only the two ends of the message are compared; the part between them, which names the object
  // that failed to convert, is left open.
  EXPECT_TRUE(error->message.starts_with("Error #1034: Type Coercion failed: cannot convert ")) << error->message;
  EXPECT_TRUE(error->message.ends_with(" to flash.events.MouseEvent.")) << error->message;

  log.clear();
  // A real MouseEvent on the same registration reaches the handler, so the earlier failure did not
  // remove it, and no further error is reported.
  target->dispatchEvent(create<MouseEvent>(MouseEvent::CLICK, true, false, 12));
  EXPECT_EQ(log, (vantor_test::Log{"click at 12", "next"}));
  EXPECT_EQ(uncaught.size(), 1u);
}

}  // namespace

namespace {

// The display list skips its own events while nobody anywhere listens for them: listeners coming and
// going every way must leave that knowledge right, so that a new listener is always heard.
TEST_F(EventsTest, TheDisplayListsOwnEventsReachANewListenerAfterOthersCameAndWent) {
  using flash::events::Event;
  // Each type is first put through several ways of losing listeners, then a new listener has to
  // hear it exactly once.
  for (const char* type : {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
    SCOPED_TRACE(type);
    auto noop = [](Event&) {};
    {
      // Gone with its dispatcher, its listeners (one of them also a capture one) never removed.
      auto gone = create<Sprite>();
      gone->addEventListener(type, noop);
      gone->addEventListener(type, noop, true);
    }
    auto removed = create<Sprite>();
    // The inner call runs first and its returned id goes straight to the removal, so the listener
    // exists only for this one statement.
    removed->removeEventListener(type, removed->addEventListener(type, noop));
    removed->removeEventListener(type, removed->addEventListener(type, noop));  // not counted twice
    // Removed by itself while its dispatch holds the list.
    auto holder = create<Sprite>();
    // The id is known only after addEventListener returns, but the listener needs it to remove
    // itself. Both share this cell, which is filled by the assignment before any event is sent.
    std::shared_ptr<ListenerId> self = std::make_shared<ListenerId>();
    *self = holder->addEventListener(type, [&holder, self, type](Event&) { holder->removeEventListener(type, *self); });
    stage().addChild(holder);
    stage().removeChild(holder);
    holder->removeEventListener(type, *self);  // removed already: nothing

    int heard = 0;
    auto listener = create<Sprite>();
    listener->addEventListener(type, [&heard](Event&) { ++heard; });
    // Adding to the stage and removing again sends all four types to the sprite, one time each, so
    // the same two calls serve every round of the loop and heard ends at 1.
    stage().addChild(listener);
    stage().removeChild(listener);
    EXPECT_EQ(heard, 1);
  }
}

}  // namespace
