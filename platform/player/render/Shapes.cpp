#include "player/render/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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

void loadFonts() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    for (const bool bold : {false, true}) {
      cairo_set_font_face(cr, fontFace(bold));
      cairo_set_font_size(cr, 24);
      cairo_move_to(cr, 0, 6);
      cairo_show_text(cr, "M");
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
}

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

Clip coveredBy(const movie::Shape& shape, const cairo_matrix_t& m, const Tint& tint, const Clip& clip) {
  if (shape.kind != movie::Shape::Kind::Rect || !shape.fill || tint.apply(*shape.fill) >> 24 != 255 || m.xy != 0 ||
      m.yx != 0 || shape.points.size() < 4) {
    return {};
  }
  constexpr double kMargin = 0.25;
  const std::vector<double>& p = shape.points;
  const double x0 = m.xx * p[0] + m.x0, x1 = m.xx * (p[0] + p[2]) + m.x0;
  const double y0 = m.yy * p[1] + m.y0, y1 = m.yy * (p[1] + p[3]) + m.y0;
  // (NaN fails every comparison: such a rectangle covers nothing.)
  const double left = std::ceil(std::min(x0, x1) + kMargin), right = std::floor(std::max(x0, x1) - kMargin);
  const double top = std::ceil(std::min(y0, y1) + kMargin), bottom = std::floor(std::max(y0, y1) - kMargin);
  if (!(left < right && top < bottom)) return {};
  auto within = [](double v, int32_t low, int32_t high) { return int32_t(std::clamp(v, double(low), double(high))); };
  return {within(left, clip.left, clip.right), within(top, clip.top, clip.bottom), within(right, clip.left, clip.right),
          within(bottom, clip.top, clip.bottom)};
}

void uncovered(const Clip& box, std::span<const Clip> covers, std::vector<Clip>& into) {
  constexpr size_t kMost = 16;
  into.assign(1, box);
  if (box.empty()) return into.clear();
  std::vector<Clip> split;
  for (const Clip& c : covers) {
    if (c.empty()) continue;
    split.clear();
    for (const Clip& r : into) {
      if (!r.overlaps(c)) {
        split.push_back(r);
        continue;
      }
      // What is left of r around c: above, below, and beside it between those.
      const int32_t top = std::max(r.top, c.top), bottom = std::min(r.bottom, c.bottom);
      if (r.top < c.top) split.push_back({r.left, r.top, r.right, c.top});
      if (c.bottom < r.bottom) split.push_back({r.left, c.bottom, r.right, r.bottom});
      if (r.left < c.left) split.push_back({r.left, top, c.left, bottom});
      if (c.right < r.right) split.push_back({c.right, top, r.right, bottom});
    }
    if (split.size() > kMost) continue;  // (what this cover hides is drawn, under it)
    into.swap(split);
    if (into.empty()) return;
  }
}

namespace {

// Where cairo puts the edges of a rectangle shape under a matrix without turn or skew, in 1/256 pixel: its
// first corner's point, and the sides' lengths added to it. False beyond where cairo's fixed point reaches
// (2^23 pixels), or for another shape.
struct Edges {
  double left, top, right, bottom;
};
bool rectEdges(const movie::Shape& shape, const cairo_matrix_t& m, Edges& e) {
  if (shape.kind != movie::Shape::Kind::Rect || shape.points.size() < 4 || m.xy != 0 || m.yx != 0) return false;
  constexpr double kLimit = double(1 << 22) * 256;
  const std::vector<double>& p = shape.points;
  const double x = std::nearbyint((m.xx * p[0] + m.x0) * 256), w = std::nearbyint(m.xx * p[2] * 256);
  const double y = std::nearbyint((m.yy * p[1] + m.y0) * 256), h = std::nearbyint(m.yy * p[3] * 256);
  e = {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  return std::abs(e.left) < kLimit && std::abs(e.right) < kLimit && std::abs(e.top) < kLimit &&
         std::abs(e.bottom) < kLimit;
}

// A filled rectangle without outline, under a matrix without turn or skew, drawn only within the reach: its
// edges beyond it moved onto the reach's, which are whole pixels; the others left where cairo puts them (in
// its 1/256 pixel), so every pixel within the reach comes out as drawing it whole leaves it. (A cairo clip
// would not do: cairo blends the part pixels of a clipped rectangle's edges a little differently.) False
// for any other shape, or when the matrix puts it nowhere.
bool trimmedRect(cairo_t* cr, const movie::Shape& shape, const cairo_matrix_t& m, const Tint& tint, const Clip& reach) {
  Edges e;
  if (!shape.fill || shape.stroke || !rectEdges(shape, m, e)) return false;
  const double left = std::max(e.left, reach.left * 256.0), right = std::min(e.right, reach.right * 256.0);
  const double top = std::max(e.top, reach.top * 256.0), bottom = std::min(e.bottom, reach.bottom * 256.0);
  if (left >= right || top >= bottom) return true;  // nothing of it within the reach
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, left / 256, top / 256, (right - left) / 256, (bottom - top) / 256);
  setSource(cr, tint.apply(*shape.fill));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_matrix(cr, &m);
  return true;
}

// Whether the shape's bounds (its outline's half width included) lie wholly outside the clip under the
// matrix, so that drawing it puts nothing down there; false when the bounds cannot tell.
bool outsideClip(const movie::Shape& shape, const cairo_matrix_t& m, const Clip& clip) {
  movie::Box box = kNoBox;
  extendUnder(shape.bounds, m, box);
  if (std::isnan(box.left + box.top + box.right + box.bottom + m.x0 + m.y0)) return false;
  return missesClip(box, m, clip);
}

// What putting the opaque-or-not colour down over a pixel does to each of its channels (cairo's solid over,
// premultiplied): the four channels' tables, as cairo itself fills them.
using ChannelTables = std::array<std::array<uint8_t, 256>, 4>;
const ChannelTables& overTables(uint32_t argb) {
  thread_local std::unordered_map<uint32_t, ChannelTables> made;
  if (const auto it = made.find(argb); it != made.end()) return it->second;
  if (made.size() >= 128) made.clear();  // (a fade makes new colours every frame: a frame's are kept)
  std::array<uint32_t, 256> strip;
  for (uint32_t v = 0; v < 256; ++v) strip[v] = v << 24 | v << 16 | v << 8 | v;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(strip.data()),
                                                                 CAIRO_FORMAT_ARGB32, 256, 1, 256 * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, 256, 1);
  setSource(cr, argb);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ChannelTables& tables = made[argb];
  for (size_t v = 0; v < 256; ++v) {
    for (size_t c = 0; c < 4; ++c) tables[c][v] = uint8_t(strip[v] >> (8 * c));
  }
  return tables;
}

