#include "player/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "flash/Runtime.h"
#include "flash/display/Bitmap.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/SimpleButton.h"
#include "flash/text/TextField.h"

namespace player {

// The colour transform an object is drawn with: its own (alpha included) followed by its ancestors'. Not in
// the anonymous namespace: the pictures of ShapeCache, a class the header names, are keyed by it.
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

namespace {

using flash::display::DisplayObject;

// A text field's alignment ("left", "center", "right", as the runtime names it) as the art's.
movie::Align alignOf(std::string_view align) {
  return align == "left" ? movie::Align::Left : align == "right" ? movie::Align::Right : movie::Align::Center;
}

cairo_matrix_t cairoMatrix(const flash::geom::Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
}

// The child's matrix followed by the parent's, as cairo_matrix_multiply makes it.
cairo_matrix_t product(const flash::geom::Matrix& child, const cairo_matrix_t& parent) {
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
bool drawable(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.yx * m.xy;
  return det != 0 && std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0);
}

void setSource(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, double((argb >> 16) & 255) / 255, double((argb >> 8) & 255) / 255, double(argb & 255) / 255,
                        double(argb >> 24) / 255);
}

uint32_t premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto channel = [&](int shift) { return (((argb >> shift) & 255) * a + 127) / 255 << shift; };
  return a << 24 | channel(16) | channel(8) | channel(0);
}

uint32_t unpremultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto channel = [&](int shift) { return std::min(255u, (((argb >> shift) & 255) * 255 + a / 2) / a) << shift; };
  return a << 24 | channel(16) | channel(8) | channel(0);
}

// The font faces, made once: text is "sans-serif", bold on buttons.
cairo_font_face_t* fontFace(bool bold) {
  static cairo_font_face_t* const regular =
      cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  static cairo_font_face_t* const heavy =
      cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  return bold ? heavy : regular;
}

// What the painter does with an object besides its drawn shapes, by its class.
struct Role {
  enum class Kind : uint8_t { Art, Field, Bitmap, Container };
  Kind kind = Kind::Art;
  bool bold = false;  // a button: its text is bold
};

constexpr movie::Box kNoBox{INFINITY, INFINITY, -INFINITY, -INFINITY};

// Extends the box by the rectangle under the matrix, its translation left out.
void extendUnder(const movie::Box& rect, const cairo_matrix_t& m, movie::Box& box) {
  const double cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  const double hx = std::abs(rect.right - rect.left) / 2, hy = std::abs(rect.bottom - rect.top) / 2;
  const double x = m.xx * cx + m.xy * cy, y = m.yx * cx + m.yy * cy;
  const double ex = std::abs(m.xx) * hx + std::abs(m.xy) * hy, ey = std::abs(m.yx) * hx + std::abs(m.yy) * hy;
  box = {std::min(box.left, x - ex), std::min(box.top, y - ey), std::max(box.right, x + ex),
         std::max(box.bottom, y + ey)};
}

// The box of the shapes' bounds under the matrix, its translation left out. False when a shape is
// text, whose glyphs may reach beyond its box.
bool boundsUnder(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m, movie::Box& box) {
  box = kNoBox;
  for (const movie::Shape* shape : shapes) {
    if (shape->kind == movie::Shape::Kind::Text) return false;
    extendUnder(shape->bounds, m, box);
  }
  return true;
}

// Whether the box, moved by the matrix's translation, misses the width × height area from the origin.
bool missesArea(const movie::Box& box, const cairo_matrix_t& m, int32_t width, int32_t height) {
  return !(box.right + m.x0 > 0 && box.left + m.x0 < width && box.bottom + m.y0 > 0 && box.top + m.y0 < height);
}

std::array<double, 8> wordsOf(const Tint& t) { return {t.rm, t.gm, t.bm, t.am, t.ro, t.go, t.bo, t.ao}; }

// The bitmap's pixels as cairo takes them: premultiplied, under the tint.
void convertPixels(const flash::display::BitmapData& data, const Tint& tint, std::vector<uint32_t>& into) {
  const std::vector<uint32_t>& pixels = data.pixels();
  into.resize(pixels.size());
  const bool plain = tint.identity();
  const bool opaque = !data.transparent();
  std::transform(pixels.begin(), pixels.end(), into.begin(), [&](uint32_t argb) {
    if (opaque) argb |= 0xff000000;
    return premultiply(plain ? argb : tint.apply(argb));
  });
}

}  // namespace

