#include "flash/events/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "flash/Runtime.h"

namespace flash::events {

namespace {

uint64_t nextFunctionListenerId() {
  static uint64_t id = 0;
  return ++id;
}

// Calls game code the way the runtime does: what it throws is reported, not passed on.
template <class F>
void callGuarded(F&& f) {
  if (Runtime* rt = Runtime::currentOrNull()) {
    rt->guard(std::forward<F>(f));
  } else {
    try {
      f();
    } catch (...) { Runtime::traceCurrentException(); }
  }
}

}  // namespace

// Not file-private: the index of a long list, a member of EventDispatcher, is a map by identity.
namespace listener_identity {

// What tells listeners apart: owner and method for method listeners, the id for function listeners.
struct Identity {
  Object* owner;
  Listener::Invoke invoke;
  unsigned char method[sizeof Listener::method];
  uint64_t id;

  explicit Identity(const Listener& l) : owner(l.owner), invoke(l.invoke), id(l.id) {
    std::memcpy(method, l.method, sizeof method);
  }
  bool operator==(const Identity& o) const {
    return owner == o.owner && invoke == o.invoke && id == o.id && std::memcmp(method, o.method, sizeof method) == 0;
  }
  bool matches(const Listener& l) const { return *this == Identity(l); }
};

struct IdentityHash {
  size_t operator()(const Identity& k) const {
    size_t words[sizeof k.method / sizeof(size_t)];
    std::memcpy(words, k.method, sizeof words);
    size_t h = std::hash<const void*>()(k.owner) ^ std::hash<uint64_t>()(k.id);
    h = h * 31 + reinterpret_cast<uintptr_t>(k.invoke);
    for (size_t w : words) h = h * 1000003 ^ w;
    return h;
  }
};

}  // namespace listener_identity

using listener_identity::Identity;
using listener_identity::IdentityHash;

namespace {

// A listener removed from a list that no dispatch holds: its place stays, so the order of the others
// and the positions of the index hold, until the list is compacted.
bool isBlank(const Listener& l) { return !l.invoke && !l.function; }

// The order of a list: higher priority first, then registration order.
bool before(const Listener& l, int32_t priority, uint64_t order) {
  return l.priority > priority || (l.priority == priority && l.order < order);
}

// Below this length a list is searched from end to end.
constexpr size_t kIndexedFrom = 16;

// The listeners of the display list's own events on all dispatchers, by type.
constexpr std::array<std::string_view, 4> kCountedTypes{Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE,
                                                        Event::REMOVED_FROM_STAGE};
std::array<std::atomic<int64_t>, kCountedTypes.size()> listenersOfCountedTypes{};

std::atomic<int64_t>* listenerCount(std::string_view type) {
  for (size_t i = 0; i < kCountedTypes.size(); ++i) {
    if (kCountedTypes[i] == type) return &listenersOfCountedTypes[i];
  }
  return nullptr;
}

void countListeners(std::string_view type, int64_t change) {
  if (auto* count = listenerCount(type)) count->fetch_add(change, std::memory_order_relaxed);
}

}  // namespace

bool EventDispatcher::listenedForAnywhere(std::string_view type) {
  const auto* count = listenerCount(type);
  return !count || count->load(std::memory_order_relaxed) > 0;
}

// The priority and registration order of each listener of a long list, which find it by binary search.
struct EventDispatcher::Index {
  struct Place {
    int32_t priority;
    uint64_t order;
  };
  std::unordered_map<Identity, Place, IdentityHash> places;
};

EventDispatcher::Slot::Slot(std::string type_, bool capture_) : type(std::move(type_)), capture(capture_) {}
EventDispatcher::Slot::Slot(Slot&&) noexcept = default;
EventDispatcher::Slot& EventDispatcher::Slot::operator=(Slot&&) noexcept = default;
EventDispatcher::Slot::~Slot() = default;

EventDispatcher::~EventDispatcher() {
  for (const Slot& s : slots_) {
    if (s.list) countListeners(s.type, -static_cast<int64_t>(s.list->size() - s.blanks));
  }
}

EventDispatcher::Slot* EventDispatcher::slot(std::string_view type, bool capture) {
  for (Slot& s : slots_) {
    if (s.capture == capture && s.type == type) return &s;
  }
  return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::slot(std::string_view type, bool capture) const {
  return const_cast<EventDispatcher*>(this)->slot(type, capture);
}

namespace {

// The listener of the slot's list with the identity, or the list's end.
template <class Places>
ListenerList::iterator find(ListenerList& list, const Places* places, const Identity& identity) {
  if (places) {
    auto place = places->find(identity);
    if (place == places->end()) return list.end();
    const auto [priority, order] = place->second;
    auto it =
        std::partition_point(list.begin(), list.end(), [&](const Listener& l) { return before(l, priority, order); });
    return it != list.end() && it->order == order ? it : list.end();
  }
  return std::find_if(list.begin(), list.end(), [&](const Listener& l) { return !isBlank(l) && identity.matches(l); });
}

// A copy of the list without its blanks (and without `except`).
std::shared_ptr<ListenerList> copyOf(const ListenerList& list, size_t live, const Listener* except = nullptr) {
  auto copy = std::make_shared<ListenerList>();
  copy->reserve(live + 1);
  for (const Listener& l : list) {
    if (&l != except && !isBlank(l)) copy->push_back(l);
  }
  return copy;
}

}  // namespace

std::shared_ptr<const ListenerList> EventDispatcher::listeners(std::string_view type, bool capture) const {
  Slot* s = const_cast<EventDispatcher*>(this)->slot(type, capture);
  if (!s) return nullptr;
  // Nobody holds a list with blanks (a held list is copied rather than changed), so it is compacted
  // in place before it is shared.
  if (s->blanks) {
    std::erase_if(*s->list, isBlank);
    s->blanks = 0;
  }
  return s->list;
}

void EventDispatcher::add(std::string_view type, bool capture, Listener listener) {
  Slot* s = slot(type, capture);
  if (!s) s = &slots_.emplace_back(std::string(type), capture);
  const Identity identity(listener);
  if (s->index) {
    // The index holds every listener of the list: a listener it takes is new.
    const Index::Place place{listener.priority, s->registrations};
    if (!s->index->places.try_emplace(identity, place).second) return;  // the same listener twice does nothing
  } else if (s->list && listener.owner && find(*s->list, decltype(&s->index->places){}, identity) != s->list->end()) {
    return;
  }
  listener.order = s->registrations++;
  // Copy on write: a dispatch under way keeps the list it started with.
  if (!s->list) {
    s->list = std::make_shared<ListenerList>();
  } else if (s->list.use_count() > 1) {
    s->list = copyOf(*s->list, s->list->size() - s->blanks);
    s->blanks = 0;
  }
  ListenerList& list = *s->list;
  auto at = std::partition_point(list.begin(), list.end(),
                                 [&](const Listener& l) { return l.priority >= listener.priority; });
  list.insert(at, std::move(listener));
  countListeners(type, 1);
  if (!s->index && list.size() - s->blanks >= kIndexedFrom) {
    s->index = std::make_unique<Index>();
    for (const Listener& l : list) {
      if (!isBlank(l)) s->index->places.emplace(Identity(l), Index::Place{l.priority, l.order});
    }
  }

  if (!capture) {
    if (uint8_t bit = Broadcaster::bitOf(type); bit && !(broadcasts_ & bit)) {
      if (Runtime* rt = Runtime::currentOrNull()) rt->broadcaster().enlist(bit, *this, *s);
    } else if (bit) {
      broadcastListenersChanged(type, *s);
    }
  }
}

void EventDispatcher::broadcastListenersChanged(std::string_view type, const Slot& slot) {
  const uint8_t bit = slot.capture ? 0 : Broadcaster::bitOf(type);
  if (!(broadcasts_ & bit)) return;
  Broadcaster::listenersChanged(bit, *this, slot);
}

void EventDispatcher::remove(std::string_view type, bool capture, const Listener& listener) {
  Slot* s = slot(type, capture);
  if (!s || !s->list) return;
  const Identity identity(listener);
  auto it = find(*s->list, s->index ? &s->index->places : nullptr, identity);
  if (it == s->list->end()) return;
  if (s->index) s->index->places.erase(identity);
  countListeners(type, -1);
  broadcastListenersChanged(type, *s);
  const size_t live = s->list->size() - s->blanks - 1;
  if (live == 0) {
    s->list = nullptr;
    s->blanks = 0;
    s->index = nullptr;
    return;
  }
  if (s->list.use_count() > 1) {
    // A dispatch holds the list: it still calls the listener.
    s->list = copyOf(*s->list, live, &*it);
    s->blanks = 0;
  } else if (it + 1 == s->list->end()) {
    s->list->pop_back();
  } else {
    Listener blank;
    blank.priority = it->priority;
    blank.order = it->order;
    *it = std::move(blank);
    if (++s->blanks > live) {
      std::erase_if(*s->list, isBlank);
      s->blanks = 0;
    }
  }
}

ListenerId EventDispatcher::addEventListener(std::string_view type, std::function<void(Event&)> fn, bool useCapture,
                                             int32_t priority) {
  Listener l;
  l.function = std::make_shared<const std::function<void(Event&)>>(std::move(fn));
  l.id = nextFunctionListenerId();
  l.priority = priority;
  const ListenerId id = l.id;
  add(type, useCapture, std::move(l));
  return id;
}

void EventDispatcher::removeEventListener(std::string_view type, ListenerId id, bool useCapture) {
  Listener l;
  l.id = id;
  remove(type, useCapture, l);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  for (const Slot& s : slots_) {
    if (s.type == type && s.list && !s.list->empty()) return true;
  }
  return false;
}

namespace {
// Whether the target or a node of its propagation path has a listener for the type.
bool heardOn(const EventDispatcher& target, const std::vector<std::shared_ptr<EventDispatcher>>& path,
             std::string_view type) {
  return target.hasEventListener(type) ||
         std::any_of(path.begin(), path.end(), [&](const auto& node) { return node->hasEventListener(type); });
}
}  // namespace

void EventDispatcher::propagationPath(std::vector<std::shared_ptr<EventDispatcher>>&) {}

bool EventDispatcher::invoke(const ListenerList& list, Event& event) {
  bool called = false;
  for (const Listener& l : list) {
    if (event.stoppedImmediately_) break;
    // From the first listener that receives it on, dispatching the event again dispatches a clone.
    event.dispatched_ = true;
    if (l.function) {
      called = true;
      callGuarded([&] { (*l.function)(event); });
      continue;
    }
    // The owner is reached without a new reference where one is held already: the list the caller
    // holds keeps a strong listener's owner, and the caller keeps this dispatcher alive (its own
    // listeners are the usual case).
    Object* owner = l.strongOwner.get();
    std::shared_ptr<Object> locked;
    if (!owner) {
      if (l.owner == this && !l.weakOwner.expired()) {
        owner = this;
      } else {
        locked = l.weakOwner.lock();
        owner = locked.get();
      }
    }
    if (!owner) continue;  // a weak listener whose owner is gone
    called = true;
    callGuarded([&] { l.invoke(l.method, *owner, event); });
  }
  return called;
}

bool EventDispatcher::dispatchEvent(std::shared_ptr<Event> event) {
  if (!event) throw errors::TypeError("Error #2007: Parameter event must be non-null.", 2007);
  auto self = std::static_pointer_cast<EventDispatcher>(shared_from_this());
  // The path is fixed now: it keeps every node alive until the dispatch returns.
  std::vector<std::shared_ptr<EventDispatcher>> path;
  propagationPath(path);
  const std::string type = event->type();
  bool called = false;
  // Nobody listens: the event is left as it was (the next dispatch delivers this same object).
  if (heardOn(*this, path, type)) dispatchAlong(self, path, type, event, called);
  if (!called && dynamic_cast<ErrorEvent*>(event.get()) && !dynamic_cast<UncaughtErrorEvent*>(event.get())) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->reportUncaught(Value(event));
  }
  return !event->isDefaultPrevented();
}

void EventDispatcher::dispatchAlong(const std::shared_ptr<EventDispatcher>& self,
                                    const std::vector<std::shared_ptr<EventDispatcher>>& path, const std::string& type,
                                    std::shared_ptr<Event>& event, bool& called) {
  if (event->dispatched_) event = event->clone();
  event->stopped_ = event->stoppedImmediately_ = false;
  event->target_ = self;

  auto visit = [&](const std::shared_ptr<EventDispatcher>& node, bool capture, EventPhase phase) {
    auto list = node->listeners(type, capture);
    if (!list) return;
    event->currentTarget_ = node.get();
    event->phase_ = phase;
    called |= node->invoke(*list, *event);
  };

  for (const auto& node : path) {
    if (event->stopped_) break;
    visit(node, true, EventPhase::Capturing);
  }
  if (!event->stopped_) visit(self, false, EventPhase::AtTarget);
  if (event->bubbles()) {
    for (auto it = path.rbegin(); it != path.rend() && !event->stopped_; ++it) visit(*it, false, EventPhase::Bubbling);
  }
  event->currentTarget_ = nullptr;
  event->phase_ = EventPhase::AtTarget;
}

// --- broadcasts -------------------------------------------------------------------------------

uint8_t Broadcaster::bitOf(std::string_view type) {
  if (type == Event::ENTER_FRAME) return 1;
  if (type == Event::FRAME_CONSTRUCTED) return 2;
  if (type == Event::EXIT_FRAME) return 4;
  return 0;
}

namespace {
// The place of a broadcast event's bit in the tables by event.
size_t broadcastIndex(uint8_t bit) { return bit == 1 ? 0 : bit == 2 ? 1 : 2; }
}  // namespace

Broadcaster::List& Broadcaster::listOf(uint8_t bit) { return lists_[broadcastIndex(bit)]; }

void Broadcaster::enlist(uint8_t bit, EventDispatcher& object, EventDispatcher::Slot& slot) {
  auto weak = object.weak_from_this();
  if (weak.expired()) return;  // not owned by the runtime: it cannot be reached later
  object.broadcasts_ |= bit;
  List& list = listOf(bit);
  slot.broadcastMember = static_cast<uint32_t>(list.objects.size());
  list.objects.push_back({.address = &object,
                          .object = std::static_pointer_cast<EventDispatcher>(weak.lock()),
                          .bytes = static_cast<uint32_t>(object.objectBytes())});
}

bool Broadcaster::forget(uint8_t bit, const EventDispatcher& object, const EventDispatcher::Slot& slot) {
  List& list = listOf(bit);
  if (slot.broadcastMember >= list.objects.size()) return false;
  Member& member = list.objects[slot.broadcastMember];
  // The place may hold an object that is gone and had the same address.
  if (member.address != &object || member.object.expired()) return false;
  member.invoke = nullptr;
  return true;
}

void Broadcaster::listenersChanged(uint8_t bit, const EventDispatcher& object, const EventDispatcher::Slot& slot) {
  // An object on its way out is never called again.
  if (object.weak_from_this().expired()) return;
  // Usually the current run lists it; otherwise the run it was made in, if that run is still alive.
  Runtime* current = Runtime::currentOrNull();
  if (current && current->broadcaster().forget(bit, object, slot)) return;
  for (Runtime* run : Runtime::liveRuns()) {
    if (run != current && run->broadcaster().forget(bit, object, slot)) return;
  }
}

void Broadcaster::keep(Member& member, const ListenerList& listeners) {
  if (listeners.size() != 1) return;
  const Listener& l = listeners.front();
  if (!l.invoke || l.function || l.strongOwner || l.owner != static_cast<Object*>(member.address)) return;
  member.invoke = l.invoke;
  std::memcpy(member.method, l.method, sizeof member.method);
}

void Broadcaster::prefetch(const Member& member, std::string_view type, int stage) {
  const EventDispatcher* object = member.address;
  if (stage == 0) {
    __builtin_prefetch(reinterpret_cast<const char*>(object) - 2 * sizeof(void*));  // its control block
    __builtin_prefetch(&object->slots_);
    return;
  }
  if (member.invoke) {
    // Its listener is a method of its own class, whose fields come last in the object.
    if (stage == 1 && member.bytes) __builtin_prefetch(reinterpret_cast<const char*>(object) + member.bytes - 1, 1);
    return;
  }
  if (member.object.expired()) return;  // its memory may be gone
  if (stage == 1) {
    __builtin_prefetch(object->slots_.data());
    return;
  }
  for (const EventDispatcher::Slot& slot : object->slots_) {
    if (slot.capture || !slot.list || slot.type != type) continue;
    if (stage == 2) {
      __builtin_prefetch(slot.list.get());
    } else if (!slot.list->empty()) {
      __builtin_prefetch(slot.list->data());
      __builtin_prefetch(reinterpret_cast<const char*>(slot.list->data()) + 64);
    }
    return;
  }
}

void Broadcaster::broadcast(std::string_view type) {
  const uint8_t bit = bitOf(type);
  List& list = listOf(bit);
  // Objects that start listening during the broadcast wait for the next one.
  const size_t count = list.objects.size();
  ++list.depth;
  std::shared_ptr<Event> event;
  bool stale = false;           // an object died or stopped listening
  constexpr size_t kAhead = 4;  // members between two steps of the prefetch
  for (size_t i = 0; i < count; ++i) {
    for (int stage = 0; stage < 4; ++stage) {
      if (const size_t ahead = i + (4 - stage) * kAhead; ahead < count) {
        prefetch(list.objects[ahead], type, stage);
      }
    }
    // A listener may list new objects: the member is read again after each call.
    Member& member = list.objects[i];
    auto object = member.object.lock();
    std::shared_ptr<const ListenerList> listeners;
    Listener::Invoke invoke = nullptr;
    unsigned char method[sizeof Member::method];
    if (object && member.invoke) {
      invoke = member.invoke;
      std::memcpy(method, member.method, sizeof method);
    } else if (object && (listeners = object->listeners(type, false))) {
      keep(member, *listeners);
    } else {
      stale = true;
      continue;
    }
    if (!event || event->stoppedImmediately_ || event->stopped_) {
      event = create<Event>(std::string(type));
      event->dispatched_ = true;  // a listener that dispatches it again dispatches a clone
    }
    // The event's target keeps the object alive while its listeners run.
    EventDispatcher& node = *object;
    event->currentTarget_ = object.get();
    event->target_ = std::move(object);
    event->phase_ = EventPhase::AtTarget;
    if (invoke) {
      callGuarded([&] { invoke(method, node, *event); });  // what invoke() does for the one listener
    } else {
      node.invoke(*listeners, *event);
    }
  }
  if (--list.depth == 0 && stale) {
    // Forget the objects that died or stopped listening; the others learn their new places.
    size_t survivors = 0;
    for (Member& member : list.objects) {
      auto object = member.object.lock();
      if (!object) continue;
      EventDispatcher::Slot* slot = object->slot(type, false);
      if (!slot || !slot->list) {
        object->broadcasts_ &= static_cast<uint8_t>(~bit);
        continue;
      }
      slot->broadcastMember = static_cast<uint32_t>(survivors);
      if (&list.objects[survivors] != &member) list.objects[survivors] = std::move(member);
      ++survivors;
    }
    list.objects.erase(list.objects.begin() + static_cast<std::ptrdiff_t>(survivors), list.objects.end());
  }
}

}  // namespace flash::events
