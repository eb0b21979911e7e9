#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "flash/Object.h"
#include "flash/events/Event.h"

namespace flash {
struct TestPeer;
namespace display {
class DisplayObject;
void dispatchToTree(const std::shared_ptr<DisplayObject>& object, const char* type);
}  // namespace display
}  // namespace flash

namespace flash::events {

// A registered listener. Method listeners are identified by their owner and method, so registering
// the same one twice does nothing and removal finds it; function listeners by the id they were
// given.
struct Listener {
  // Calls the method whose bytes are `method` on the owner.
  using Invoke = void (*)(const unsigned char* method, Object& owner, Event& event);

  Invoke invoke = nullptr;              // calls `method` on the owner (method listeners)
  Object* owner = nullptr;              // identity; null for function listeners
  std::weak_ptr<Object> weakOwner;      // how the owner is reached
  std::shared_ptr<Object> strongOwner;  // set when the listener keeps its owner alive
  alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)] = {};
  std::shared_ptr<const std::function<void(Event&)>> function;  // function listeners
  uint64_t id = 0;                                              // function listeners' identity
  int32_t priority = 0;
  uint64_t order = 0;  // registration order within its list
};

using ListenerList = std::vector<Listener>;
using ListenerId = uint64_t;

class EventDispatcher : public Object {
  FLASH_CLASS("flash.events.EventDispatcher")

 public:
  EventDispatcher() = default;
  ~EventDispatcher() override;

  // `owner->method(event)` for each event of the type. The method takes the event as Event& or as a
  // reference to a subclass (an event of another class then throws the runtime's coercion error).
  // The method may be the owner's class's or a base class's. A strong listener keeps its owner alive
  // unless the owner is this dispatcher or owns it (a display-list ancestor: the collector would have
  // reclaimed the two together); a weak one does not, and is skipped once its owner is gone.
  template <class C, class M, class E>
  void addEventListener(std::string_view type, C* owner, void (M::*method)(E&), bool useCapture = false,
                        int32_t priority = 0, bool useWeakReference = false) {
    Listener l = methodListener<M, E>(owner, method);
    l.priority = priority;
    if (!useWeakReference && !isOwnedBy(*owner)) l.strongOwner = l.weakOwner.lock();
    add(type, useCapture, std::move(l));
  }
  template <class C, class M, class E>
  void removeEventListener(std::string_view type, C* owner, void (M::*method)(E&), bool useCapture = false) {
    remove(type, useCapture, methodListener<M, E>(owner, method));
  }
  // A listener that is a plain function (a closure keeps what it captures alive).
  ListenerId addEventListener(std::string_view type, std::function<void(Event&)> fn, bool useCapture = false,
                              int32_t priority = 0);
  void removeEventListener(std::string_view type, ListenerId id, bool useCapture = false);

  bool hasEventListener(std::string_view type) const;
  // False only when no dispatcher at all has a listener for the type: kept for the display list's
  // own events ("added", "removed", "addedToStage", "removedFromStage"), which then need not be
  // dispatched; true for any other type.
  static bool listenedForAnywhere(std::string_view type);

  // Dispatches synchronously: capture (root to parent), target, bubble (parent to root, if the event
  // bubbles). Returns false when a listener prevented the default. A listener's error is reported as
  // uncaught and the dispatch goes on with the next listener.
  bool dispatchEvent(std::shared_ptr<Event> event);

  // The listeners of a type and phase as they are now (an unchanging snapshot).
  std::shared_ptr<const ListenerList> listeners(std::string_view type, bool capture) const;

 protected:
  // Whether the object is this dispatcher or owns it (so a listener of its need not keep it alive).
  virtual bool isOwnedBy(const Object& object) const { return &object == this; }
  // The ancestors an event passes through, nearest last (empty for plain dispatchers).
  virtual void propagationPath(std::vector<std::shared_ptr<EventDispatcher>>& path);

 private:
  friend class Broadcaster;
  friend void display::dispatchToTree(const std::shared_ptr<display::DisplayObject>& object, const char* type);
  friend struct ::flash::TestPeer;  // what the tests look through (tests/support/TestPeer.h)

  // The capture, target and bubble phases of a dispatch along the fixed path; `event` becomes its clone
  // when it was dispatched before, and `called` tells whether a listener received it.
  void dispatchAlong(const std::shared_ptr<EventDispatcher>& self,
                     const std::vector<std::shared_ptr<EventDispatcher>>& path, const std::string& type,
                     std::shared_ptr<Event>& event, bool& called);
  // Calls the snapshot's listeners on the event at this node. Returns whether any was called.
  bool invoke(const ListenerList& list, Event& event);
  // The types it has listeners for now, each with its phase (true: capture), in the order each was
  // first listened for.
  std::vector<std::pair<std::string, bool>> listenedTypes() const;

