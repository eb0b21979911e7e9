/*
 * Builds a text box from a library symbol and keeps its size apart from the object's scale.
 * construct() copies text, box and look from the symbol; the size setters then change the box
 * itself, and hit testing and bounds both read that same box.
 */
#include "flash/text/TextField.h"

#include <algorithm>

#include "flash/display/Art.h"

namespace flash::text {

TextField::TextField(const movie::Symbol* symbol) { setSymbol(symbol); }

void TextField::construct() {
  InteractiveObject::construct();
  // A field made without a symbol takes the one linked to its class name; if there is none, the
  // header's defaults stay.
  if (!symbol()) setSymbol(display::symbolOfClass(className()));
  const movie::Symbol* s = symbol();
  if (!s) return;
  text_ = s->text;
  // The box and the look come from the symbol's text shape, when it draws one.
  for (const movie::Shape* shape : display::shapesOnFrame(s, 1)) {
    // Four values are needed for x, y, width and height; only the first shape that qualifies is
    // used.
    if (shape->kind != movie::Shape::Kind::Text || shape->points.size() < 4) continue;
    boxX_ = shape->points[0];
    boxY_ = shape->points[1];
    boxWidth_ = shape->points[2];
    boxHeight_ = shape->points[3];
    textSize_ = shape->textSize;
    align_ = shape->align == movie::Align::Left ? "left" : shape->align == movie::Align::Right ? "right" : "center";
    // Keeps the low 24 bits: 0xff336699 becomes 0x336699.
    if (shape->fill) textColor_ = *shape->fill & 0xffffff;
    // The symbol's own text wins over the shape's.
    if (text_.empty()) text_ = shape->text;
    contentChanged();
    break;
  }
}

double TextField::width() const { return boxWidth_ * std::abs(scaleX()); }
double TextField::height() const { return boxHeight_ * std::abs(scaleY()); }

void TextField::setWidth(double v) {
  // Written this way round so that NaN is turned away along with negative widths.
  if (!(v >= 0)) return;
  // Undoes the factor width() applies: at scaleX 2, setting 100 stores 50, and width() gives 100
  // again. A zero scale stores the value undivided.
  boxWidth_ = v / (scaleX() == 0 ? 1 : std::abs(scaleX()));
  contentChanged();
}

void TextField::setHeight(double v) {
  if (!(v >= 0)) return;
  boxHeight_ = v / (scaleY() == 0 ? 1 : std::abs(scaleY()));
  contentChanged();
}

bool TextField::ownShapesContain(double lx, double ly) const {
  // Edges count as inside, and the point is in own coordinates, so no scale enters here.
  return lx >= boxX_ && lx <= boxX_ + boxWidth_ && ly >= boxY_ && ly <= boxY_ + boxHeight_;
}

void TextField::addOwnBounds(const geom::Matrix& m, movie::Box& box) const {
  addRect(m, {boxX_, boxY_, boxX_ + boxWidth_, boxY_ + boxHeight_}, box);
}

Value TextField::getProperty(std::string_view name) const {
  if (name == "text") return text_;
  return InteractiveObject::getProperty(name);
}

void TextField::setProperty(std::string_view name, const Value& value) {
  if (name == "text") return setText(value.toString());
  InteractiveObject::setProperty(name, value);
}

}  // namespace flash::text
