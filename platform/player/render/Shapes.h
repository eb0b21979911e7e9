#pragma once
// What drawing one object's shapes needs: the tint it is drawn with, rectangles of the buffer's pixels,
// the boxes its shapes and text reach under a matrix, the pixel conversions cairo wants, and drawing one
// shape or one text with cairo.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "flash/display/DisplayObject.h"
#include "movie/Movie.h"

namespace player::render {

// The colour transform an object is drawn with: its own (alpha included) followed by its ancestors'.
struct Tint {
  double rm = 1, gm = 1, bm = 1, am = 1;
  double ro = 0, go = 0, bo = 0, ao = 0;

  static Tint of(const flash::display::DisplayObject& object) {
    Tint t;
    if (const flash::geom::ColorTransform* c = object.colorTransform()) {
      t = {c->redMultiplier, c->greenMultiplier, c->blueMultiplier, 1,
           c->redOffset,     c->greenOffset,     c->blueOffset,     c->alphaOffset};
    }
    t.am = object.alpha();
    return t;
  }
  // This tint, then the outer one.
  Tint then(const Tint& o) const {
    return {rm * o.rm,        gm * o.gm,        bm * o.bm,        am * o.am,
            ro * o.rm + o.ro, go * o.gm + o.go, bo * o.bm + o.bo, ao * o.am + o.ao};
  }
  bool identity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && ro == 0 && go == 0 && bo == 0 && ao == 0; }
  // Whether everything drawn with it is fully transparent.
  bool hides() const { return ao <= 0 && am * 255 + ao <= 0; }
  // A straight 0xAARRGGBB colour under the tint, each channel clamped.
  uint32_t apply(uint32_t argb) const {
    auto channel = [argb](int shift, double m, double o) {
      const double v = double((argb >> shift) & 255) * m + o;
      return uint32_t(std::clamp(v, 0.0, 255.0) + 0.5) << shift;
    };
    return channel(24, am, ao) | channel(16, rm, ro) | channel(8, gm, go) | channel(0, bm, bo);
  }
};

// The tint's eight numbers, as a key.
inline std::array<double, 8> wordsOf(const Tint& t) { return {t.rm, t.gm, t.bm, t.am, t.ro, t.go, t.bo, t.ao}; }

