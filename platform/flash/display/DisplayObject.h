#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flash/Ref.h"
#include "flash/events/EventDispatcher.h"
#include "flash/geom/ColorTransform.h"
#include "flash/geom/Matrix.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"
#include "movie/Movie.h"

namespace flash::display {

class DisplayObject;
class DisplayObjectContainer;
class LoaderInfo;
class Sprite;
class Stage;

// The children of a container in order, bottom first. The slots keep room before the first child as well
// as after the last, so that a child goes in or out at either end without the others moving, and each
// child knows its slot, so that its index is found without a search. Reads like a vector of them.
class ChildList {
 public:
  using value_type = std::shared_ptr<DisplayObject>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  const_iterator begin() const { return slots_.get() + first_; }
  const_iterator end() const { return slots_.get() + end_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  size_t size() const { return end_ - first_; }
  bool empty() const { return end_ == first_; }
  const value_type& operator[](size_t i) const { return slots_[first_ + i]; }
  const value_type& front() const { return slots_[first_]; }
  const value_type& back() const { return slots_[end_ - 1]; }
  const value_type* data() const { return begin(); }

 private:
  friend class DisplayObjectContainer;
  // The child's index; size() when it is not in the list.
  size_t indexOf(const DisplayObject* child) const;
  // Puts the child in at the index (at most size()).
  void insert(size_t index, value_type child);
  // Takes out the child at the index.
  value_type erase(size_t index);
  void swap(size_t i, size_t j);
  // Takes every child out, in order.
  std::vector<value_type> takeAll();
  // Moves the children into new slots with `before` empty ones before them and `after` after them.
  void regrow(size_t before, size_t after);
  // Tells the children of slots [from, to) where they are.
  void renumber(size_t from, size_t to);

  std::unique_ptr<value_type[]> slots_;  // [0, first_) and [end_, capacity_) empty, the children between
  uint32_t first_ = 0, end_ = 0, capacity_ = 0;
};

// The runtime's `transform` of a display object: its matrices and colour transform.
class Transform {
 public:
  explicit Transform(DisplayObject& object) : object_(object) {}
  geom::Matrix matrix() const;
  void setMatrix(const geom::Matrix& m);
  geom::Matrix concatenatedMatrix() const;
  geom::ColorTransform colorTransform() const;
  void setColorTransform(const geom::ColorTransform& c);
  geom::ColorTransform concatenatedColorTransform() const;

 private:
  DisplayObject& object_;
};

class DisplayObject : public events::EventDispatcher {
  FLASH_CLASS("flash.display.DisplayObject")

 public:
  DisplayObject();
  ~DisplayObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  Ref<DisplayObjectContainer> parent() const;
  DisplayObjectContainer* parentRaw() const { return parent_; }
  // The stage when the object is on the display list, else null.
  Ref<Stage> stage() const;
  // The topmost ancestor (the object itself without a parent).
  Ref<DisplayObject> root() const;
  Ref<LoaderInfo> loaderInfo() const;

  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  bool visible() const { return visible_; }
  void setX(double v);
  void setY(double v);
  void setScaleX(double v);
  void setScaleY(double v);
  // Kept as set, wrapped once by ±360 into [−180, 180].
  void setRotation(double degrees);
  void setAlpha(double v);
  void setVisible(bool v) { visible_ = v; }

  // The content's bounds in the parent's space. Setting rescales from the content's own bounds (so it
  // works after a width of 0); a negative or NaN value is ignored.
  virtual double width() const;
  virtual double height() const;
  virtual void setWidth(double v);
  virtual void setHeight(double v);

  // The last pointer position in this object's coordinates.
  double mouseX() const;
  double mouseY() const;

  Transform transform() { return Transform(*this); }
  geom::Matrix matrix() const;
  // Sets x, y, scaleX, scaleY (negative for a mirroring matrix) and rotation from the matrix; a skew
  // is kept with them, so the matrix reads back as set.
  void setMatrix(const geom::Matrix& m);
  // From this object's space to the stage's (or its root's, off the display list).
  geom::Matrix concatenatedMatrix() const;
  const geom::ColorTransform* colorTransform() const { return rare_ ? rare_->color.get() : nullptr; }
  void setColorTransform(const geom::ColorTransform& c);

