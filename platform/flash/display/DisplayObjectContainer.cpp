#include "flash/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flash/errors/Error.h"

namespace flash::display {

// --- ChildList ----------------------------------------------------------------------------------

namespace {
// A slot as a child keeps it: one too far for its bits reads as another slot, whose child is not this one.
uint32_t slotBits(size_t slot) { return static_cast<uint32_t>(slot & 0xffffff); }
}  // namespace

size_t ChildList::indexOf(const DisplayObject* child) const {
  const size_t slot = child->childSlot_;
  if (slot >= first_ && slot < end_ && slots_[slot].get() == child) return slot - first_;
  const auto it = std::find_if(begin(), end(), [child](const value_type& c) { return c.get() == child; });
  return static_cast<size_t>(it - begin());
}

void ChildList::renumber(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) slots_[i]->childSlot_ = slotBits(i);
}

void ChildList::regrow(size_t before, size_t after) {
  const size_t count = size();
  auto grown = std::make_unique<value_type[]>(before + count + after);
  std::move(slots_.get() + first_, slots_.get() + end_, grown.get() + before);
  slots_ = std::move(grown);
  first_ = static_cast<uint32_t>(before);
  end_ = static_cast<uint32_t>(before + count);
  capacity_ = static_cast<uint32_t>(before + count + after);
  renumber(first_, end_);
}

void ChildList::insert(size_t index, value_type child) {
  const size_t count = size();
  index = std::min(index, count);
  if (index >= count / 2 || count < 2) {
    // In the back half: the ones after it move up a slot, into room made after the last when there is none
    // (as much as there are children, so that making it is paid for by the children put in).
    if (end_ == capacity_) regrow(first_, std::max<size_t>(count, 1));
    const size_t at = first_ + index;
    std::move_backward(slots_.get() + at, slots_.get() + end_, slots_.get() + end_ + 1);
    ++end_;
    slots_[at] = std::move(child);
    renumber(at, end_);
    return;
  }
  // In the front half: the ones before it move down a slot, into room made before the first the same way.
  if (first_ == 0) regrow(count, capacity_ - end_);
  --first_;
  for (size_t i = first_; i < first_ + index; ++i) {
    slots_[i] = std::move(slots_[i + 1]);
    slots_[i]->childSlot_ = slotBits(i);
  }
  slots_[first_ + index] = std::move(child);
  slots_[first_ + index]->childSlot_ = slotBits(first_ + index);
}

ChildList::value_type ChildList::erase(size_t index) {
  const size_t at = first_ + index;
  value_type gone = std::move(slots_[at]);
  if (index < size() / 2) {
    // In the front half: the ones before it move up a slot, and the room before the first grows.
    for (size_t i = at; i > first_; --i) {
      slots_[i] = std::move(slots_[i - 1]);
      slots_[i]->childSlot_ = slotBits(i);
    }
    ++first_;
  } else {
    std::move(slots_.get() + at + 1, slots_.get() + end_, slots_.get() + at);
    --end_;
    renumber(at, end_);
  }
  const size_t count = size();
  if (count == 0) {
    slots_.reset();
    first_ = end_ = capacity_ = 0;
  } else if (capacity_ > 64 && capacity_ > 4 * count) {
    // Room the children left behind: given back, but for as much as there are children at either end.
    regrow(std::min<size_t>(first_, count), std::min<size_t>(capacity_ - end_, count));
  }
  return gone;
}

void ChildList::swap(size_t i, size_t j) {
  std::swap(slots_[first_ + i], slots_[first_ + j]);
  slots_[first_ + i]->childSlot_ = slotBits(first_ + i);
  slots_[first_ + j]->childSlot_ = slotBits(first_ + j);
}

std::vector<ChildList::value_type> ChildList::takeAll() {
  std::vector<value_type> all(std::make_move_iterator(slots_.get() + first_), std::make_move_iterator(slots_.get() + end_));
  slots_.reset();
  first_ = end_ = capacity_ = 0;
  return all;
}

// --- DisplayObjectContainer ---------------------------------------------------------------------

