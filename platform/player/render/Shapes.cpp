#include "player/render/Shapes.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace player::render {

namespace {

void setSource(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, double((argb >> 16) & 255) / 255, double((argb >> 8) & 255) / 255, double(argb & 255) / 255,
                        double(argb >> 24) / 255);
}

// The font faces, made once: text is "sans-serif", bold on buttons.
cairo_font_face_t* fontFace(bool bold) {
  static cairo_font_face_t* const regular =
      cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  static cairo_font_face_t* const heavy =
      cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  return bold ? heavy : regular;
}

// An ellipse as four curves, drawn in the current space (so a zero radius stays harmless).
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  constexpr double k = 0.5522847498307936;  // the control distance of a quarter circle
  cairo_move_to(cr, cx + rx, cy);
  cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  cairo_close_path(cr);
}

// The shape's outline as cairo's path (not for text).
void outline(cairo_t* cr, const movie::Shape& shape) {
  using Kind = movie::Shape::Kind;
  const std::vector<double>& p = shape.points;
  cairo_new_path(cr);
  switch (shape.kind) {
    case Kind::Rect: cairo_rectangle(cr, p[0], p[1], p[2], p[3]); break;
    case Kind::Ellipse: ellipse(cr, p[0], p[1], p[2], p[3]); break;
    case Kind::Polygon:
    case Kind::Polyline:
      cairo_move_to(cr, p[0], p[1]);
      for (size_t i = 2; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
      if (shape.kind == Kind::Polygon) cairo_close_path(cr);
      break;
    case Kind::Text: break;
  }
}

}  // namespace

void drawShape(cairo_t* cr, const movie::Shape& shape, const Tint& tint, bool bold) {
  using Kind = movie::Shape::Kind;
  const std::vector<double>& p = shape.points;
  if (shape.kind == Kind::Text) {
    drawText(cr, shape.text, p[0], p[1], p[2], p[3], shape.textSize, shape.align,
             tint.apply(shape.fill.value_or(0xff000000)), bold);
    return;
  }
  outline(cr, shape);
  if (shape.fill && shape.kind != Kind::Polyline) {
    setSource(cr, tint.apply(*shape.fill));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (shape.stroke) {
      cairo_fill_preserve(cr);
    } else {
      cairo_fill(cr);
    }
  }
  if (shape.stroke) {
    setSource(cr, tint.apply(shape.stroke->color));
    cairo_set_line_width(cr, shape.stroke->width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

void drawMaskShape(cairo_t* cr, const movie::Shape& shape, const Tint* tint) {
  using Kind = movie::Shape::Kind;
  if (!shape.fill || shape.kind == Kind::Polyline || shape.kind == Kind::Text) return;
  outline(cr, shape);
  cairo_set_source_rgba(cr, 0, 0, 0, tint ? double(tint->apply(*shape.fill) >> 24) / 255 : 1.0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

void drawText(cairo_t* cr, std::string_view text, double x, double y, double w, double h, double size,
              movie::Align align, uint32_t argb, bool bold) {
  if (!inked(text, size, argb)) return;
  cairo_set_font_face(cr, fontFace(bold));
  cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double lineHeight = font.ascent + font.descent;
  const auto lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
  double baseline = y + std::max(0.0, (h - lineHeight * double(lines)) / 2) + font.ascent;
  setSource(cr, argb);
  std::string line;
  for (size_t start = 0; start <= text.size(); baseline += lineHeight) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.empty()) continue;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    double advance = extents.x_advance;
    const bool squeezed = advance > w && w > 0;  // a line too long for its box is made smaller to fit
    if (squeezed) {
      cairo_set_font_size(cr, size * w / advance);
      advance = w;
    }
    const double left = align == movie::Align::Left    ? x
                        : align == movie::Align::Right ? x + w - advance
                                                       : x + (w - advance) / 2;
    cairo_move_to(cr, left, baseline);
    cairo_show_text(cr, line.c_str());
    if (squeezed) cairo_set_font_size(cr, size);
  }
}

}  // namespace player::render