  geom::Point localToGlobal(const geom::Point& p) const;
  geom::Point globalToLocal(const geom::Point& p) const;
  // The bounds of the content and all descendants in the target's space (own space when null).
  geom::Rectangle getBounds(const DisplayObject* targetSpace) const;
  // Stage coordinates. Without the shape flag: the bounding box. With it: the drawn shapes of this
  // object and its descendants, visible or not, where their masks (and those of the object's ancestors)
  // let them show; never true off the stage.
  bool hitTestPoint(double x, double y, bool shapeFlag = false) const;

  bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }
  Ref<DisplayObject> mask() const { return rare_ ? Ref<DisplayObject>(rare_->mask) : nullptr; }
  // One mask masks one object: a mask that masked another object leaves it (shown whole again). Null
  // shows this object whole again.
  void setMask(Ref<DisplayObject> m);
  // The mask, and the object this one masks, as the renderer and press searches read them.
  const DisplayObject* maskObject() const { return rare_ ? rare_->mask.get() : nullptr; }
  const DisplayObject* masked() const { return rare_ ? rare_->maskOf : nullptr; }
  // Whether the mask's shapes (if there is a mask) cover the point, in stage coordinates (its root's off the
  // display list): where the object may show and be hit.
  bool maskCovers(const geom::Point& global) const;

  // The movie's symbol this object was built from, if any.
  const movie::Symbol* symbol() const { return symbol_; }
  // The shapes drawn for the object now (the current frame's, for a clip).
  virtual const std::vector<const movie::Shape*>& drawnShapes() const;
  // Whether the own drawn shapes (not the children's) contain the point, in own coordinates.
  virtual bool ownShapesContain(double lx, double ly) const;
  // Extends the box by the own content's bounds under the matrix.
  virtual void addOwnBounds(const geom::Matrix& m, movie::Box& box) const;
  // Extends the box by the rectangle's four corners under the matrix.
  static void addRect(const geom::Matrix& m, const movie::Box& rect, movie::Box& box);

  // Runtime properties by name (x, y, scaleX, scaleY, rotation, alpha, visible, width, height, name).
  Value getProperty(std::string_view name) const override;
  void setProperty(std::string_view name, const Value& value) override;

  uint64_t serial() const { return serial_; }

  // Whether a press at the point (in the parent's space) may fall on the object or a descendant: the
  // point lies in their bounds, kept loosely (never smaller than they are; larger once something under
  // the object has moved or gone). A press search skips the objects it is false for.
  bool pressMayHit(double x, double y) const;

  // Whether the timeline (or the player, for the document) put the object in place, rather than code.
  bool placedByTimeline() const { return placedByTimeline_; }
  // On the display list under the stage (the stage itself counts).
  bool onStage() const;

 protected:
  bool isOwnedBy(const Object& object) const override;
  void propagationPath(std::vector<std::shared_ptr<events::EventDispatcher>>& path) override;
  // The bounds of content and descendants under m.
  virtual void addBounds(const geom::Matrix& m, movie::Box& box) const;
  // Whether the drawn shapes of this object or its descendants contain the point (own coordinates).
  virtual bool shapesContain(double lx, double ly) const;
  void setSymbol(const movie::Symbol* s) {
    symbol_ = s;
    contentChanged();
  }
  // The own content changed in a way that may move its bounds (new shapes, a resized box).
  void contentChanged() { forgetPressBounds(); }
  // Extends the box by where the own content can be hit, under the matrix: the drawn bounds unless
  // the object is hit elsewhere (a button's hit area).
  virtual void addOwnHitBounds(const geom::Matrix& m, movie::Box& box) const { addOwnBounds(m, box); }
  // The children, for a container.
  virtual const ChildList* childList() const { return nullptr; }
  // Extends the box by the object's press bounds (in its parent's space) under the matrix.
  void addPressBounds(const geom::Matrix& m, movie::Box& box) const;

 private:
  friend class ChildList;
  friend class DisplayObjectContainer;
  friend class Transform;
  friend void dispatchToTree(const std::shared_ptr<DisplayObject>& object, const char* type);
  friend class Sprite;
  friend class MovieClip;

