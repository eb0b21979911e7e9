/*
 * Builds a symbol's children as they stand on frame 1, links masks between them, and starts and
 * stops drags. Construction settles the symbol first, then places the children, then connects
 * masks, since a link needs both objects to exist. Drags live in the runtime's shared input state,
 * one slot for the mouse and a map keyed by touch point; starting one first clears the sprite from
 * both.
 */
#include "flash/display/Sprite.h"

#include <map>

#include "flash/Runtime.h"
#include "flash/display/Art.h"
#include "flash/display/Classes.h"

namespace flash::display {

void Sprite::construct() {
  DisplayObjectContainer::construct();
  if (!symbol()) setSymbol(symbolOfClass(className()));
  placeArtChildren();
}

void Sprite::placeArtChildren() {
  const movie::Symbol* s = symbol();
  if (!s) return;
  // Slots keep the symbol's child order, null for children not made, because masks refers to a
  // sibling by that index.
  std::vector<DisplayObject*> objects(s->children.size(), nullptr);
  for (size_t i = 0; i < s->children.size(); ++i) {
    const movie::TimelineChild& record = s->children[i];
    if (!record.onFrame(1) || !record.symbol) continue;
    Runtime::current().guard([&] {
      auto child = flash::display::makeInstance(*record.symbol);
      child->setName(record.name);
      child->applyPlacement(record.placementAt(1));
      placeAndConstruct(child, children().size());
      // A child that ended up under another parent, or none, leaves its slot null, and
      // maskArtSiblings passes over it.
      if (child->parentRaw() == this) objects[i] = child.get();
    });
  }
  maskArtSiblings(*s, objects, std::vector<bool>(objects.size(), true));
}

void Sprite::maskArtSiblings(const movie::Symbol& symbol, const std::vector<DisplayObject*>& objects,
                             const std::vector<bool>& placed) {
  for (size_t i = 0; i < symbol.children.size(); ++i) {
    // With masks = 2 on child 0, objects[0] becomes the mask of objects[2]; a negative value means
    // the child masks nothing.
    const int target = symbol.children[i].masks;
    if (target < 0) continue;
    DisplayObject* mask = objects[i];
    DisplayObject* masked = objects[size_t(target)];
    if (!mask || !masked || !(placed[i] || placed[size_t(target)])) continue;
    masked->setMask(std::static_pointer_cast<DisplayObject>(mask->shared_from_this()));
  }
}

const std::vector<const movie::Shape*>& Sprite::drawnShapes() const { return shapesOnFrame(symbol(), 1); }

namespace {

// A drag of the sprite from the stage point: keeping the sprite where it is relative to the point, or
// with its registration point on the point (lockCenter); within the bounds, when given.
Runtime::Drag dragFrom(Sprite& sprite, double x, double y, bool lockCenter, const geom::Rectangle* bounds) {
  Runtime::Drag drag;
  drag.sprite = sprite.self<Sprite>();
  if (bounds) {
    drag.bounded = true;
    drag.left = bounds->left();
    drag.top = bounds->top();
    drag.right = bounds->right();
    drag.bottom = bounds->bottom();
  }
  if (!lockCenter) {
    geom::Point p{x, y};
    // The sprite's x and y are in its parent's space, so the point is converted before
    // subtracting: a sprite at x 100 and a point at 130 there give offsetX -30.
    if (auto parent = sprite.parentRaw()) p = parent->globalToLocal(p);
    drag.offsetX = sprite.x() - p.x;
    drag.offsetY = sprite.y() - p.y;
  }
  return drag;
}

// Ends whatever drag the sprite has, by the mouse or by any touch point.
void endDragsOf(Runtime::Drag& mouseDrag, std::map<int32_t, Runtime::Drag>& touchDrags, const Sprite& sprite) {
  // Drags hold their sprite weakly; one whose sprite is gone locks to null and matches no sprite.
  if (mouseDrag.sprite.lock().get() == &sprite) mouseDrag = {};
  std::erase_if(touchDrags, [&](const auto& entry) { return entry.second.sprite.lock().get() == &sprite; });
}

}  // namespace

void Sprite::startTouchDrag(int32_t touchPointID, bool lockCenter, const geom::Rectangle* bounds) {
  auto& in = Runtime::current().input_;
  // A point that is not down has nothing to drag with.
  auto point = in.touchPoints.find(touchPointID);
  if (point == in.touchPoints.end()) return;
  // This must come before the assignment, or it would erase the new drag too. Another sprite's
  // drag by the same point is simply overwritten.
  endDragsOf(in.mouseDrag, in.touchDrags, *this);
  in.touchDrags[touchPointID] = dragFrom(*this, point->second.x, point->second.y, lockCenter, bounds);
}

void Sprite::stopTouchDrag(int32_t touchPointID) {
  auto& in = Runtime::current().input_;
  auto it = in.touchDrags.find(touchPointID);
  if (it != in.touchDrags.end() && it->second.sprite.lock().get() == this) in.touchDrags.erase(it);
}

void Sprite::startDrag(bool lockCenter, const geom::Rectangle* bounds) {
  auto& in = Runtime::current().input_;
  endDragsOf(in.mouseDrag, in.touchDrags, *this);
  in.mouseDrag = dragFrom(*this, in.pointerX, in.pointerY, lockCenter, bounds);
}

void Sprite::stopDrag() {
  auto& in = Runtime::current().input_;
  if (in.mouseDrag.sprite.lock().get() == this) in.mouseDrag = {};
}

void Shape::construct() {
  DisplayObject::construct();
  if (!symbol()) setSymbol(symbolOfClass(className()));
}

}  // namespace flash::display

namespace flash::display {
const std::vector<const movie::Shape*>& Shape::drawnShapes() const { return shapesOnFrame(symbol(), 1); }
}  // namespace flash::display
