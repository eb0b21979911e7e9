#include "player/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "flash/display/Bitmap.h"
#include "player/render/Bands.h"

namespace player::render {

void Region::add(const Clip& clip) {
  if (clip.empty()) return;
  // Already within one (as everything is once the region is the whole buffer).
  if (std::ranges::any_of(rects_, [&](const Clip& r) { return r.joined(clip) == r; })) return;
  Clip c = clip;
  // Joined with every rectangle it overlaps, or that it would join at little cost, until it meets none.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      const Clip& r = rects_[i];
      if (r.overlaps(c) || r.joined(c).area() <= (r.area() + c.area()) * 5 / 4 + 4096) {
        c = c.joined(r);
        rects_[i] = rects_.back();
        rects_.pop_back();
        joined = true;
        break;
      }
    }
  }
  rects_.push_back(c);
  if (rects_.size() <= kMost) return;
  // Too many: the two whose join adds least become one (and that one is placed again).
  size_t a = 0, b = 1;
  int64_t least = INT64_MAX;
  for (size_t i = 0; i < rects_.size(); ++i) {
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      const int64_t cost = rects_[i].joined(rects_[j]).area() - rects_[i].area() - rects_[j].area();
      if (cost < least) least = cost, a = i, b = j;
    }
  }
  const Clip both = rects_[a].joined(rects_[b]);
  rects_.erase(rects_.begin() + ptrdiff_t(b));
  rects_.erase(rects_.begin() + ptrdiff_t(a));
  add(both);
}

void Frames::addApart(const Clip& clip) {
  if (clip.empty()) return;
  // (A part joined with a rectangle it overlaps would take in all of their box: a column of a backdrop seen
  // beside a scrolled page and the strip that scrolled in would be the whole buffer.)
  thread_local std::vector<Clip> parts;
  uncovered(clip, region.rects(), parts);
  for (const Clip& r : parts) region.add(r);
}

void Frames::addShown(const Item& item, const Covers& over, size_t at, int32_t byX, int32_t byY, const Clip& buffer) {
  const std::span<const Clip> hiding = over.after(at);
  if (hiding.empty()) return addApart(item.pixels.movedBy(byX, byY).within(buffer));
  thread_local std::vector<Clip> shown;
  uncovered(item.pixels, hiding, shown);
  for (const Clip& r : shown) addApart(r.movedBy(byX, byY).within(buffer));
}

void Frames::compare(const Clip& buffer) {
  dx = dy = 0;
  where.clear();
  differences(buffer, 0, 0);
  const int64_t still = region.area();
  if (still * 4 >= buffer.area()) {
    // Much changed: if much of it moved by the same whole pixels, the move may leave less to draw. Moving
    // the buffer costs about what drawing an eighth of it anew does.
    const auto [mx, my] = commonMove(buffer);
    if (mx != 0 || my != 0) {
      std::vector<Clip> unmoved = region.rects();
      differences(buffer, mx, my);
      if (region.area() + buffer.area() / 8 < still) {
        dx = mx;
        dy = my;
      } else {
        region.assign(unmoved);
      }
    }
  }
  // Most of the buffer: drawn whole.
  if (dx == 0 && dy == 0 && region.area() * 5 > buffer.area() * 3) region.set(buffer);
}

// The index of the object's item in the last frame, if it has one at or after `from`, not far on.
size_t Frames::find(const flash::display::DisplayObject* object, size_t from) {
  if (from < items.size() && items[from].object == object) return from;
  if (where.empty()) {
    for (size_t i = 0; i < items.size(); ++i) where.emplace(items[i].object, uint32_t(i));
  }
  const auto it = where.find(object);
  return it != where.end() && it->second >= from && it->second - from <= 16 ? it->second : items.size();
}

namespace {

// Where an item that shows a bitmap draws anew when only the bitmap's pixels changed since the other item (of
// the last frame, in the same place, drawing the same otherwise), where the bitmap can tell: the pixels that
// show those that changed, with room for what smoothing spreads them over; nothing when it cannot tell.
std::optional<Clip> bitmapChange(const Item& item, const Item& was, const Clip& buffer) {
  if (!item.data || item.version == was.version || item.version == 0 || was.version == 0) return std::nullopt;
  Item same = was;
  same.version = item.version;
  if (!item.sameAs(same, {}, {}, 0, 0)) return std::nullopt;
  const auto changed = item.data->changedSince(was.version);
  if (!changed) return std::nullopt;
  if (changed->empty()) return Clip{};
  cairo_matrix_t m;
  cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3], item.matrix[4],
                    item.matrix[5]);
  movie::Box box = kNoBox;
  constexpr double kSpread = 2;  // bitmap pixels
  extendUnder({changed->left - kSpread, changed->top - kSpread, changed->right + kSpread, changed->bottom + kSpread},
              m, box);
  Clip pixels;
  join(pixels, box, m, buffer);
  return pixels.within(item.pixels);
}

}  // namespace