  // --- for the timeline: a sprite places its art's children with these, a clip its frames' ---------
  // Places the object as a keyframe says, unless code has moved it since.
  void applyPlacement(const movie::Placement& p);
  // The same along one child's track, where only the `changing` fields (bits of movie::PlacementField) differ
  // from the placement that put it there: the others are not written (nothing else writes them while the
  // timeline places the object). Alpha is always written: a colour transform may have changed it.
  void movePlacement(const movie::Placement& p, uint8_t changing);
  int timelineIndex() const { return timelineIndex_; }
  void setTimelineIndex(int i) { timelineIndex_ = i; }
  // Asks for the memory that placing the object reads and writes, ahead of a placement.
  void prefetchPlacement() const {
    __builtin_prefetch(&timelineIndex_ + 1, 1);  // the flags
    __builtin_prefetch(&alpha_, 1);
  }
  // Asks for the memory that reaching the object through its owners reads (weak_from_this,
  // shared_from_this): its first fields and the control block that a runtime object's allocation puts
  // just before them.
  void prefetchOwnership() const {
    __builtin_prefetch(reinterpret_cast<const char*>(this) - 2 * sizeof(void*), 1);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + 2 * sizeof(void*));
  }
  // Asks for what taking the object out of its parent and letting go of it reads.
  void prefetchForRemoval() const {
    prefetchOwnership();
    prefetchPlacement();
    __builtin_prefetch(&name_);
    __builtin_prefetch(&parent_, 1);
  }

  void touchTransform() {
    placedByCode_ = true;
    transformChanged();
  }
  void transformChanged() {
    matrixValid_ = false;
    refitPressBounds();
  }
  // Press bounds. An object whose bounds are out of date has no ancestor with bounds still kept (they
  // hold its bounds), so that a change under a kept object always reaches it.
  //
  // Forgets the bounds of this object and of each ancestor; the walk stops at the first one forgotten.
  void forgetPressBounds();
  // Works out the kept bounds of the object and of each descendant whose bounds are out of date,
  // children before parents, without recursion (a chain may be thousands deep).
  void updatePressBounds() const;
  // Works out the kept bounds from the own content and the children's kept bounds.
  void fitPressBounds() const;
  // The object moved or turned: its kept bounds follow it, and each ancestor's grow to hold them.
  // Moves never shrink an ancestor's bounds (a change of content or children does, by forgetting).
  void refitPressBounds();
  void shiftPressBounds(double dx, double dy);
  void growAncestorsPressBounds() const;
  // The object was put into its parent: the parent's kept bounds grow to hold it.
  void arrivedInPressBounds() const;

  // What few objects have: kept apart so that every object does not pay for it.
  struct Rare {
    std::unique_ptr<geom::ColorTransform> color;
    std::shared_ptr<DisplayObject> mask;
    DisplayObject* maskOf = nullptr;  // the object this one masks (which forgets it when it goes)
  };
  Rare& rare() {
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
  }

  // The small fields first: they fill the end of the dispatcher's own layout. Then what placing the
  // object reads and writes, side by side.
  int32_t timelineIndex_ = -1;  // the timeline slot of the parent clip that placed it, if any
  bool visible_ : 1 = true;
  bool cacheAsBitmap_ : 1 = false;
  bool placedByCode_ : 1 = false;
  mutable bool matrixValid_ : 1 = true;
  bool placedByTimeline_ : 1 = false;
  mutable bool pressBoundsValid_ : 1 = false;
  // Its slot in the parent's ChildList while it has a parent, in the bits left beside the flags (a slot
  // past them is found by a search).
  uint32_t childSlot_ : 24 = 0;
  // What a timeline's move usually writes first (see movePlacement).
  double x_ = 0, y_ = 0, rotation_ = 0, alpha_ = 1, scaleX_ = 1, scaleY_ = 1, skew_ = 0;
  mutable double a_ = 1, b_ = 0, c_ = 0, d_ = 1;  // the matrix but for its translation (x_, y_), while valid
  std::string name_;
  DisplayObjectContainer* parent_ = nullptr;
  const movie::Symbol* symbol_ = nullptr;
  // The press bounds in the parent's space (left, top, right, bottom), rounded outwards, while valid.
  mutable float pressBounds_[4] = {};
  std::unique_ptr<Rare> rare_;
  uint64_t serial_;
};

class InteractiveObject : public DisplayObject {
  FLASH_CLASS("flash.display.InteractiveObject")

 public:
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  bool doubleClickEnabled() const { return doubleClickEnabled_; }
  void setDoubleClickEnabled(bool v) { doubleClickEnabled_ = v; }

 private:
  bool mouseEnabled_ = true;
  bool doubleClickEnabled_ = false;
};

}  // namespace flash::display