// A stack of at least kFewest filled rectangles without outlines from `from` on (a sky's bands, one over the
// other), under a matrix without turn or skew, whose upright edges lie on whole pixels or outside the clip:
// drawn together. Where a pixel lies wholly inside each rectangle it is inside of, the rectangles' colours
// are put down over it in one pass, through the tables of what each does to a channel, composed; the rows
// where an edge cuts pixels are drawn by cairo, each rectangle trimmed to the row. Every pixel comes out as
// filling the rectangles one after the other leaves it, in one pass instead of one a rectangle. How many
// shapes it drew: none when they are no such stack, or cairo draws into a group or under a clip not of whole
// pixels.
size_t stackedRects(cairo_t* cr, const std::vector<const movie::Shape*>& shapes, size_t from, const cairo_matrix_t& m,
                    const Tint& tint, const Clip& clip) {
  constexpr size_t kFewest = 4;
  if (m.xy != 0 || m.yx != 0 || clip.empty()) return 0;
  struct Painted : Edges {
    uint32_t argb;
  };
  thread_local std::vector<Painted> rects;
  rects.clear();
  auto outsideOrWhole = [&](double e) {
    return e <= clip.left * 256.0 || e >= clip.right * 256.0 || std::fmod(e, 256.0) == 0;
  };
  size_t to = from;
  for (Edges e; to < shapes.size(); ++to) {
    const movie::Shape& shape = *shapes[to];
    if (!shape.fill || shape.stroke || !rectEdges(shape, m, e) || !outsideOrWhole(e.left) || !outsideOrWhole(e.right)) {
      break;
    }
    rects.push_back({e, tint.apply(*shape.fill)});
  }
  if (to - from < kFewest) return 0;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return 0;
  }
  double offsetX, offsetY;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  double x1, y1, x2, y2;
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  cairo_set_matrix(cr, &m);
  if (offsetX != 0 || offsetY != 0 || x1 != std::floor(x1) || y1 != std::floor(y1) || x2 != std::floor(x2) ||
      y2 != std::floor(y2)) {
    return 0;
  }
  const Clip within = clip.within({int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2)})
                          .within({0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)});
  if (within.empty()) return to - from;
  // The rows where an edge cuts pixels, and where the others change which rectangles hold a pixel wholly.
  thread_local std::vector<int32_t> cut, ys, xs;
  cut.clear();
  ys.assign({within.top, within.bottom});
  xs.assign({within.left, within.right});
  auto clampY = [&](double v) { return int32_t(std::clamp(v, double(within.top), double(within.bottom))); };
  auto clampX = [&](double v) { return int32_t(std::clamp(v, double(within.left), double(within.right))); };
  for (const Painted& e : rects) {
    for (const double edge : {e.top, e.bottom}) {
      if (std::fmod(edge, 256.0) != 0) {
        const int32_t row = int32_t(std::floor(edge / 256));
        if (row >= within.top && row < within.bottom) cut.push_back(row);
      }
    }
    ys.push_back(clampY(std::ceil(e.top / 256)));
    ys.push_back(clampY(std::floor(e.bottom / 256)));
    xs.push_back(clampX(e.left / 256));
    xs.push_back(clampX(e.right / 256));
  }
  std::ranges::sort(cut);
  cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
  for (const int32_t row : cut) {
    ys.push_back(row);
    ys.push_back(row + 1);
  }
  std::ranges::sort(ys);
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::ranges::sort(xs);
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // The pixels wholly inside, through the tables.
  cairo_surface_flush(target);
  auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  const size_t stride = size_t(cairo_image_surface_get_stride(target)) / sizeof(uint32_t);
  ChannelTables composed;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    const int32_t top = ys[j], bottom = ys[j + 1];
    if (std::ranges::binary_search(cut, top)) continue;  // (a cut row is a stretch of its own)
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      const int32_t left = xs[k], right = xs[k + 1];
      bool any = false;
      for (const Painted& e : rects) {
        if (!(e.top <= top * 256.0 && e.bottom >= bottom * 256.0 && e.left <= left * 256.0 && e.right >= right * 256.0)) {
          continue;
        }
        const ChannelTables& over = overTables(e.argb);
        if (!any) {
          composed = over;
          any = true;
          continue;
        }
        for (size_t c = 0; c < 4; ++c) {
          for (uint8_t& v : composed[c]) v = over[c][v];
        }
      }
      if (!any) continue;
      for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = pixels + size_t(y) * stride;
        for (int32_t x = left; x < right; ++x) {
          const uint32_t p = row[x];
          row[x] = uint32_t(composed[3][p >> 24]) << 24 | uint32_t(composed[2][p >> 16 & 255]) << 16 |
                   uint32_t(composed[1][p >> 8 & 255]) << 8 | composed[0][p & 255];
        }
      }
    }
  }
  cairo_surface_mark_dirty(target);
  // The rows that edges cut, by cairo.
  for (const int32_t row : cut) {
    for (size_t i = from; i < to; ++i) trimmedRect(cr, *shapes[i], m, tint, {within.left, row, within.right, row + 1});
  }
  return to - from;
}

}  // namespace