// The pixels of the bitmaps a frame drew, as cairo takes them, each kept while its bitmap is drawn again
// unchanged and under the same tint: converting a large bitmap's pixels costs far more than putting them
// down. What a frame did not draw is given back after it.
class BitmapCache {
 public:
  // The bitmap's pixels under the tint, converted now unless an earlier frame did.
  std::vector<uint32_t>& pixelsOf(const std::shared_ptr<const flash::display::BitmapData>& data, const Tint& tint) {
    Entry& entry = entries_[data.get()];
    entry.lastUsed = frame_;
    const std::array<double, 8> words = wordsOf(tint);
    // An entry whose owner is gone is that of a bitmap that died, not of the one now at its address.
    if (entry.owner.expired() || entry.version != data->version() || entry.tint != words) {
      convertPixels(*data, tint, entry.pixels);
      entry.owner = data;
      entry.version = data->version();
      entry.tint = words;
    }
    return entry.pixels;
  }

  // After each frame.
  void endFrame() {
    std::erase_if(entries_, [this](const auto& entry) { return entry.second.lastUsed != frame_; });
    ++frame_;
  }

  size_t bytes() const {
    size_t bytes = 0;
    for (const auto& [data, entry] : entries_) bytes += sizeof(Entry) + entry.pixels.capacity() * sizeof(uint32_t);
    return bytes;
  }

 private:
  struct Entry {
    std::weak_ptr<const flash::display::BitmapData> owner;
    uint64_t version = 0;
    std::array<double, 8> tint{};  // wordsOf() the tint
    std::vector<uint32_t> pixels;
    uint64_t lastUsed = 0;  // the frame
  };
  std::unordered_map<const flash::display::BitmapData*, Entry> entries_;
  uint64_t frame_ = 0;
};

class ShapeCache;
struct Picture;

