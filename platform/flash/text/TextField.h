/*
 * Declares a text field whose state is a string, a look and a box in own coordinates. The box
 * accessors give the unscaled rectangle, while width() and height() give it multiplied by the size
 * of the scale.
 */
#pragma once

#include <string>

#include "flash/display/DisplayObject.h"

namespace flash::text {

// A text box: its width and height are the box's, not a scale.
class TextField : public display::InteractiveObject {
  FLASH_CLASS("flash.text.TextField")

 public:
  TextField() = default;
  // Only attaches the symbol; its text, box and look are copied in when construct() runs.
  explicit TextField(const movie::Symbol* symbol);
  void construct() override;

  const std::string& text() const { return text_; }
  // Changing the text here or in appendText() leaves the box at its size, however long the text
  // grows.
  void setText(std::string t) { text_ = std::move(t); }
  void appendText(std::string_view t) { text_ += t; }
  uint32_t textColor() const { return textColor_; }
  void setTextColor(uint32_t rgb) { textColor_ = rgb; }
  bool selectable() const { return selectable_; }
  void setSelectable(bool v) { selectable_ = v; }

  double width() const override;
  double height() const override;
  void setWidth(double v) override;
  void setHeight(double v) override;
  // The box, in own coordinates.
  double boxX() const { return boxX_; }
  double boxY() const { return boxY_; }
  double boxWidth() const { return boxWidth_; }
  double boxHeight() const { return boxHeight_; }
  double textSize() const { return textSize_; }
  const std::string& align() const { return align_; }

  bool ownShapesContain(double lx, double ly) const override;
  void addOwnBounds(const geom::Matrix& m, movie::Box& box) const override;
  Value getProperty(std::string_view name) const override;
  void setProperty(std::string_view name, const Value& value) override;

 private:
  std::string text_;
  // These hold until construct() finds a text shape: a 100 by 100 box at the origin.
  double boxX_ = 0, boxY_ = 0, boxWidth_ = 100, boxHeight_ = 100;
  double textSize_ = 12;
  std::string align_ = "left";
  uint32_t textColor_ = 0x000000;
  bool selectable_ = true;
};

}  // namespace flash::text
