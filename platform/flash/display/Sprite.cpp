#include "flash/display/Sprite.h"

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
  for (const movie::TimelineChild& record : s->children) {
    if (!record.onFrame(1) || !record.symbol) continue;
    Runtime::current().guard([&] {
      auto child = flash::display::makeInstance(*record.symbol);
      child->setName(record.name);
      child->applyPlacement(record.placementAt(1));
      placeAndConstruct(child, children().size());
    });
  }
}

const std::vector<const movie::Shape*>& Sprite::drawnShapes() const { return shapesOnFrame(symbol(), 1); }

void Sprite::startTouchDrag(int32_t touchPointID, bool lockCenter, const geom::Rectangle* bounds) {
  Runtime& rt = Runtime::current();
  Runtime::Drag drag;
  drag.sprite = self<Sprite>();
  drag.lockCenter = lockCenter;
  if (bounds) {
    drag.bounded = true;
    drag.left = bounds->left();
    drag.top = bounds->top();
    drag.right = bounds->right();
    drag.bottom = bounds->bottom();
  }
  if (!lockCenter) {
    // Keep the sprite where it is relative to the point.
    geom::Point p{rt.pointerX, rt.pointerY};
    if (auto parent = parentRaw()) p = parent->globalToLocal(p);
    drag.offsetX = x() - p.x;
    drag.offsetY = y() - p.y;
  }
  rt.drags[touchPointID] = drag;
}

void Sprite::stopTouchDrag(int32_t touchPointID) {
  Runtime& rt = Runtime::current();
  auto it = rt.drags.find(touchPointID);
  if (it != rt.drags.end() && it->second.sprite.lock().get() == this) rt.drags.erase(it);
}

void Sprite::startDrag(bool lockCenter, const geom::Rectangle* bounds) { startTouchDrag(0, lockCenter, bounds); }
void Sprite::stopDrag() { stopTouchDrag(0); }

void Shape::construct() {
  DisplayObject::construct();
  if (!symbol()) setSymbol(symbolOfClass(className()));
}

}  // namespace flash::display

namespace flash::display {
const std::vector<const movie::Shape*>& Shape::drawnShapes() const { return shapesOnFrame(symbol(), 1); }
}  // namespace flash::display