namespace {

// Draws display objects on one cairo context of width × height pixels, skipping what lies outside it.
class Painter {
 public:
  // With a cache, shapes come from its pictures where they can, but for the cover's: the background that
  // stands for the clear must be drawn exactly.
  // With a bitmap cache, the pixels of bitmaps are converted for cairo only when they change.
  Painter(cairo_t* cr, int32_t width, int32_t height, std::vector<uint32_t>& scratch, bool smoothing = true,
          ShapeCache* cache = nullptr, const DisplayObject* cover = nullptr, BitmapCache* bitmaps = nullptr)
      : cr_(cr),
        width_(width),
        height_(height),
        scratch_(scratch),
        smoothing_(smoothing),
        cache_(cache),
        cover_(cover),
        bitmaps_(bitmaps) {
    if (cache_) {
      target_ = cairo_get_target(cr_);
      buffer_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target_));
      stride_ = cairo_image_surface_get_stride(target_) / int32_t(sizeof(uint32_t));
    }
  }

  // Hands the buffer back to cairo once drawing is over.
  void finish() { toCairo(); }

  // The box of the buffer that anything was drawn on.
  const movie::Box& painted() const { return painted_; }

  // Draws the object (ignoring its own visibility) and its descendants under the matrix and tint,
  // which already include the object's own.
  void draw(const DisplayObject& object, const cairo_matrix_t& matrix, const Tint& tint) {
    if (tint.hides() || !drawable(matrix)) return;
    const auto& shapes = object.drawnShapes();
    movie::Box box;
    const bool bounded = boundsUnder(shapes, matrix, box);
    drawContent(object, roleOf(object), shapes, bounded ? &box : nullptr, matrix, tint);
  }

  void drawChildren(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
                    const Tint& tint) {
    for (const auto& child : container.children()) {
      if (!child->visible()) continue;
      const cairo_matrix_t m = product(child->matrix(), matrix);
      if (!drawable(m)) continue;
      const Role role = roleOf(*child);
      const auto& shapes = child->drawnShapes();
      movie::Box box;
      const bool bounded = boundsUnder(shapes, m, box);
      // Art with nothing of it inside (or nothing at all) is done with before its tint is worked out.
      if (role.kind == Role::Kind::Art && bounded && missesArea(box, m, width_, height_)) continue;
      const Tint t = Tint::of(*child).then(tint);
      if (t.hides()) continue;
      drawContent(*child, role, shapes, bounded ? &box : nullptr, m, t);
    }
  }

  // The shapes as they are, under the matrix and tint.
  void drawShapes(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                  bool bold) {
    toCairo();
    cairo_set_matrix(cr_, &matrix);
    for (const movie::Shape* shape : shapes) drawShape(*shape, tint, bold);
  }

 private:
  // The object's own shapes, then its text, bitmap or children. The box is the shapes' under the matrix
  // without its translation, null when they include text.
  void drawContent(const DisplayObject& object, Role role, const std::vector<const movie::Shape*>& shapes,
                   const movie::Box* box, const cairo_matrix_t& matrix, const Tint& tint) {
    if (!shapes.empty() && !(box && missesArea(*box, matrix, width_, height_))) {
      drawOwnShapes(shapes, &object == cover_ ? nullptr : box, matrix, tint, role.bold);
      paints(box, matrix);
    }
    switch (role.kind) {
      case Role::Kind::Art: break;
      case Role::Kind::Field: {
        const auto& field = static_cast<const flash::text::TextField&>(object);
        cairo_set_matrix(cr_, &matrix);
        paints(nullptr, matrix);
        drawText(field.text(), field.boxX(), field.boxY(), field.boxWidth(), field.boxHeight(), field.textSize(),
                 alignOf(field.align()), tint.apply(0xff000000 | field.textColor()), false);
        break;
      }
      case Role::Kind::Bitmap: {
        // Read only: asking a bitmap for its pixels to change would count as a change.
        const std::shared_ptr<const flash::display::BitmapData> data =
            static_cast<const flash::display::Bitmap&>(object).bitmapData().shared();
        if (!data) break;
        movie::Box area = kNoBox;
        extendUnder({0, 0, double(data->width()), double(data->height())}, matrix, area);
        if (missesArea(area, matrix, width_, height_)) break;
        cairo_set_matrix(cr_, &matrix);
        paints(&area, matrix);
        drawBitmap(data, static_cast<const flash::display::Bitmap&>(object).smoothing(), tint);
        break;
      }
      case Role::Kind::Container:
        drawChildren(static_cast<const flash::display::DisplayObjectContainer&>(object), matrix, tint);
        break;
    }
  }

  // Notes what is drawn in the box under the matrix's translation; all of the buffer without a box.
  void paints(const movie::Box* box, const cairo_matrix_t& m) {
    if (!box) {
      painted_ = {0, 0, double(width_), double(height_)};
      return;
    }
    painted_ = {std::min(painted_.left, box->left + m.x0), std::min(painted_.top, box->top + m.y0),
                std::max(painted_.right, box->right + m.x0), std::max(painted_.bottom, box->bottom + m.y0)};
  }

  // The object's own shapes (some inside), from a picture or drawn; drawn when there is no box.
  void drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box,
                     const cairo_matrix_t& matrix, const Tint& tint, bool bold);

  // Puts the picture down with its corner at (x, y) of the buffer, under the alpha (0 to 255), as cairo
  // would put it down over what is there.
  void putDown(const Picture& picture, int32_t x, int32_t y, uint32_t alpha);

  // Between drawing with cairo and writing the buffer's pixels directly, cairo is told.
  void toPixels() {
    if (direct_) return;
    cairo_surface_flush(target_);
    direct_ = true;
  }
  void toCairo() {
    if (!direct_) return;
    cairo_surface_mark_dirty(target_);
    direct_ = false;
  }

  Role roleOf(const DisplayObject& object) {
    const std::type_info* type = &typeid(object);
    if (type == lastType_) return lastRole_;
    auto known = std::find_if(roles_.begin(), roles_.end(), [type](const auto& r) { return r.first == type; });
    if (known == roles_.end()) {
      Role role;
      role.bold = dynamic_cast<const flash::display::SimpleButton*>(&object) != nullptr;
      if (dynamic_cast<const flash::text::TextField*>(&object)) {
        role.kind = Role::Kind::Field;
      } else if (dynamic_cast<const flash::display::Bitmap*>(&object)) {
        role.kind = Role::Kind::Bitmap;
      } else if (dynamic_cast<const flash::display::DisplayObjectContainer*>(&object)) {
        role.kind = Role::Kind::Container;
      }
      known = roles_.insert(roles_.end(), {type, role});
    }
    lastType_ = type;
    lastRole_ = known->second;
    return lastRole_;
  }

  void drawShape(const movie::Shape& shape, const Tint& tint, bool bold) {
    using Kind = movie::Shape::Kind;
    const std::vector<double>& p = shape.points;
    if (shape.kind == Kind::Text) {
      drawText(shape.text, p[0], p[1], p[2], p[3], shape.textSize, shape.align,
               tint.apply(shape.fill.value_or(0xff000000)), bold);
      return;
    }
    cairo_new_path(cr_);
    switch (shape.kind) {
      case Kind::Rect: cairo_rectangle(cr_, p[0], p[1], p[2], p[3]); break;
      case Kind::Ellipse: ellipse(p[0], p[1], p[2], p[3]); break;
      case Kind::Polygon:
      case Kind::Polyline:
        cairo_move_to(cr_, p[0], p[1]);
        for (size_t i = 2; i + 1 < p.size(); i += 2) cairo_line_to(cr_, p[i], p[i + 1]);
        if (shape.kind == Kind::Polygon) cairo_close_path(cr_);
        break;
      case Kind::Text: break;
    }
    if (shape.fill && shape.kind != Kind::Polyline) {
      setSource(cr_, tint.apply(*shape.fill));
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
      if (shape.stroke) {
        cairo_fill_preserve(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    if (shape.stroke) {
      setSource(cr_, tint.apply(shape.stroke->color));
      cairo_set_line_width(cr_, shape.stroke->width);
      cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr_);
    }
  }

  // An ellipse as four curves, drawn in the current space (so a zero radius stays harmless).
  void ellipse(double cx, double cy, double rx, double ry) {
    constexpr double k = 0.5522847498307936;  // the control distance of a quarter circle
    cairo_move_to(cr_, cx + rx, cy);
    cairo_curve_to(cr_, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr_, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    cairo_curve_to(cr_, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr_, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    cairo_close_path(cr_);
  }

  // The lines of the text (split at line breaks) centred in the box's height, each aligned in its width.
  void drawText(std::string_view text, double x, double y, double w, double h, double size, movie::Align align,
                uint32_t argb, bool bold) {
    if (text.empty() || size <= 0 || (argb >> 24) == 0) return;
    toCairo();
    cairo_set_font_face(cr_, fontFace(bold));
    cairo_set_font_size(cr_, size);
    cairo_font_extents_t font;
    cairo_font_extents(cr_, &font);
    const double lineHeight = font.ascent + font.descent;
    const auto lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    double baseline = y + std::max(0.0, (h - lineHeight * double(lines)) / 2) + font.ascent;
    setSource(cr_, argb);
    std::string line;
    for (size_t start = 0; start <= text.size(); baseline += lineHeight) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      line.assign(text.substr(start, end - start));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      start = end + 1;
      if (line.empty()) continue;
      cairo_text_extents_t extents;
      cairo_text_extents(cr_, line.c_str(), &extents);
      double advance = extents.x_advance;
      const bool squeezed = advance > w && w > 0;  // a line too long for its box is made smaller to fit
      if (squeezed) {
        cairo_set_font_size(cr_, size * w / advance);
        advance = w;
      }
      const double left = align == movie::Align::Left    ? x
                          : align == movie::Align::Right ? x + w - advance
                                                         : x + (w - advance) / 2;
      cairo_move_to(cr_, left, baseline);
      cairo_show_text(cr_, line.c_str());
      if (squeezed) cairo_set_font_size(cr_, size);
    }
  }

  void drawBitmap(const std::shared_ptr<const flash::display::BitmapData>& bitmap, bool smoothing, const Tint& tint) {
    const flash::display::BitmapData& data = *bitmap;
    if (data.pixels().empty()) return;  // disposed
    toCairo();
    std::vector<uint32_t>* converted = &scratch_;
    if (bitmaps_) {
      converted = &bitmaps_->pixelsOf(bitmap, tint);
    } else {
      convertPixels(data, tint, scratch_);
    }
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(converted->data()), CAIRO_FORMAT_ARGB32,
                                            data.width(), data.height(), data.width() * 4);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), smoothing && smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, data.width(), data.height());
    cairo_fill(cr_);
    cairo_surface_destroy(image);
  }

  cairo_t* cr_;
  int32_t width_, height_;
  std::vector<uint32_t>& scratch_;  // a bitmap's pixels as cairo takes them
  bool smoothing_;
  ShapeCache* cache_;
  const DisplayObject* cover_;
  BitmapCache* bitmaps_;
  movie::Box painted_ = kNoBox;
  // With a cache: the buffer's pixels, and whether they are being written directly.
  cairo_surface_t* target_ = nullptr;
  uint32_t* buffer_ = nullptr;
  int32_t stride_ = 0;  // in pixels
  bool direct_ = false;
  // The roles of the classes met so far, and the last one asked for (most siblings share a class).
  std::vector<std::pair<const std::type_info*, Role>> roles_;
  const std::type_info* lastType_ = nullptr;
  Role lastRole_;
};