// A rectangle of whole pixels of the buffer, right and bottom edges excluded.
struct Clip {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  int64_t area() const { return empty() ? 0 : int64_t(right - left) * (bottom - top); }
  // The smallest rectangle that holds both (both not empty).
  Clip joined(const Clip& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  bool overlaps(const Clip& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  // The part of it inside the other; empty when they do not overlap.
  Clip within(const Clip& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  Clip movedBy(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Clip&) const = default;
};

// The smallest rectangle that holds all of them (not empty: one at least).
inline Clip bounding(std::span<const Clip> clips) {
  Clip all = clips.front();
  for (const Clip& c : clips.subspan(1)) all = all.joined(c);
  return all;
}

inline cairo_matrix_t cairoMatrix(const flash::geom::Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

// The child's matrix followed by the parent's, as cairo_matrix_multiply makes it.
inline cairo_matrix_t product(const flash::geom::Matrix& child, const cairo_matrix_t& parent) {
  cairo_matrix_t m;
  m.xx = child.a * parent.xx + child.b * parent.xy;
  m.yx = child.a * parent.yx + child.b * parent.yy;
  m.xy = child.c * parent.xx + child.d * parent.xy;
  m.yy = child.c * parent.yx + child.d * parent.yy;
  m.x0 = child.tx * parent.xx + child.ty * parent.xy + parent.x0;
  m.y0 = child.tx * parent.yx + child.ty * parent.yy + parent.y0;
  return m;
}

// cairo refuses (and stops drawing for good) under a matrix it cannot invert.
inline bool drawable(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.yx * m.xy;
  return det != 0 && std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Whether the matrix puts each pixel of its space exactly on one of the buffer's: no scale, turn or skew,
// and a move by whole pixels.
inline bool pixelExact(const cairo_matrix_t& m) {
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0) &&
         std::abs(m.x0) < (1 << 30) && std::abs(m.y0) < (1 << 30);
}

// A straight 0xAARRGGBB pixel premultiplied, as cairo keeps it, and back.
inline uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto channel = [&](int shift) { return (((argb >> shift) & 255) * a + 127) / 255 << shift; };
  return a << 24 | channel(16) | channel(8) | channel(0);
}
inline uint32_t unpremultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto channel = [&](int shift) { return std::min(255u, (((argb >> shift) & 255) * 255 + a / 2) / a) << shift; };
  return a << 24 | channel(16) | channel(8) | channel(0);
}

// A text field's alignment ("left", "center", "right", as the runtime names it) as the art's.
inline movie::Align alignOf(std::string_view align) {
  return align == "left" ? movie::Align::Left : align == "right" ? movie::Align::Right : movie::Align::Center;
}

inline constexpr movie::Box kNoBox{INFINITY, INFINITY, -INFINITY, -INFINITY};

// Extends the box by the rectangle under the matrix, its translation left out.
inline void extendUnder(const movie::Box& rect, const cairo_matrix_t& m, movie::Box& box) {
  const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  const double hx = std::abs(rect.right - rect.left) / 2, hy = std::abs(rect.bottom - rect.top) / 2;
  const double x = m.xx * cx + m.xy * cy, y = m.yx * cx + m.yy * cy;
  const double ex = std::abs(m.xx) * hx + std::abs(m.xy) * hy, ey = std::abs(m.yx) * hx + std::abs(m.yy) * hy;
  box = {std::min(box.left, x - ex), std::min(box.top, y - ey), std::max(box.right, x + ex),
         std::max(box.bottom, y + ey)};
}

// Where text written in the box (x, y, w, h) at the size can put ink, with room to spare: each line is
// squeezed into the box's width and the lines are centred in its height, or overflow it downwards, each
// under twice the size high; a glyph may reach out of its line by up to the size. Everything when the box
// has no width (a line is then as long as it is).
inline movie::Box textBounds(std::string_view text, double x, double y, double w, double h, double size) {
  if (!(w > 0) || !std::isfinite(size)) return {-INFINITY, -INFINITY, INFINITY, INFINITY};
  const double lines = double(std::count(text.begin(), text.end(), '\n') + 1);
  const double margin = std::abs(size);
  return {x - margin, y - margin, x + w + margin, y + std::max(h, lines * 2 * margin) + margin};
}

// Whether the shape draws nothing under a tint that adds no alpha: its fill and its outline wholly see-through
// (a hit area, or art that only lends its place).
inline bool seeThrough(const movie::Shape& shape) {
  return shape.kind != movie::Shape::Kind::Text && (!shape.fill || *shape.fill >> 24 == 0) &&
         (!shape.stroke || shape.stroke->color >> 24 == 0);
}

// The box of the shapes' bounds under the matrix, its translation left out; text counts by where its ink
// can go. False when a shape is text, whose drawing is not kept as a raster. With `seen`, also the box of the
// shapes but the see-through ones: where they draw under a tint that adds no alpha.
inline bool boundsUnder(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m, movie::Box& box,
                        movie::Box* seen = nullptr) {
  box = kNoBox;
  movie::Box clear = kNoBox;  // of the see-through shapes, when `seen` is asked for
  bool plain = true;
  for (const movie::Shape* shape : shapes) {
    if (shape->kind == movie::Shape::Kind::Text) {
      const std::vector<double>& p = shape->points;
      extendUnder(textBounds(shape->text, p[0], p[1], p[2], p[3], shape->textSize), m, box);
      plain = false;
    } else {
      extendUnder(shape->bounds, m, seen && seeThrough(*shape) ? clear : box);
    }
  }
  if (seen) {
    *seen = box;
    box = {std::min(box.left, clear.left), std::min(box.top, clear.top), std::max(box.right, clear.right),
           std::max(box.bottom, clear.bottom)};
  }
  return plain;
}

// Whether the box, moved by the matrix's translation, misses the clip.
inline bool missesClip(const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
  return !(box.right + m.x0 > clip.left && box.left + m.x0 < clip.right && box.bottom + m.y0 > clip.top &&
           box.top + m.y0 < clip.bottom);
}

// The pixels of the clip that the box, moved by the matrix's translation, touches, with a pixel more on each
// side for what anti-aliases or smooths its edges.
inline Clip touched(const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
  auto within = [](double v, int32_t low, int32_t high) {
    return int32_t(std::clamp(v, double(low), double(high)));  // (NaN never reaches here: the box is checked)
  };
  if (std::isnan(box.left + m.x0) || std::isnan(box.top + m.y0) || std::isnan(box.right + m.x0) ||
      std::isnan(box.bottom + m.y0)) {
    return clip;
  }
  return {within(std::floor(box.left + m.x0) - 1, clip.left, clip.right),
          within(std::floor(box.top + m.y0) - 1, clip.top, clip.bottom),
          within(std::ceil(box.right + m.x0) + 1, clip.left, clip.right),
          within(std::ceil(box.bottom + m.y0) + 1, clip.top, clip.bottom)};
}

// Joins to `into` the pixels of the clip that the box, moved by the matrix's translation, touches.
inline void join(Clip& into, const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
  if (missesClip(box, m, clip)) return;
  const Clip c = touched(box, m, clip);
  into = into.empty() ? c : into.joined(c);
}

// Draws the shape with cairo in the context's current space, under the tint; a button's text is bold.
void drawShape(cairo_t* cr, const movie::Shape& shape, const Tint& tint, bool bold);
// Has the text's faces found and opened (fontconfig's configuration read, the font files loaded): some ten
// milliseconds, once in the process, that the first text drawn would take otherwise. It may run beside drawing.
void loadFonts();
// The whole pixels of the clip that the shape's fill paints over wholly under the matrix and tint, hiding
// what lies beneath: those of an opaque rectangle under a matrix without turn or skew, kept a quarter of a
// pixel from its edges (a kept raster of it lies within an eighth of a pixel of where it is drawn); none for
// any other shape.
Clip coveredBy(const movie::Shape& shape, const cairo_matrix_t& m, const Tint& tint, const Clip& clip);
// The part of the box that none of the covers hides, as a few rectangles (`into`), none when they hide all of
// it; the box itself where splitting it would take too many.
void uncovered(const Clip& box, std::span<const Clip> covers, std::vector<Clip>& into);
// Draws the shapes with cairo under the matrix and tint, within the clip (cairo's own, of whole pixels, or
// within it), leaving out what is drawn after each hides wholly: the opaque rectangles among the shapes after
// it, and the covers (of what is drawn after all of them). A shape they hide is not drawn, a filled rectangle
// only up to their edges (a stack of them, a gradient, is filled about once), any other partly hidden shape
// whole. What is left out would be painted over wholly: every pixel comes out as drawing them all leaves it.
// Where nothing hides anything (a stack of translucent rectangles, or one under a fade), a stack of
// rectangles upright on whole pixels is put down in one pass, each pixel as filling them one by one leaves it.
void drawShapes(cairo_t* cr, const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m,
                const Tint& tint, bool bold, const Clip& clip, std::span<const Clip> covers = {});
// The shape's fill as a mask takes it: opaque wherever it fills (a clip), or, with a tint, in the alpha of its
// fill under the tint. Strokes and text do not mask.
void drawMaskShape(cairo_t* cr, const movie::Shape& shape, const Tint* tint);

// Whether text of the size in the colour (0xAARRGGBB) puts any ink down.
inline bool inked(std::string_view text, double size, uint32_t argb) {
  return !text.empty() && size > 0 && (argb >> 24) != 0;
}
// Draws the lines of the text (split at line breaks) centred in the box's height, each aligned in its width,
// in the context's current space.
void drawText(cairo_t* cr, std::string_view text, double x, double y, double w, double h, double size,
              movie::Align align, uint32_t argb, bool bold);

}  // namespace player::render
