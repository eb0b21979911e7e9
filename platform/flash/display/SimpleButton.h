#pragma once

#include "flash/display/DisplayObject.h"

namespace flash::display {

// A button symbol: drawn with its shapes, hit by its hit area.
class SimpleButton : public InteractiveObject {
  FLASH_CLASS("flash.display.SimpleButton")

 public:
  SimpleButton() = default;
  explicit SimpleButton(const movie::Symbol* symbol) { setSymbol(symbol); }
  void construct() override;

  const std::vector<const movie::Shape*>& drawnShapes() const override { return shapes_; }
  bool ownShapesContain(double lx, double ly) const override;

 protected:
  void addOwnHitBounds(const geom::Matrix& m, movie::Box& box) const override;

 private:
  std::vector<const movie::Shape*> shapes_;
};

}  // namespace flash::display