// BitmapData.draw: the source in its own space under the matrix, its own placement ignored.
void drawIntoBitmap(flash::display::BitmapData& target, const DisplayObject& source, const flash::geom::Matrix& matrix,
                    const flash::geom::ColorTransform* colorTransform, const flash::geom::Rectangle* clipRect,
                    bool smoothing) {
  std::vector<uint32_t>& pixels = target.pixels();
  if (pixels.empty()) return;  // disposed
  std::vector<uint32_t> buffer(pixels.size());
  std::transform(pixels.begin(), pixels.end(), buffer.begin(), premultiply);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer.data()), CAIRO_FORMAT_ARGB32,
                                          target.width(), target.height(), target.width() * 4);
  cairo_t* cr = cairo_create(surface);
  if (clipRect) {
    cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
    cairo_clip(cr);
  }
  Tint tint;
  if (colorTransform) {
    const auto& c = *colorTransform;
    tint = {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
            c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
  }
  std::vector<uint32_t> scratch;
  Painter(cr, target.width(), target.height(), scratch, smoothing).draw(source, cairoMatrix(matrix), tint);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  const uint32_t opaque = target.transparent() ? 0 : 0xff000000;
  std::transform(buffer.begin(), buffer.end(), pixels.begin(),
                 [opaque](uint32_t p) { return unpremultiply(p) | opaque; });
}

}  // namespace

