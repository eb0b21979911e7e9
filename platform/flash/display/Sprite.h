#pragma once

#include <memory>
#include <vector>

#include "flash/display/DisplayObjectContainer.h"
#include "flash/geom/Rectangle.h"

namespace flash::display {

class Sprite : public DisplayObjectContainer {
  FLASH_CLASS("flash.display.Sprite")

 public:
  Sprite() = default;
  // A sprite of the movie's symbol (plain art without a class of its own).
  explicit Sprite(const movie::Symbol* symbol) { setSymbol(symbol); }
  void construct() override;

  // Moves the sprite with the touch point until stopped or until the point comes up: it keeps its
  // offset from the point, or puts its registration point on it with lockCenter; bounds, when given,
  // limit its position in the parent. Several sprites can follow several points at once, but a sprite
  // follows one point at most: starting another drag of it (by any point, or startDrag) replaces the
  // first. A point that is not down starts nothing. stopTouchDrag ends only this sprite's drag by that
  // point. startDrag follows the primary point (whatever its id) and stopDrag ends it.
  void startTouchDrag(int32_t touchPointID, bool lockCenter = false, const geom::Rectangle* bounds = nullptr);
  void stopTouchDrag(int32_t touchPointID);
  void startDrag(bool lockCenter = false, const geom::Rectangle* bounds = nullptr);
  void stopDrag();

  const std::vector<const movie::Shape*>& drawnShapes() const override;

 protected:
  // Puts the art's children in place, named and placed as the symbol's one frame has them, before
  // the class's own construction body runs. A clip builds its children frame by frame instead.
  virtual void placeArtChildren();
  // Lets the art's mask layers mask the siblings they name: `objects` holds the object of each of the
  // symbol's children (null where it is not there), and only pairs of which one is in `placed` are
  // linked, so that a mask that code took off an object stays off.
  static void maskArtSiblings(const movie::Symbol& symbol, const std::vector<DisplayObject*>& objects,
                              const std::vector<bool>& placed);
};

// Plain drawn art.
class Shape : public DisplayObject {
  FLASH_CLASS("flash.display.Shape")

 public:
  Shape() = default;
  explicit Shape(const movie::Symbol* symbol) { setSymbol(symbol); }
  void construct() override;
  const std::vector<const movie::Shape*>& drawnShapes() const override;
};

}  // namespace flash::display