  struct Index;
  struct Slot {
    Slot(std::string type, bool capture);
    Slot(Slot&&) noexcept;
    Slot& operator=(Slot&&) noexcept;
    ~Slot();

    std::string type;
    bool capture;
    // Changed in place while no dispatch holds it, copied once when one does. Removals outside a
    // dispatch leave blanks in it, dropped before the list is handed out.
    std::shared_ptr<ListenerList> list;
    size_t blanks = 0;
    uint64_t registrations = 0;
    std::unique_ptr<Index> index;  // where each listener sits, once the list is long
    uint32_t broadcastMember = 0;  // for a broadcast event: the object's place in the run's broadcast list
  };

  template <class M, class E>
  static Listener methodListener(M* owner, void (M::*method)(E&)) {
    static_assert(std::is_base_of_v<Event, E>, "a listener takes an event");
    static_assert(sizeof(method) <= sizeof(Listener::method));
    Listener l;
    l.owner = owner;
    l.weakOwner = owner->weak_from_this();
    std::memcpy(l.method, &method, sizeof(method));
    l.invoke = [](const unsigned char* bytes, Object& o, Event& event) {
      void (M::*m)(E&);
      std::memcpy(&m, bytes, sizeof(m));
      E* typed = dynamic_cast<E*>(&event);
      if (!typed) throw errors::coercionFailed(event.toString(), E::qualifiedName);
      (static_cast<M&>(o).*m)(*typed);
    };
    return l;
  }

  void add(std::string_view type, bool capture, Listener listener);
  // The listeners of the slot changed: a broadcast calls them through the list again.
  void broadcastListenersChanged(std::string_view type, const Slot& slot);
  // Removes the listener with the identity of `listener` (owner and method, or function id).
  void remove(std::string_view type, bool capture, const Listener& listener);
  Slot* slot(std::string_view type, bool capture);
  const Slot* slot(std::string_view type, bool capture) const;

  std::vector<Slot> slots_;
  uint8_t broadcasts_ = 0;  // the broadcast lists this object is on (bit per broadcast event)
};

// The broadcast events (enterFrame, frameConstructed, exitFrame): every live object with a listener
// gets them, on or off the display list, in the order each first registered for that event.
//
// The usual listener of a broadcast is an object's one method listening on itself. The list keeps how
// to call it beside the object, so reaching it reads the object and nothing else of its dispatcher.
class Broadcaster {
 public:
  // The bit of a broadcast event type, or 0 for other types.
  static uint8_t bitOf(std::string_view type);
  void enlist(uint8_t bit, EventDispatcher& object, EventDispatcher::Slot& slot);
  // The object's listeners of the broadcast changed: the run that lists it forgets the kept way to call
  // them, whichever run is current.
  static void listenersChanged(uint8_t bit, const EventDispatcher& object, const EventDispatcher::Slot& slot);
  // Dispatches a fresh event of the type to every object that listened when the broadcast began.
  void broadcast(std::string_view type);
  // Whether a broadcast of the type is under way.
  bool running(std::string_view type) { return listOf(bitOf(type)).depth > 0; }
  // The objects a broadcast of the type would reach now, in the order it reaches them.
  std::vector<std::shared_ptr<EventDispatcher>> listening(std::string_view type);

 private:
  struct Member {
    EventDispatcher* address;  // only to ask for its memory ahead and to find it; reached through `object`
    std::weak_ptr<EventDispatcher> object;
    // While the object's listeners are its one method listening on itself: how to call it. Null: read
    // the object's list.
    Listener::Invoke invoke = nullptr;
    uint32_t bytes = 0;  // the object's size: a listener of its own reads or writes its fields
    alignas(std::max_align_t) unsigned char method[sizeof Listener::method] = {};
  };
  struct List {
    std::vector<Member> objects;
    int depth = 0;  // broadcasts of this list under way
  };
  List& listOf(uint8_t bit);
  // Forgets the kept way to call the object's listeners, if this run lists the object (its slot says
  // where); whether it does.
  bool forget(uint8_t bit, const EventDispatcher& object, const EventDispatcher::Slot& slot);
  // Keeps how to call the object's listeners if they are one method of its own.
  static void keep(Member& member, const ListenerList& listeners);
  // Asks for the memory that reaching a member's listeners reads, one step of the chain at a time (the
  // object, its slots, the list, the listeners), each step reading what the one before brought in.
  static void prefetch(const Member& member, std::string_view type, int stage);
  List lists_[3];
};

}  // namespace flash::events