// A picture of drawn shapes: premultiplied pixels, and the runs of each row that are not transparent.
struct Picture {
  struct Run {
    uint16_t x, y, length;
    bool opaque;
  };
  int32_t width = 0, height = 0;
  int32_t left = 0, top = 0;  // where its corner is from the whole pixel of the shapes' position
  std::vector<uint32_t> pixels;
  std::vector<Run> runs;
  uint64_t lastUsed = 0;  // the frame

  size_t bytes() const { return sizeof(Picture) + pixels.size() * sizeof(uint32_t) + runs.size() * sizeof(Run); }
};

// Pictures of drawn shapes, each the shapes of one frame under one scale, rotation and skew (the linear part
// of their matrix), one tint and one position within a pixel (in steps of 1/kSteps), so that placing the
// picture at a whole pixel puts its edges where drawing the shapes anew would. A picture is made the second
// time its key is met (what changes every frame is drawn anew, without one), dropped after kIdleFrames
// frames unused, and the least recently used go first when the pictures would take more than kCapBytes.
class ShapeCache {
 public:
  static constexpr int kSteps = 8;
  static constexpr double kMaxSide = 256;  // larger shapes are drawn anew: a picture would cost as much
  static constexpr size_t kCapBytes = size_t(32) << 20;
  static constexpr uint64_t kIdleFrames = 60;
  static constexpr double kFar = 1 << 24;  // shapes placed farther are drawn anew: their pixel would not fit

