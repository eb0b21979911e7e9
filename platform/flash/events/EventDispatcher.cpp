#include "flash/events/EventDispatcher.h"

#include <algorithm>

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

EventDispatcher::~EventDispatcher() = default;

EventDispatcher::Slot* EventDispatcher::slot(std::string_view type, bool capture) {
  for (Slot& s : slots_) {
    if (s.capture == capture && s.type == type) return &s;
  }
  return nullptr;
}

const EventDispatcher::Slot* EventDispatcher::slot(std::string_view type, bool capture) const {
  return const_cast<EventDispatcher*>(this)->slot(type, capture);
}

std::shared_ptr<const ListenerList> EventDispatcher::listeners(std::string_view type, bool capture) const {
  const Slot* s = slot(type, capture);
  return s ? s->list : nullptr;
}

void EventDispatcher::add(std::string_view type, bool capture, Listener listener) {
  Slot* s = slot(type, capture);
  if (!s) s = &slots_.emplace_back(Slot{std::string(type), capture, nullptr});
  if (s->list && listener.owner) {
    for (const Listener& x : *s->list) {
      if (x.owner == listener.owner && x.invoke == listener.invoke &&
          std::memcmp(x.method, listener.method, sizeof x.method) == 0) {
        return;  // the same listener twice does nothing
      }
    }
  }
  // Copy on write: a dispatch under way keeps the list it started with.
  auto next = s->list ? std::make_shared<ListenerList>(*s->list) : std::make_shared<ListenerList>();
  auto at = std::find_if(next->begin(), next->end(), [&](const Listener& x) { return x.priority < listener.priority; });
  next->insert(at, std::move(listener));
  s->list = std::move(next);

  if (!capture) {
    if (uint8_t bit = Broadcaster::bitOf(type); bit && !(broadcasts_ & bit)) {
      if (Runtime* rt = Runtime::currentOrNull()) rt->broadcaster().enlist(bit, *this);
    }
  }
}

void EventDispatcher::remove(std::string_view type, bool capture, const std::function<bool(const Listener&)>& matches) {
  Slot* s = slot(type, capture);
  if (!s || !s->list) return;
  auto it = std::find_if(s->list->begin(), s->list->end(), matches);
  if (it == s->list->end()) return;
  auto next = std::make_shared<ListenerList>();
  next->reserve(s->list->size() - 1);
  for (auto x = s->list->begin(); x != s->list->end(); ++x) {
    if (x != it) next->push_back(*x);
  }
  s->list = next->empty() ? nullptr : std::move(next);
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
  remove(type, useCapture, [id](const Listener& x) { return x.function && x.id == id; });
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

bool EventDispatcher::willTrigger(std::string_view type) const {
  std::vector<std::shared_ptr<EventDispatcher>> path;
  const_cast<EventDispatcher*>(this)->propagationPath(path);
  return heardOn(*this, path, type);
}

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
    std::shared_ptr<Object> owner = l.strongOwner ? l.strongOwner : l.weakOwner.lock();
    if (!owner) continue;  // a weak listener whose owner is gone
    called = true;
    callGuarded([&] { l.invoke(l, *owner, event); });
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
    event->currentTarget_ = node;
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

Broadcaster::List& Broadcaster::listOf(uint8_t bit) { return lists_[bit == 1 ? 0 : bit == 2 ? 1 : 2]; }

void Broadcaster::enlist(uint8_t bit, EventDispatcher& object) {
  auto weak = object.weak_from_this();
  if (weak.expired()) return;  // not owned by the runtime: it cannot be reached later
  object.broadcasts_ |= bit;
  listOf(bit).objects.push_back(std::static_pointer_cast<EventDispatcher>(weak.lock()));
}

void Broadcaster::broadcast(std::string_view type) {
  const uint8_t bit = bitOf(type);
  List& list = listOf(bit);
  // Objects that start listening during the broadcast wait for the next one.
  const size_t count = list.objects.size();
  ++list.depth;
  std::shared_ptr<Event> event;
  bool stale = false;  // an object died or stopped listening
  for (size_t i = 0; i < count; ++i) {
    auto object = list.objects[i].lock();
    auto listeners = object ? object->listeners(type, false) : nullptr;
    if (!listeners) {
      stale = true;
      continue;
    }
    if (!event || event->stoppedImmediately_ || event->stopped_) {
      event = create<Event>(std::string(type));
      event->dispatched_ = true;  // a listener that dispatches it again dispatches a clone
    }
    event->target_ = object;
    event->currentTarget_ = object;
    event->phase_ = EventPhase::AtTarget;
    object->invoke(*listeners, *event);
  }
  if (--list.depth == 0 && stale) {
    // Forget the objects that died or stopped listening.
    std::erase_if(list.objects, [&](const std::weak_ptr<EventDispatcher>& w) {
      auto object = w.lock();
      if (!object) return true;
      if (object->listeners(type, false)) return false;
      object->broadcasts_ &= static_cast<uint8_t>(~bit);
      return true;
    });
  }
}

}  // namespace flash::events
