#include "flash/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "flash/errors/Error.h"

namespace flash::display {

DisplayObjectContainer::~DisplayObjectContainer() {
  // The children only this container keeps go with it. Each hands its own children over first, so a
  // chain thousands deep goes in this loop rather than one destructor inside another.
  std::vector<std::shared_ptr<DisplayObject>> going = std::move(children_);
  for (auto& child : going) child->parent_ = nullptr;
  while (!going.empty()) {
    std::shared_ptr<DisplayObject> child = std::move(going.back());
    going.pop_back();
    auto* container = child.use_count() == 1 ? dynamic_cast<DisplayObjectContainer*>(child.get()) : nullptr;
    if (!container) continue;
    for (auto& grandchild : container->children_) {
      grandchild->parent_ = nullptr;
      going.push_back(std::move(grandchild));
    }
    container->children_.clear();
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
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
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
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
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
  auto it = std::find(children_.begin(), children_.end(), child.shared());
  if (it == children_.end()) throw errors::childNotFound();
  return static_cast<int32_t>(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(const Ref<DisplayObject>& child, int32_t index) {
  const int32_t from = getChildIndex(child);
  if (index < 0 || index >= numChildren()) throw errors::indexOutOfBounds();
  std::shared_ptr<DisplayObject> keep = child.shared();
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(const Ref<DisplayObject>& a, const Ref<DisplayObject>& b) {
  const int32_t i = getChildIndex(a);
  const int32_t j = getChildIndex(b);
  std::swap(children_[static_cast<size_t>(i)], children_[static_cast<size_t>(j)]);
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
    const geom::Point p = child->matrix().inverted().transformPoint({lx, ly});
    if (child->shapesContain(p.x, p.y)) return true;
  }
  return false;
}

}  // namespace flash::display