  // The picture of the shapes under the matrix and tint, made now if it is due, and where its corner goes in
  // whole pixels and the alpha it is put down with; null when the shapes are to be drawn anew instead. The
  // box is the shapes' under the matrix, without its translation.
  const Picture* find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                      const movie::Box& box, std::vector<uint32_t>& scratch, int32_t& x, int32_t& y, double& alpha) {
    if (!(box.right - box.left <= kMaxSide && box.bottom - box.top <= kMaxSide)) return nullptr;
    if (!(std::abs(matrix.x0) < kFar && std::abs(matrix.y0) < kFar)) return nullptr;
    // The position in whole pixels and steps within one.
    const double stepsX = std::floor(matrix.x0 * kSteps + 0.5), stepsY = std::floor(matrix.y0 * kSteps + 0.5);
    const double pixelX = std::floor(stepsX / kSteps), pixelY = std::floor(stepsY / kSteps);
    const auto phase = size_t(stepsY - pixelY * kSteps) * kSteps + size_t(stepsX - pixelX * kSteps);
    Key key{&shapes, {matrix.xx, matrix.yx, matrix.xy, matrix.yy}, tint};
    // One paint (a fill or an outline) takes the alpha when it is put down, the same as drawn with it;
    // overlapping paints under an alpha would show through each other, so those keep it in the key.
    alpha = 1;
    if (onePaint(shapes) && tint.ao == 0 && tint.am > 0 && tint.am <= 1) {
      alpha = tint.am;
      key.tint.am = 1;
    }
    const auto [it, added] = groups_.try_emplace(key);
    Group& group = it->second;
    group.lastUsed = frame_;  // (in use: not to be dropped to make room)
    if (added || !sameShapes(group.shapes, shapes)) {
      clear(group);
      bytes_ -= group.bytes;
      group.shapes.assign(shapes.size(), {});
      std::ranges::transform(shapes, group.shapes.begin(), [](const movie::Shape* shape) { return *shape; });
      group.bytes = sizeof(Key) + sizeof(Group) + 4 * sizeof(void*) + group.shapes.size() * sizeof(movie::Shape);
      bytes_ += group.bytes;
      if (bytes_ > kCapBytes) shrink();
    }
    std::unique_ptr<Picture>& picture = group.pictures[phase];
    if (!picture) {
      // Made the second time it is met within a while.
      const bool due = group.met[phase] != 0 && group.met[phase] + kIdleFrames >= frame_;
      group.met[phase] = frame_;
      if (!due || !(picture = make(shapes, key, phase, box, scratch))) return nullptr;
      bytes_ += picture->bytes();
    }
    picture->lastUsed = frame_;
    x = int32_t(pixelX) + picture->left;
    y = int32_t(pixelY) + picture->top;
    return picture.get();
  }

  // After each frame: drops what has not been used for a while.
  void endFrame() {
    ++frame_;
    if (frame_ % 16 != 0) return;
    for (auto it = groups_.begin(); it != groups_.end();) {
      Group& group = it->second;
      for (auto& picture : group.pictures) {
        if (picture && picture->lastUsed + kIdleFrames < frame_) drop(picture);
      }
      if (group.lastUsed + kIdleFrames < frame_) {
        bytes_ -= group.bytes;
        it = groups_.erase(it);
      } else {
        ++it;
      }
    }
  }

  size_t bytes() const { return bytes_; }

 private:
  struct Key {
    const std::vector<const movie::Shape*>* shapes;
    double linear[4];
    Tint tint;

    // Bit for bit, as the hash sees them.
    bool operator==(const Key& o) const {
      return shapes == o.shapes && std::ranges::equal(words(), o.words(), [](double a, double b) {
               return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
             });
    }
    std::array<double, 12> words() const {
      return {linear[0], linear[1], linear[2], linear[3], tint.rm, tint.gm,
              tint.bm,   tint.am,   tint.ro,   tint.go,   tint.bo, tint.ao};
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = std::bit_cast<uintptr_t>(k.shapes);
      for (const double w : k.words()) h = (h ^ std::bit_cast<uint64_t>(w)) * 0x9e3779b97f4a7c15u;
      return size_t(h ^ h >> 29);
    }
  };
  // The pictures of one key, by position within a pixel.
  struct Group {
    std::vector<movie::Shape> shapes;  // what the pictures show, to tell them from other shapes at the same place
    std::array<std::unique_ptr<Picture>, kSteps * kSteps> pictures;
    std::array<uint64_t, kSteps * kSteps> met{};  // the frame each position was last met without a picture
    uint64_t lastUsed = 0;
    size_t bytes = 0;  // its own, without the pictures
  };

  static bool onePaint(const std::vector<const movie::Shape*>& shapes) {
    if (shapes.size() != 1) return false;
    const movie::Shape& s = *shapes.front();
    return !(s.fill && s.kind != movie::Shape::Kind::Polyline && s.stroke);
  }

  static bool sameShapes(const std::vector<movie::Shape>& kept, const std::vector<const movie::Shape*>& shapes) {
    return std::ranges::equal(kept, shapes, [](const movie::Shape& a, const movie::Shape* b) {
      return a.kind == b->kind && a.points == b->points && a.fill == b->fill &&
             a.stroke.has_value() == b->stroke.has_value() &&
             (!a.stroke || (a.stroke->width == b->stroke->width && a.stroke->color == b->stroke->color));
    });
  }

  // Draws the picture of the group's shapes at the position within a pixel; null when there is no room.
  std::unique_ptr<Picture> make(const std::vector<const movie::Shape*>& shapes, const Key& key, size_t phase,
                                const movie::Box& box, std::vector<uint32_t>& scratch) {
    const double phaseX = double(phase % kSteps) / kSteps, phaseY = double(phase / kSteps) / kSteps;
    auto picture = std::make_unique<Picture>();
    const double left = std::floor(box.left + phaseX), top = std::floor(box.top + phaseY);
    picture->left = int32_t(left);
    picture->top = int32_t(top);
    picture->width = std::max(1, int32_t(std::ceil(box.right + phaseX) - left));
    picture->height = std::max(1, int32_t(std::ceil(box.bottom + phaseY) - top));
    const size_t size = size_t(picture->width) * size_t(picture->height) * sizeof(uint32_t);
    if (bytes_ + size > kCapBytes) shrink(size);
    if (bytes_ + size > kCapBytes) return nullptr;  // everything kept is in use this frame
    picture->pixels.assign(size / sizeof(uint32_t), 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture->pixels.data()),
                                            CAIRO_FORMAT_ARGB32, picture->width, picture->height, picture->width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, key.linear[0], key.linear[1], key.linear[2], key.linear[3], phaseX - left, phaseY - top);
    Painter(cr, picture->width, picture->height, scratch).drawShapes(shapes, matrix, key.tint, false);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return nullptr;
    for (int32_t y = 0; y < picture->height; ++y) {
      const uint32_t* row = picture->pixels.data() + size_t(y) * size_t(picture->width);
      for (int32_t x = 0; x < picture->width;) {
        const uint32_t a = row[x] >> 24;
        int32_t end = x + 1;
        while (end < picture->width && (row[end] >> 24 == 0) == (a == 0) && (row[end] >> 24 == 255) == (a == 255)) {
          ++end;
        }
        if (a != 0) picture->runs.push_back({uint16_t(x), uint16_t(y), uint16_t(end - x), a == 255});
        x = end;
      }
    }
    return picture;
  }

  void drop(std::unique_ptr<Picture>& picture) {
    bytes_ -= picture->bytes();
    picture.reset();
  }

  void clear(Group& group) {
    for (auto& picture : group.pictures) {
      if (picture) drop(picture);
    }
    group.met.fill(0);
  }

  // Drops the least recently used pictures, and groups, not used this frame until a quarter of the cap is
  // free besides the room asked for.
  void shrink(size_t room = 0) {
    std::vector<std::pair<uint64_t, std::unique_ptr<Picture>*>> old;
    for (auto& [key, group] : groups_) {
      for (auto& picture : group.pictures) {
        if (picture && picture->lastUsed < frame_) old.emplace_back(picture->lastUsed, &picture);
      }
    }
    std::ranges::sort(old, {}, &std::pair<uint64_t, std::unique_ptr<Picture>*>::first);
    for (const auto& [lastUsed, picture] : old) {
      if (bytes_ + room <= kCapBytes / 4 * 3) return;
      drop(*picture);
    }
    for (auto it = groups_.begin(); it != groups_.end() && bytes_ + room > kCapBytes / 4 * 3;) {
      if (it->second.lastUsed < frame_) {
        clear(it->second);
        bytes_ -= it->second.bytes;
        it = groups_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::unordered_map<Key, Group, KeyHash> groups_;
  size_t bytes_ = 0;  // the pictures' and the groups' own
  uint64_t frame_ = 1;
};

namespace {

void Painter::drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box,
                            const cairo_matrix_t& matrix, const Tint& tint, bool bold) {
  int32_t x, y;
  double alpha;
  if (cache_ && box) {
    if (const Picture* picture = cache_->find(shapes, matrix, tint, *box, scratch_, x, y, alpha)) {
      putDown(*picture, x, y, uint32_t(alpha * 255 + 0.5));
      return;
    }
  }
  drawShapes(shapes, matrix, tint, bold);
}

// Each channel of the premultiplied pixel times a / 255, rounded (as pixman does).
uint32_t times(uint32_t pixel, uint32_t a) {
  uint32_t rb = (pixel & 0x00ff00ff) * a + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  uint32_t ag = ((pixel >> 8) & 0x00ff00ff) * a + 0x00800080;
  ag = (ag + ((ag >> 8) & 0x00ff00ff)) & 0xff00ff00;
  return rb | ag;
}

void Painter::putDown(const Picture& picture, int32_t x, int32_t y, uint32_t alpha) {
  if (alpha == 0) return;
  toPixels();
  for (const Picture::Run& run : picture.runs) {
    const int32_t row = y + run.y;
    if (row < 0 || row >= height_) continue;
    const int32_t from = std::max(x + run.x, 0), to = std::min(x + run.x + run.length, width_);
    if (from >= to) continue;
    const uint32_t* source = picture.pixels.data() + ptrdiff_t(run.y) * picture.width + (from - x);
    uint32_t* target = buffer_ + ptrdiff_t(row) * stride_ + from;
    if (run.opaque && alpha == 255) {
      std::copy(source, source + (to - from), target);
      continue;
    }
    for (int32_t i = 0; i < to - from; ++i) {
      const uint32_t s = alpha == 255 ? source[i] : times(source[i], alpha);
      target[i] = s + times(target[i], 255 - (s >> 24));
    }
  }
}

// The object whose first shape, drawn first, is an opaque rectangle over every pixel of the buffer, if any:
// the first shape of the first object, a rectangle under a matrix without rotation or skew.
const DisplayObject* coveringBackground(const flash::display::Stage& stage, int32_t width, int32_t height) {
  const flash::display::DisplayObjectContainer* container = &stage;
  cairo_matrix_t matrix;
  cairo_matrix_init_identity(&matrix);
  Tint tint;
  while (container) {
    const auto first = std::ranges::find_if(container->children(), [](const auto& c) { return c->visible(); });
    if (first == container->children().end()) return nullptr;
    const DisplayObject& object = **first;
    const cairo_matrix_t own = cairoMatrix(object.matrix());
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &own, &matrix);
    matrix = m;
    tint = Tint::of(object).then(tint);
    if (!drawable(matrix)) return nullptr;  // nothing of it is drawn
    if (const auto& shapes = object.drawnShapes(); !shapes.empty()) {
      const movie::Shape& shape = *shapes.front();
      if (shape.kind != movie::Shape::Kind::Rect || !shape.fill || tint.apply(*shape.fill) >> 24 != 255 ||
          matrix.yx != 0 || matrix.xy != 0) {
        return nullptr;
      }
      const std::vector<double>& p = shape.points;
      const double x0 = matrix.xx * p[0] + matrix.x0, x1 = matrix.xx * (p[0] + p[2]) + matrix.x0;
      const double y0 = matrix.yy * p[1] + matrix.y0, y1 = matrix.yy * (p[1] + p[3]) + matrix.y0;
      const bool covers =
          std::min(x0, x1) <= 0 && std::max(x0, x1) >= width && std::min(y0, y1) <= 0 && std::max(y0, y1) >= height;
      return covers ? &object : nullptr;
    }
    container = dynamic_cast<const flash::display::DisplayObjectContainer*>(&object);
  }
  return nullptr;
}

// The renderers of one run alive: the run draws into bitmaps while it has one.
struct RunRenderers {
  int live = 0;
};

}  // namespace

