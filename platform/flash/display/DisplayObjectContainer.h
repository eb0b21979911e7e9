#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "flash/display/DisplayObject.h"

namespace flash::display {

class DisplayObjectContainer : public InteractiveObject {
  FLASH_CLASS("flash.display.DisplayObjectContainer")

 public:
  ~DisplayObjectContainer() override;

  // Adds on top (or at the index); a child of another parent moves here. Dispatches "added" at the
  // child (bubbling), then "addedToStage" to the child and each descendant when this is on the stage.
  // Re-adding a child of this container moves it and dispatches nothing.
  Ref<DisplayObject> addChild(const Ref<DisplayObject>& child);
  Ref<DisplayObject> addChildAt(const Ref<DisplayObject>& child, int32_t index);
  // Dispatches "removed" (bubbling), then "removedFromStage", then removes.
  Ref<DisplayObject> removeChild(const Ref<DisplayObject>& child);
  Ref<DisplayObject> removeChildAt(int32_t index);
  Ref<DisplayObject> getChildAt(int32_t index) const;
  Ref<DisplayObject> getChildByName(std::string_view name) const;
  int32_t getChildIndex(const Ref<DisplayObject>& child) const;
  void setChildIndex(const Ref<DisplayObject>& child, int32_t index);
  void swapChildren(const Ref<DisplayObject>& a, const Ref<DisplayObject>& b);
  // Whether the object is this container or one of its descendants.
  bool contains(const Ref<DisplayObject>& object) const;
  int32_t numChildren() const { return static_cast<int32_t>(children_.size()); }
  const ChildList& children() const { return children_; }

  // Puts a child in place the way the timeline does (and the player the document): `child` is made
  // but not yet constructed. It goes in at `index` (clamped) first, so its construction body sees its
  // parent and the stage; then its construct() chain runs, in which its own art children are placed
  // the same way, each one's "added" bubbling through it as it goes in; then it gets "added"
  // (bubbling) and, on the stage, "addedToStage". On the stage all along, every object hears
  // "addedToStage" right after its own "added", before the next sibling is built, so the descendants
  // have heard it before the child does; put in off the stage, the child and its descendants hear it
  // together when the tree arrives there. A body that throws leaves it in place without those
  // events; the error goes on to the caller.
  void placeAndConstruct(const std::shared_ptr<DisplayObject>& child, size_t index);

  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }

 protected:
  void addBounds(const geom::Matrix& m, movie::Box& box) const override;
  bool shapesContain(double lx, double ly) const override;
  const ChildList* childList() const override { return &children_; }
  // The timeline's hook: a child left this container (by code or by the timeline).
  virtual void childLeft(DisplayObject&) {}
  // Inserts without checks or events (the timeline's placement of a child it builds).
  void insertChild(const std::shared_ptr<DisplayObject>& child, size_t index);
  void dispatchAdded(const std::shared_ptr<DisplayObject>& child);

 private:
  void detach(const std::shared_ptr<DisplayObject>& child);

  bool mouseChildren_ = true;
  ChildList children_;
};

// Dispatches the event to the object and each of its descendants (addedToStage, removedFromStage).
void dispatchToTree(const std::shared_ptr<DisplayObject>& object, const char* type);

}  // namespace flash::display
