/*
 * Gathers an object and its descendants into a Dropped, then searches the run's display list,
 * frame broadcasts, running tweens and pending timers for anything that leads back to one of them,
 * adding a line of text per match. Two tests decide a match: a plain pointer found among the
 * members, or a callback whose copy raises a member's owner count. Callbacks are copied for that,
 * never called.
 */
#include "support/Hooks.h"

#include <functional>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "support/TestPeer.h"
#include "tween/Tween.h"

namespace vantor_test {

namespace {

using flash::Object;
using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;
using flash::events::EventDispatcher;
using flash::events::Listener;

// Parents go in before their children, so where a callback holds several objects, heldBy names the
// one nearest the front of this order.
void addTree(const DisplayObject& object, std::vector<const DisplayObject*>& out) {
  out.push_back(&object);
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) addTree(*child, out);
}

// The object and its descendants, and what a callback that holds one of them shows.
class Dropped {
 public:
  // The tree is taken as it stands now: a child removed from it earlier is no member, and what
  // leads to that child goes unreported.
  explicit Dropped(const DisplayObject& root) {
    std::vector<const DisplayObject*> objects;
    addTree(root, objects);
    for (const DisplayObject* object : objects) {
      members_.insert(object);
      counts_.push_back({object, object->weak_from_this()});
    }
  }

  bool has(const Object* object) const { return members_.contains(object); }

  // The one of them that a copy of the callback holds on to, found by the owners it counts; null when
  // the callback holds none.
  template <class Fn>
  const Object* heldBy(const Fn& callback) const {
    if (!callback) return nullptr;
    std::vector<long> before;
    before.reserve(counts_.size());
    for (const Count& c : counts_) before.push_back(c.weak.use_count());
    // The copy has to stay alive through the loop. A captured shared_ptr to an object with 2
    // owners makes them 3 while it lives, and 3 > 2 names the object; a raw or weak pointer leaves
    // 2 and is not found.
    const Fn copy = callback;
    for (size_t i = 0; i < counts_.size(); ++i)
      if (counts_[i].weak.use_count() > before[i]) return counts_[i].object;
    return nullptr;
  }

 private:
  struct Count {
    const Object* object;
    // Weak, so that the counting adds no owner of its own and keeps nothing alive.
    std::weak_ptr<const Object> weak;
  };
  std::unordered_set<const Object*> members_;
  std::vector<Count> counts_;
};

std::string describe(const Object* object) {
  std::ostringstream text;
  text << object->toString();
  if (const auto* shown = dynamic_cast<const DisplayObject*>(object); shown && !shown->name().empty())
    text << " \"" << shown->name() << "\"";
  return text.str();
}

// The listeners of `dispatcher` for the type and phase that are the dropped objects' or hold one.
void listenersOf(const EventDispatcher& dispatcher, const std::string& type, bool capture, const Dropped& dropped,
                 std::vector<std::string>& hooks) {
  const auto list = dispatcher.listeners(type, capture);
  if (!list) return;
  const std::string where = " for " + type + (capture ? " (capture)" : "") + " on " + describe(&dispatcher);
  for (const Listener& listener : *list) {
    // A listener with an owner outside the tree still goes on to the second test, as its function
    // may hold a dropped object.
    if (listener.owner && dropped.has(listener.owner)) {
      hooks.push_back("a listener of " + describe(listener.owner) + where);
    } else if (listener.function) {
      if (const Object* held = dropped.heldBy(*listener.function))
        hooks.push_back("a listener holding " + describe(held) + where);
    }
  }
}

void displayListListeners(const DisplayObject& object, const Dropped& dropped, std::vector<std::string>& hooks) {
  // Ends the walk for this whole branch: if the object is still on the list, listeners on itself
  // or its descendants are not reported.
  if (dropped.has(&object)) return;
  for (const auto& [type, capture] : flash::TestPeer::listenedTypes(object)) {
    // A broadcast's listeners are looked at with the objects it reaches, on the list or not.
    if (capture || !flash::events::Broadcaster::bitOf(type)) listenersOf(object, type, capture, dropped, hooks);
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children()) displayListListeners(*child, dropped, hooks);
}

}  // namespace

std::vector<std::string> hooksLeftBy(flash::Runtime& run, const DisplayObject& object) {
  const flash::Runtime::Activation active(run);
  const Dropped dropped(object);
  std::vector<std::string> hooks;

  displayListListeners(*run.stage(), dropped, hooks);

  for (const char* type :
       {flash::events::Event::ENTER_FRAME, flash::events::Event::FRAME_CONSTRUCTED, flash::events::Event::EXIT_FRAME}) {
    // Only the bubbling side is asked for here, since the display list walk has already taken the
    // capture listeners of these types.
    for (const auto& listening : run.broadcaster().listening(type)) {
      if (dropped.has(listening.get())) {
        hooks.push_back(describe(listening.get()) + " listens for " + type);
      } else {
        listenersOf(*listening, type, false, dropped, hooks);
      }
    }
  }

  for (const auto& tween : tween::Tween::running()) {
    // A tween gives one line at most, for the first match of target, completion and update, even
    // when several lead to the tree.
    if (dropped.has(tween->target())) {
      hooks.push_back("a tween of " + describe(tween->target()));
    } else if (const Object* held = dropped.heldBy(tween->onComplete())) {
      hooks.push_back("a tween's completion holding " + describe(held));
    } else if (const Object* updated = tween->onUpdate() ? dropped.heldBy(*tween->onUpdate()) : nullptr) {
      hooks.push_back("a tween's update holding " + describe(updated));
    }
  }

  for (const std::function<void()>* callback : flash::TestPeer::pendingTimerCallbacks(run))
    if (const Object* held = dropped.heldBy(*callback)) hooks.push_back("a timer holding " + describe(held));

  return hooks;
}

}  // namespace vantor_test