Renderer::Renderer(flash::Runtime& run, int32_t width, int32_t height)
    : run_(run),
      width_(0),
      height_(0),
      cache_(std::make_unique<ShapeCache>()),
      bitmaps_(std::make_unique<BitmapCache>()) {
  resize(width, height);
  if (run_.extension<RunRenderers>().live++ == 0) flash::display::BitmapData::setDrawFunction(run_, drawIntoBitmap);
}

Renderer::~Renderer() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  if (--run_.extension<RunRenderers>().live == 0) flash::display::BitmapData::setDrawFunction(run_, nullptr);
}

void Renderer::resize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (surface_ && width == width_ && height == height_) return;
  // The new buffer first: one that cannot be made leaves the renderer drawing into the old.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " buffer");
  }
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = surface;
  cr_ = cairo_create(surface_);
  width_ = width;
  height_ = height;
  dirty_ = {0, 0, width, height};  // a new buffer holds nothing yet
}

void Renderer::render(const flash::display::Stage& stage) {
  // An opaque background over every pixel leaves nothing of the last frame to clear; otherwise what the
  // last frames drew on is cleared, the rest still being the stage's colour.
  const DisplayObject* cover = coveringBackground(stage, width_, height_);
  if (!cover && dirty_.right > dirty_.left && dirty_.bottom > dirty_.top) {
    cairo_identity_matrix(cr_);
    cairo_set_source_rgb(cr_, 1, 1, 1);  // the stage's colour
    cairo_rectangle(cr_, dirty_.left, dirty_.top, dirty_.right - dirty_.left, dirty_.bottom - dirty_.top);
    cairo_fill(cr_);
  }
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  Painter painter(cr_, width_, height_, scratch_, true, cache_.get(), cover, bitmaps_.get());
  painter.drawChildren(stage, identity, Tint{});
  painter.finish();
  cache_->endFrame();
  bitmaps_->endFrame();
  // Anti-aliasing stays within the shapes' bounds; a pixel more is kept for what smooths a bitmap.
  const movie::Box& p = cover ? movie::Box{0, 0, double(width_), double(height_)} : painter.painted();
  dirty_ = {int32_t(std::max(std::floor(p.left) - 1, 0.0)), int32_t(std::max(std::floor(p.top) - 1, 0.0)),
            int32_t(std::min(std::ceil(p.right) + 1, double(width_))),
            int32_t(std::min(std::ceil(p.bottom) + 1, double(height_)))};
  cairo_surface_flush(surface_);
}

size_t Renderer::keptBytes() const { return cache_->bytes() + bitmaps_->bytes(); }

const uint8_t* Renderer::pixels() const { return cairo_image_surface_get_data(surface_); }

int32_t Renderer::stride() const { return cairo_image_surface_get_stride(surface_); }

uint32_t Renderer::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* row = reinterpret_cast<const uint32_t*>(pixels() + ptrdiff_t(y) * stride());
  return unpremultiply(row[x]);
}

void Renderer::writePng(const std::filesystem::path& path) const {
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
  }
}

}  // namespace player