// Notes in the region what differs between the last frame's items, moved by (byX, byY), and the next's: the
// pixels of every item that came, went or changed, before (where the move put them) and after, and with
// a move what it brings into the buffer. Items found in both in the same order and unchanged are drawn as
// they were; any other order counts as a change of those moved.
void Frames::differences(const Clip& buffer, int32_t byX, int32_t byY) {
  region.clear();
  matched.assign(items.size(), 0);
  size_t cursor = 0;
  for (const Item& item : next) {
    const size_t found = find(item.object, cursor);
    if (found < items.size() && item.sameAs(items[found], nextTexts, texts, byX, byY)) {
      matched[found] = 1;
      cursor = found + 1;
      continue;
    }
    if (found < items.size() && byX == 0 && byY == 0) {
      // A bitmap whose pixels changed in part draws anew only there.
      if (const auto changed = bitmapChange(item, items[found], buffer)) {
        region.add(*changed);
        matched[found] = 1;
        cursor = found + 1;
        continue;
      }
    }
    // (Where the items after it paint over it wholly, what shows is theirs: drawn anew where they changed too,
    // else left as the last frame, where they painted over the same pixels.)
    addShown(item, nextCovers, size_t(&item - next.data()), 0, 0, buffer);
    if (found < items.size()) cursor = found + 1;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (matched[i]) continue;
    addShown(items[i], covers, i, byX, byY, buffer);
  }
  if (byY != 0) {
    addApart(byY > 0 ? Clip{0, 0, buffer.right, byY} : Clip{0, buffer.bottom + byY, buffer.right, buffer.bottom});
  }
  if (byX != 0) {
    addApart(byX > 0 ? Clip{0, 0, byX, buffer.bottom} : Clip{buffer.right + byX, 0, buffer.right, buffer.bottom});
  }
}

// The whole-pixel move shared by the most pixels among the items that moved and did not change
// otherwise (as in a scroll; whether it leaves less to draw is told by what it leaves). Parts of a scroll
// placed on whole pixels each may move by a pixel more than the rest.
std::pair<int32_t, int32_t> Frames::commonMove(const Clip& buffer) {
  struct Move {
    int32_t dx, dy;
    int64_t pixels;
  };
  std::vector<Move> moves;
  size_t cursor = 0;
  for (const Item& item : next) {
    const size_t found = find(item.object, cursor);
    if (found < items.size() && matched[found]) {
      cursor = found + 1;
      continue;
    }
    if (found == items.size()) continue;
    cursor = found + 1;
    const Item& was = items[found];
    if (was.serial != item.serial || !item.sameLook(was)) continue;
    const double mx = std::round(item.matrix[4] - was.matrix[4]), my = std::round(item.matrix[5] - was.matrix[5]);
    if ((mx == 0 && my == 0) || !(std::abs(mx) < buffer.right && std::abs(my) < buffer.bottom)) continue;
    if (!item.movedBy(was, int32_t(mx), int32_t(my))) continue;
    const auto move = std::ranges::find_if(moves, [&](const Move& m) { return m.dx == mx && m.dy == my; });
    if (move != moves.end()) {
      move->pixels += item.pixels.area();
    } else if (moves.size() < 8) {
      moves.push_back({int32_t(mx), int32_t(my), item.pixels.area()});
    }
  }
  const auto most = std::ranges::max_element(moves, {}, &Move::pixels);
  if (most == moves.end()) return {0, 0};
  return {most->dx, most->dy};
}

void movePixels(cairo_surface_t* surface, int32_t dx, int32_t dy, Bands* bands) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  const int32_t width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int32_t from = std::max(0, dx), to = std::min(width, width + dx);  // the columns written
  if (to > from && std::abs(dy) < height) {
    // The columns [left, right) of the rows: each is taken before it is written over.
    auto moveRows = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
      auto moveRow = [&](int32_t y) {
        std::memmove(data + ptrdiff_t(y) * stride + ptrdiff_t(left) * 4,
                     data + ptrdiff_t(y - dy) * stride + ptrdiff_t(left - dx) * 4, size_t(right - left) * 4);
      };
      if (dy > 0) {
        for (int32_t y = bottom - 1; y >= top; --y) moveRow(y);
      } else {
        for (int32_t y = top; y < bottom; ++y) moveRow(y);
      }
    };
    const int32_t top = std::max(0, dy), bottom = std::min(height, height + dy);
    const int64_t pixels = int64_t(to - from) * (bottom - top);
    // Moved up or down, side by side columns never meet, nor do rows moved sideways: the bands share them out.
    if (dx == 0) {
      Bands::rows(bands, to - from, pixels, [&](int32_t l, int32_t r) { moveRows(from + l, from + r, top, bottom); });
    } else if (dy == 0) {
      Bands::rows(bands, bottom - top, pixels, [&](int32_t t, int32_t b) { moveRows(from, to, top + t, top + b); });
    } else {
      moveRows(from, to, top, bottom);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace player::render