DisplayObjectContainer::~DisplayObjectContainer() {
  // The children only this container keeps go with it. Each hands its own children over first, so a
  // chain thousands deep goes in this loop rather than one destructor inside another.
  std::vector<std::shared_ptr<DisplayObject>> going = children_.takeAll();
  for (auto& child : going) child->parent_ = nullptr;
  while (!going.empty()) {
    std::shared_ptr<DisplayObject> child = std::move(going.back());
    going.pop_back();
    auto* container = child.use_count() == 1 ? dynamic_cast<DisplayObjectContainer*>(child.get()) : nullptr;
    if (!container) continue;
    for (auto& grandchild : container->children_.takeAll()) {
      grandchild->parent_ = nullptr;
      going.push_back(std::move(grandchild));
    }
  }
}

// One walk down the tree in order (each object, then its children as they are once it has heard the
// event), with an explicit stack: a chain may be thousands deep. A descendant's ancestors are its
// parent's plus the parent, so the walk keeps one path and grows it as it descends, together with
// whether anyone on it listens for the type; an object nobody on its path listens for is skipped.
// Only a listener can change the list or who listens, so once one has been called, the next object's
// path is built afresh from where it is now.
void dispatchToTree(const std::shared_ptr<DisplayObject>& object, const char* type) {
  constexpr uint64_t kAfresh = UINT64_MAX;
  struct Pending {
    std::shared_ptr<DisplayObject> object;
    size_t depth;    // its ancestors were path[0, depth) when it was queued
    uint64_t calls;  // `calls` when it was queued (kAfresh: its parent's path was out of date)
  };
  const std::string eventType = type;
  // The ancestors of the object being visited, root first, and whether anyone among path[0, i] listens.
  std::vector<std::shared_ptr<events::EventDispatcher>> path;
  std::vector<bool> heard;
  uint64_t calls = 0;  // dispatches that called a listener so far
  auto heardAbove = [&] { return !heard.empty() && heard.back(); };

  std::vector<Pending> pending{{object, 0, kAfresh}};
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    DisplayObject& node = *next.object;
    if (next.calls == calls) {
      path.resize(next.depth);
      heard.resize(next.depth);
    } else {
      path.clear();
      heard.clear();
      node.propagationPath(path);
      for (const auto& ancestor : path) heard.push_back(heardAbove() || ancestor->hasEventListener(eventType));
    }
    const uint64_t pathCalls = calls;
    if (heardAbove() || node.hasEventListener(eventType)) {
      std::shared_ptr<events::Event> event = create<events::Event>(eventType);
      bool called = false;
      node.dispatchAlong(next.object, path, eventType, event, called);
      if (called) ++calls;
    }
    auto* container = dynamic_cast<DisplayObjectContainer*>(&node);
    if (!container || container->children().empty()) continue;
    uint64_t tag = kAfresh;
    if (pathCalls == calls) {
      heard.push_back(heardAbove() || node.hasEventListener(eventType));
      path.push_back(next.object);
      tag = calls;
    }
    const auto& children = container->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, path.size(), tag});
  }
}

void DisplayObjectContainer::insertChild(const std::shared_ptr<DisplayObject>& child, size_t index) {
  children_.insert(index, child);
  child->parent_ = this;
  child->arrivedInPressBounds();
}

void DisplayObjectContainer::dispatchAdded(const std::shared_ptr<DisplayObject>& child) {
  // Nobody listening anywhere, the events are not made at all.
  if (listenedForAnywhere(events::Event::ADDED)) {
    child->dispatchEvent(create<events::Event>(events::Event::ADDED, true));
  }
  // A listener may have moved it elsewhere already.
  if (child->parent_ == this && listenedForAnywhere(events::Event::ADDED_TO_STAGE) && onStage()) {
    dispatchToTree(child, events::Event::ADDED_TO_STAGE);
  }
}

void DisplayObjectContainer::placeAndConstruct(const std::shared_ptr<DisplayObject>& child, size_t index) {
  child->placedByTimeline_ = true;
  insertChild(child, index);
  // Put in on the stage, the child is on it while its body runs, and so is everything that goes into it
  // meanwhile: each of those heard "addedToStage" as it went in, so only the child itself is left to hear
  // it. Put in off the stage, it hears it with the whole tree when that arrives (perhaps during its body).
  const bool arrivedOnStage = onStage();
  child->construct();
  if (child->parent_ != this) return;
  if (listenedForAnywhere(events::Event::ADDED)) {
    child->dispatchEvent(create<events::Event>(events::Event::ADDED, true));
  }
  // A listener may have moved it elsewhere already, or taken this container off the stage.
  if (arrivedOnStage && child->parent_ == this && listenedForAnywhere(events::Event::ADDED_TO_STAGE) && onStage()) {
    child->dispatchEvent(create<events::Event>(events::Event::ADDED_TO_STAGE));
  }
}

