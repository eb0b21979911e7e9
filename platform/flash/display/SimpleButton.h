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

  bool enabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; }
  bool useHandCursor() const { return useHandCursor_; }
  void setUseHandCursor(bool v) { useHandCursor_ = v; }

  const std::vector<const movie::Shape*>& drawnShapes() const override { return shapes_; }
  bool ownShapesContain(double lx, double ly) const override;

 protected:
  void addOwnHitBounds(const geom::Matrix& m, movie::Box& box) const override;

 private:
  std::vector<const movie::Shape*> shapes_;
  bool enabled_ = true;
  bool useHandCursor_ = true;
};

}  // namespace flash::display
