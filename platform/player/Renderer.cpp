#include "player/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "flash/display/Bitmap.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/SimpleButton.h"
#include "flash/text/TextField.h"

namespace player {

namespace {

using flash::display::DisplayObject;

// A text field's alignment ("left", "center", "right", as the runtime names it) as the art's.
movie::Align alignOf(std::string_view align) {
  return align == "left" ? movie::Align::Left : align == "right" ? movie::Align::Right : movie::Align::Center;
}

// The colour transform an object is drawn with: its own (alpha included) followed by its ancestors'.
struct Tint {
  double rm = 1, gm = 1, bm = 1, am = 1;
  double ro = 0, go = 0, bo = 0, ao = 0;

  static Tint of(const DisplayObject& object) {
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

cairo_matrix_t cairoMatrix(const flash::geom::Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
  return c;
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

// Draws display objects on one cairo context.
class Painter {
 public:
  Painter(cairo_t* cr, std::vector<uint32_t>& scratch, bool smoothing = true)
      : cr_(cr), scratch_(scratch), smoothing_(smoothing) {}

  // Draws the object (ignoring its own visibility) and its descendants under the matrix and tint,
  // which already include the object's own.
  void draw(const DisplayObject& object, const cairo_matrix_t& matrix, const Tint& tint) {
    if (tint.hides() || !drawable(matrix)) return;
    cairo_set_matrix(cr_, &matrix);
    const auto& shapes = object.drawnShapes();
    if (!shapes.empty()) {
      const bool bold = dynamic_cast<const flash::display::SimpleButton*>(&object) != nullptr;
      for (const movie::Shape* shape : shapes) drawShape(*shape, tint, bold);
    }
    if (auto* field = dynamic_cast<const flash::text::TextField*>(&object)) {
      drawText(field->text(), field->boxX(), field->boxY(), field->boxWidth(), field->boxHeight(), field->textSize(),
               alignOf(field->align()), tint.apply(0xff000000 | field->textColor()), false);
    } else if (auto* bitmap = dynamic_cast<const flash::display::Bitmap*>(&object)) {
      if (const auto data = bitmap->bitmapData().shared()) drawBitmap(*data, bitmap->smoothing(), tint);
    } else if (auto* container = dynamic_cast<const flash::display::DisplayObjectContainer*>(&object)) {
      drawChildren(*container, matrix, tint);
    }
  }

  void drawChildren(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
                    const Tint& tint) {
    for (const auto& child : container.children()) {
      if (!child->visible()) continue;
      const cairo_matrix_t own = cairoMatrix(child->matrix());
      cairo_matrix_t m;
      cairo_matrix_multiply(&m, &own, &matrix);
      draw(*child, m, Tint::of(*child).then(tint));
    }
  }

 private:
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

  void drawBitmap(const flash::display::BitmapData& data, bool smoothing, const Tint& tint) {
    const std::vector<uint32_t>& pixels = data.pixels();
    if (pixels.empty()) return;  // disposed
    scratch_.resize(pixels.size());
    const bool plain = tint.identity();
    const bool opaque = !data.transparent();
    std::transform(pixels.begin(), pixels.end(), scratch_.begin(), [&](uint32_t argb) {
      if (opaque) argb |= 0xff000000;
      return premultiply(plain ? argb : tint.apply(argb));
    });
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratch_.data()), CAIRO_FORMAT_ARGB32,
                                            data.width(), data.height(), data.width() * 4);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), smoothing && smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, data.width(), data.height());
    cairo_fill(cr_);
    cairo_surface_destroy(image);
  }

  cairo_t* cr_;
  std::vector<uint32_t>& scratch_;  // a bitmap's pixels as cairo takes them
  bool smoothing_;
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
  Painter(cr, scratch, smoothing).draw(source, cairoMatrix(matrix), tint);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  const uint32_t opaque = target.transparent() ? 0 : 0xff000000;
  std::transform(buffer.begin(), buffer.end(), pixels.begin(),
                 [opaque](uint32_t p) { return unpremultiply(p) | opaque; });
}

int liveRenderers = 0;

}  // namespace

Renderer::Renderer(int32_t width, int32_t height) : width_(0), height_(0) {
  resize(width, height);
  if (liveRenderers++ == 0) flash::display::BitmapData::setDrawFunction(drawIntoBitmap);
}

Renderer::~Renderer() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  if (--liveRenderers == 0) flash::display::BitmapData::setDrawFunction(nullptr);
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
}

void Renderer::render(const flash::display::Stage& stage) {
  cairo_identity_matrix(cr_);
  cairo_set_source_rgb(cr_, 1, 1, 1);  // the stage's colour
  cairo_paint(cr_);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  Painter(cr_, scratch_).drawChildren(stage, identity, Tint{});
  cairo_surface_flush(surface_);
}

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