void DisplayObjectContainer::detach(const std::shared_ptr<DisplayObject>& child) {
  const size_t index = children_.indexOf(child.get());
  if (index == children_.size()) return;
  children_.erase(index);
  child->parent_ = nullptr;  // the kept bounds may stay larger than what is left
  childLeft(*child);
}

Ref<DisplayObject> DisplayObjectContainer::addChild(const Ref<DisplayObject>& child) {
  if (child && child->parent_ == this) {
    setChildIndex(child, numChildren() - 1);
    return child;
  }
  return addChildAt(child, numChildren());
}

Ref<DisplayObject> DisplayObjectContainer::addChildAt(const Ref<DisplayObject>& child, int32_t index) {
  if (!child) throw errors::nullChild();
  if (child.get() == this) throw errors::addSelfAsChild();
  for (const DisplayObject* p = parent_; p; p = p->parent_) {
    if (p == child.get()) throw errors::addAncestorAsChild();
  }
  if (index < 0 || index > numChildren()) throw errors::indexOutOfBounds();
  std::shared_ptr<DisplayObject> keep = child.shared();
  if (child->parent_ == this) {
    setChildIndex(child, std::min(index, numChildren() - 1));
    return child;
  }
  if (auto* old = child->parent_) old->removeChild(child);
  insertChild(keep, static_cast<size_t>(index));
  dispatchAdded(keep);
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(const Ref<DisplayObject>& child) {
  if (!child) throw errors::nullChild();
  if (child->parent_ != this) throw errors::childNotFound();
  std::shared_ptr<DisplayObject> keep = child.shared();
  if (listenedForAnywhere(events::Event::REMOVED)) {
    keep->dispatchEvent(create<events::Event>(events::Event::REMOVED, true));
  }
  if (keep->parent_ == this && listenedForAnywhere(events::Event::REMOVED_FROM_STAGE) && stage()) {
    dispatchToTree(keep, events::Event::REMOVED_FROM_STAGE);
  }
  if (keep->parent_ == this) detach(keep);
  return child;
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
  if (index < 0 || index >= numChildren()) throw errors::indexOutOfBounds();
  return removeChild(children_[static_cast<size_t>(index)]);
}

Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
  if (index < 0 || index >= numChildren()) throw errors::indexOutOfBounds();
  return children_[static_cast<size_t>(index)];
}

Ref<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

int32_t DisplayObjectContainer::getChildIndex(const Ref<DisplayObject>& child) const {
  if (!child) throw errors::nullChild();
  const size_t index = child->parent_ == this ? children_.indexOf(child.get()) : children_.size();
  if (index == children_.size()) throw errors::childNotFound();
  return static_cast<int32_t>(index);
}

void DisplayObjectContainer::setChildIndex(const Ref<DisplayObject>& child, int32_t index) {
  const int32_t from = getChildIndex(child);
  if (index < 0 || index >= numChildren()) throw errors::indexOutOfBounds();
  if (index == from) return;
  children_.insert(static_cast<size_t>(index), children_.erase(static_cast<size_t>(from)));
}

void DisplayObjectContainer::swapChildren(const Ref<DisplayObject>& a, const Ref<DisplayObject>& b) {
  const int32_t i = getChildIndex(a);
  const int32_t j = getChildIndex(b);
  children_.swap(static_cast<size_t>(i), static_cast<size_t>(j));
}

bool DisplayObjectContainer::contains(const Ref<DisplayObject>& object) const {
  for (const DisplayObject* o = object.get(); o; o = o->parent_) {
    if (o == this) return true;
  }
  return false;
}

void DisplayObjectContainer::addBounds(const geom::Matrix& m, movie::Box& box) const {
  addOwnBounds(m, box);
  for (const auto& child : children_) {
    geom::Matrix cm = child->matrix();
    cm.concat(m);
    child->addBounds(cm, box);
  }
}

bool DisplayObjectContainer::shapesContain(double lx, double ly) const {
  if (ownShapesContain(lx, ly)) return true;
  for (const auto& child : children_) {
    if (child->masked()) continue;  // a mask is not drawn where it lies
    const geom::Point p = child->matrix().inverted().transformPoint({lx, ly});
    if (child->maskObject() && !child->maskCovers(child->localToGlobal(p))) continue;
    if (child->shapesContain(p.x, p.y)) return true;
  }
  return false;
}

}  // namespace flash::display