void drawShapes(cairo_t* cr, const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m,
                const Tint& tint, bool bold, const Clip& clip, std::span<const Clip> covers) {
  cairo_set_matrix(cr, &m);
  // The covers among the shapes (but the first, which nothing is drawn under), in order, and which shape
  // each is; then the covers after them all.
  thread_local std::vector<Clip> hiding, shown;
  thread_local std::vector<size_t> coverShape;
  hiding.clear();
  coverShape.clear();
  for (size_t i = 1; i < shapes.size(); ++i) {
    if (const Clip c = coveredBy(*shapes[i], m, tint, clip); !c.empty()) {
      hiding.push_back(c);
      coverShape.push_back(i);
    }
  }
  if (hiding.empty() && covers.empty()) {
    // A shape wholly outside the clip is left out: cairo would outline it all to put nothing down (a tile of
    // a page's art meets a few of its many shapes).
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (const size_t stacked = stackedRects(cr, shapes, i, m, tint, clip)) {
        i += stacked - 1;
        continue;
      }
      const movie::Shape& shape = *shapes[i];
      if (shape.kind != movie::Shape::Kind::Text && outsideClip(shape, m, clip)) continue;
      drawShape(cr, shape, tint, bold);
    }
    return;
  }
  hiding.insert(hiding.end(), covers.begin(), covers.end());
  size_t after = 0;  // the first of `hiding` after the shape
  for (size_t i = 0; i < shapes.size(); ++i) {
    const movie::Shape& shape = *shapes[i];
    if (after < coverShape.size() && coverShape[after] == i) ++after;  // (a cover does not hide itself)
    if (shape.kind == movie::Shape::Kind::Text || after == hiding.size()) {
      drawShape(cr, shape, tint, bold);
      continue;
    }
    movie::Box box = kNoBox;
    extendUnder(shape.bounds, m, box);
    if (std::isnan(box.left + box.top + box.right + box.bottom + m.x0 + m.y0)) {
      drawShape(cr, shape, tint, bold);
      continue;
    }
    if (missesClip(box, m, clip)) continue;  // (cairo's clip would leave nothing of it)
    const Clip touches = touched(box, m, clip);
    uncovered(touches, std::span<const Clip>(hiding).subspan(after), shown);
    if (shown.empty()) continue;  // painted over wholly
    if (shown.size() == 1 && shown.front() == touches) {
      drawShape(cr, shape, tint, bold);
      continue;
    }
    if (!trimmedRect(cr, shape, m, tint, bounding(shown))) drawShape(cr, shape, tint, bold);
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
