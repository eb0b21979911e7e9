#include "player/Renderer.h"

#include <cairo.h>
#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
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

}  // namespace

// What the painter does with an object besides its drawn shapes, by its class.
struct Role {
  enum class Kind : uint8_t { Art, Field, Bitmap, Container };
  Kind kind = Kind::Art;
  bool bold = false;  // a button: its text is bold
};

// The roles of the classes met so far, and the last one asked for (most siblings share a class).
class Roles {
 public:
  Role of(const DisplayObject& object) {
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

 private:
  std::vector<std::pair<const std::type_info*, Role>> roles_;
  const std::type_info* lastType_ = nullptr;
  Role lastRole_;
};

namespace {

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

// Where text written in the box (x, y, w, h) at the size can put ink, with room to spare: each line is
// squeezed into the box's width and the lines are centred in its height, or overflow it downwards, each
// under twice the size high; a glyph may reach out of its line by up to the size. Everything when the box
// has no width (a line is then as long as it is).
movie::Box textBounds(std::string_view text, double x, double y, double w, double h, double size) {
  if (!(w > 0) || !std::isfinite(size)) return {-INFINITY, -INFINITY, INFINITY, INFINITY};
  const double lines = double(std::count(text.begin(), text.end(), '\n') + 1);
  const double margin = std::abs(size);
  return {x - margin, y - margin, x + w + margin, y + std::max(h, lines * 2 * margin) + margin};
}

// The box of the shapes' bounds under the matrix, its translation left out; text counts by where its ink
// can go. False when a shape is text, whose drawing is not kept as a picture.
bool boundsUnder(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& m, movie::Box& box) {
  box = kNoBox;
  bool plain = true;
  for (const movie::Shape* shape : shapes) {
    if (shape->kind == movie::Shape::Kind::Text) {
      const std::vector<double>& p = shape->points;
      extendUnder(textBounds(shape->text, p[0], p[1], p[2], p[3], shape->textSize), m, box);
      plain = false;
    } else {
      extendUnder(shape->bounds, m, box);
    }
  }
  return plain;
}

}  // namespace

// A rectangle of whole pixels of the buffer, right and bottom edges excluded.
struct Clip {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  int64_t area() const { return empty() ? 0 : int64_t(right - left) * (bottom - top); }
  Clip joined(const Clip& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  bool overlaps(const Clip& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  // The part of it inside the other; empty when they do not overlap.
  Clip within(const Clip& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const Clip&) const = default;
};

namespace {

// Whether the box, moved by the matrix's translation, misses the clip.
bool missesClip(const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
  return !(box.right + m.x0 > clip.left && box.left + m.x0 < clip.right && box.bottom + m.y0 > clip.top &&
           box.top + m.y0 < clip.bottom);
}

// The pixels of the clip that the box, moved by the matrix's translation, touches, with a pixel more on each
// side for what anti-aliases or smooths its edges.
Clip touched(const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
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
void join(Clip& into, const movie::Box& box, const cairo_matrix_t& m, const Clip& clip) {
  if (missesClip(box, m, clip)) return;
  const Clip c = touched(box, m, clip);
  into = into.empty() ? c : into.joined(c);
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

// A picture of drawn shapes or of a bitmap: premultiplied pixels, and the runs of each row that are not
// transparent, each marked when all of it is opaque.
struct Picture {
  struct Run {
    uint16_t x, y, length;
    uint16_t solidFrom, solidLength;  // its longest opaque stretch, from x: all of it when it is copied
    bool opaque() const { return solidLength == length; }
  };
  int32_t width = 0, height = 0;
  int32_t left = 0, top = 0;  // where its corner is from the whole pixel of the shapes' position
  std::vector<uint32_t> pixels;
  std::vector<Run> runs;
  int64_t solid = 0;      // pixels in the runs' opaque stretches
  uint64_t lastUsed = 0;  // the frame

  size_t bytes() const { return sizeof(Picture) + pixels.size() * sizeof(uint32_t) + runs.size() * sizeof(Run); }
};

namespace {

// Finds the picture's runs: the stretches of each row that are not transparent, split where an opaque
// stretch long enough to be copied rather than blended begins or ends.
void findRuns(Picture& picture) {
  constexpr int32_t kLongOpaque = 64;
  picture.runs.clear();
  picture.solid = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint32_t* row = picture.pixels.data() + size_t(y) * size_t(picture.width);
    auto opaqueFrom = [&](int32_t x, int32_t end) {  // where the opaque stretch from x ends
      while (x < end && row[x] >> 24 == 255) ++x;
      return x;
    };
    auto add = [&](int32_t from, int32_t to, int32_t solidFrom, int32_t solidTo) {
      picture.runs.push_back({uint16_t(from), uint16_t(y), uint16_t(to - from), uint16_t(solidFrom - from),
                              uint16_t(solidTo - solidFrom)});
      picture.solid += solidTo - solidFrom;
    };
    for (int32_t x = 0; x < picture.width;) {
      if (row[x] >> 24 == 0) {
        ++x;
        continue;
      }
      int32_t end = x;
      while (end < picture.width && row[end] >> 24 != 0) ++end;
      // [x, end) is seen; blended stretches absorb short opaque ones, and note the longest.
      int32_t blendFrom = x, solidFrom = x, solidTo = x;
      for (int32_t i = x; i < end;) {
        const int32_t opaqueEnd = opaqueFrom(i, end);
        if (opaqueEnd - i >= kLongOpaque || (opaqueEnd == end && i == blendFrom && opaqueEnd > i)) {
          if (i > blendFrom) add(blendFrom, i, solidFrom, solidTo);
          add(i, opaqueEnd, i, opaqueEnd);
          blendFrom = solidFrom = solidTo = i = opaqueEnd;
        } else {
          if (opaqueEnd - i > solidTo - solidFrom) solidFrom = i, solidTo = opaqueEnd;
          i = std::max(opaqueEnd, i + 1);
        }
      }
      if (end > blendFrom) add(blendFrom, end, solidFrom, solidTo);
      x = end;
    }
  }
}

}  // namespace

// Threads that put pictures down beside the drawing thread, each in a band of the buffer's rows of its own:
// a frame of many pictures (a crowd of sprites, a scroll's tiles) is mostly waiting on the buffer's memory,
// which several cores wait on side by side. Started the first time they are asked for.
class Bands {
 public:
  static constexpr int64_t kWorthFrom = 1 << 18;  // pixels: fewer are put down by the drawing thread alone
  static constexpr int32_t kLeastRows = 64;       // rows of the clip: fewer are not split

  ~Bands() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Bands for a drawing thread; none where the game may run on one core only.
  static std::unique_ptr<Bands> forThisMachine() { return count() > 1 ? std::make_unique<Bands>() : nullptr; }

  // The bands a job is split into: the helpers' and the drawing thread's, one per core the game may run on.
  static int32_t count() {
    static const int32_t cores = [] {
#if defined(__linux__)
      cpu_set_t allowed;
      if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::clamp(CPU_COUNT(&allowed), 1, 8);
#endif
      return int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    }();
    return cores;
  }

  // Does work(from, to) for rows [0, height) of `pixels` pixels in all: in bands side by side when there are
  // enough of them and helpers, else in one go.
  static void rows(Bands* bands, int32_t height, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    if (!bands || pixels < kWorthFrom || height < kLeastRows) return work(0, height);
    const int32_t count = Bands::count();
    bands->run(count, [&](int32_t band) { work(height * band / count, height * (band + 1) / count); });
  }

  // Runs work(band) for each band in [0, count) on the helpers and this thread; returns once all are done.
  void run(int32_t count, const std::function<void(int32_t)>& work) {
    start(count - 1);
    {
      const std::lock_guard lock(mutex_);
      work_ = &work;
      next_ = 0;
      count_ = count;
      left_ = count;
      ++job_;
    }
    wake_.notify_all();
    std::unique_lock lock = take();
    done_.wait(lock, [this] { return left_ == 0; });
    work_ = nullptr;
    count_ = 0;
  }

 private:
  void start(int32_t helpers) {
    while (int32_t(threads_.size()) < helpers) {
      threads_.emplace_back([this] {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
          wake_.wait(lock, [&] { return stop_ || job_ != seen; });
          if (stop_) return;
          seen = job_;
          lock.unlock();
          lock = take();
        }
      });
    }
  }

  // Does bands of the job until none is left to start, and returns holding the lock.
  std::unique_lock<std::mutex> take() {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
      const int32_t band = next_++;
      const std::function<void(int32_t)>& work = *work_;
      lock.unlock();
      work(band);
      lock.lock();
      if (--left_ == 0) done_.notify_all();
    }
    return lock;
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int32_t)>* work_ = nullptr;
  int32_t next_ = 0, count_ = 0, left_ = 0;
  uint64_t job_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// The pixels of the bitmaps a frame drew, as cairo takes them, each kept while its bitmap is drawn again
// unchanged under that tint: converting a large bitmap's pixels costs far more than putting them
// down. What a frame does not show is given back after it.
class BitmapCache {
 public:
  // The pixels under one tint (most bitmaps are drawn under one; a few under two or three).
  struct Tinted {
    std::array<double, 8> tint{};  // wordsOf() the tint
    uint64_t version = 0;
    bool converted = false;
    Picture picture;  // (its pixels and runs stay while it is kept: pictures waiting to be put down point at them)
    uint64_t lastUsed = 0;  // the frame
  };

  // What is kept of the bitmap's pixels under the tint (made now if nothing is), kept through this frame.
  Tinted& entryOf(const flash::display::BitmapData& data, const Tint& tint) {
    std::vector<std::unique_ptr<Tinted>>& tinted = entries_[&data];
    const std::array<double, 8> words = wordsOf(tint);
    auto it = std::ranges::find_if(tinted, [&](const auto& t) { return t->tint == words; });
    if (it == tinted.end()) {
      it = tinted.insert(tinted.end(), std::make_unique<Tinted>());
      (*it)->tint = words;
      ++kept_;
    }
    Tinted& entry = **it;
    if (entry.lastUsed != frame_) {
      entry.lastUsed = frame_;
      ++used_;
    }
    return entry;
  }

  // Whether the entry shows the bitmap's pixels of the version.
  static bool current(const Tinted& entry, uint64_t version) {
    // (A bitmap made where a dead one lay has a version of its own: no two bitmaps share one.)
    return entry.converted && entry.version == version;
  }

  // Converts the bitmap's pixels as they are, under the entry's tint, into its picture, with their runs.
  static void convert(Tinted& entry, const flash::display::BitmapData& data, const Tint& tint) {
    Picture& picture = entry.picture;
    convertPixels(data, tint, picture.pixels);
    picture.width = data.width();
    picture.height = data.height();
    findRuns(picture);
    entry.version = data.version();
    entry.converted = true;
  }

  // After each frame.
  void endFrame() {
    // (Nothing to give back when the frame showed all that is kept, as most frames do.)
    for (auto it = entries_.begin(); used_ < kept_ && it != entries_.end();) {
      kept_ -= std::erase_if(it->second, [this](const auto& t) { return t->lastUsed != frame_; });
      it = it->second.empty() ? entries_.erase(it) : std::next(it);
    }
    used_ = 0;
    ++frame_;
  }

  size_t bytes() const {
    size_t bytes = 0;
    for (const auto& [data, tinted] : entries_) {
      for (const auto& t : tinted) bytes += sizeof(Tinted) + t->picture.bytes();
    }
    return bytes;
  }

 private:
  std::unordered_map<const flash::display::BitmapData*, std::vector<std::unique_ptr<Tinted>>> entries_;
  size_t kept_ = 0, used_ = 0;  // entries, and those this frame used
  uint64_t frame_ = 1;
};

class ShapeCache;
class TileCache;
struct Frames;
struct Item;

namespace {

// Each child of the container that may show, in drawing order, with its role, its drawn shapes, their box
// under its matrix without the translation (and whether they are plain: no text), its matrix and its tint:
// the children that are visible, can be drawn under their matrix, are not art wholly outside the clip and
// are not hidden by their tint.
template <class Visit>
void eachShown(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
               const Tint& tint, const Clip& clip, Roles& roles, Visit&& visit) {
  for (const auto& child : container.children()) {
    if (!child->visible()) continue;
    const cairo_matrix_t m = product(child->matrix(), matrix);
    if (!drawable(m)) continue;
    const Role role = roles.of(*child);
    const auto& shapes = child->drawnShapes();
    movie::Box box;
    const bool plain = boundsUnder(shapes, m, box);
    // Art with nothing of it inside (or nothing at all) is done with before its tint is worked out.
    if (role.kind == Role::Kind::Art && missesClip(box, m, clip)) continue;
    const Tint t = Tint::of(*child).then(tint);
    if (t.hides()) continue;
    visit(*child, role, shapes, box, plain, m, t);
  }
}

// Where a text field's ink can go, and a bitmap's pixels, under the matrix without its translation.
movie::Box fieldArea(const flash::text::TextField& field, const cairo_matrix_t& m) {
  movie::Box area = kNoBox;
  extendUnder(textBounds(field.text(), field.boxX(), field.boxY(), field.boxWidth(), field.boxHeight(),
                         field.textSize()),
              m, area);
  return area;
}
movie::Box bitmapArea(const flash::display::BitmapData& data, const cairo_matrix_t& m) {
  movie::Box area = kNoBox;
  extendUnder({0, 0, double(data.width()), double(data.height())}, m, area);
  return area;
}

// A tile of large shapes and where its corner goes in the buffer.
struct PlacedTile {
  const Picture* tile;
  int32_t x, y;
};

// A picture waiting to be put down with its corner at (x, y), under the alpha (0 to 255); or, with no
// pixels, the clip waiting to be cleared to the opaque colour. A band reads what it needs of the picture from
// here, not from the picture.
struct Pending {
  const uint32_t* pixels;
  int32_t width;  // of a row of pixels
  std::span<const Picture::Run> runs;
  int32_t x, y;
  int32_t top, bottom;  // the rows it puts down (a band passes over the others without reading the picture)
  uint32_t alpha;
  uint32_t colour = 0;

  // The runs of the rows [from, to) of the buffer. (Read from each end in turn: most pictures lie wholly in
  // a band, and those runs are read next anyway.)
  std::span<const Picture::Run> runsWithin(int32_t from, int32_t to) const {
    const Picture::Run *first = runs.data(), *last = first + runs.size();
    while (first < last && first->y < from - y) ++first;
    while (last > first && last[-1].y >= to - y) --last;
    return {first, last};
  }
};

// Which pixels of a band of the clip the pictures waiting cover opaquely, found from the last picture back to
// the first: what is under an opaque pixel never shows, so each run of each picture need only be put down from
// its first pixel that no later picture covers to its last. The clear, when it is the first, is left only
// where nothing covers the clip.
class Coverers {
 public:
  // The part of each of their runs in the band that may show, from the first picture's first run on.
  void find(const std::vector<Pending>& pending, const Clip& band) {
    band_ = band;
    words_ = (band.right - band.left + 63) / 64;
    covered_.assign(size_t(words_) * size_t(band.bottom - band.top), 0);
    shown_.clear();
    for (size_t i = pending.size(); i-- > 0;) {
      const Pending& p = pending[i];
      if (p.top >= band.bottom || p.bottom <= band.top || !p.pixels) continue;
      const std::span<const Picture::Run> runs = p.runsWithin(band.top, band.bottom);
      for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        uint64_t* row = rowOf(p.y + run->y);
        const int32_t from = std::max(p.x + run->x, band.left) - band.left;
        const int32_t to = std::min(p.x + run->x + run->length, band.right) - band.left;
        const int32_t first = firstOpen(row, from, to);
        shown_.push_back({first, lastOpen(row, first, to)});
        if (p.alpha == 255) {
          const int32_t solid = p.x + run->x + run->solidFrom - band.left;
          cover(row, std::max(solid, 0), std::min(solid + run->solidLength, band.right - band.left));
        }
      }
    }
  }

  // The part of the next run (in drawing order) that may show, in the buffer's columns.
  std::pair<int32_t, int32_t> nextShown() {
    const auto [from, to] = shown_.back();
    shown_.pop_back();
    return {band_.left + from, band_.left + to};
  }

  // Does fill(from, to) for each stretch of the row of the band that nothing covers, in the buffer's columns.
  template <class Fill>
  void eachOpen(int32_t y, Fill&& fill) const {
    const uint64_t* row = covered_.data() + size_t(y - band_.top) * size_t(words_);
    const int32_t width = band_.right - band_.left;
    for (int32_t from = firstOpen(row, 0, width); from < width;) {
      const int32_t to = firstCovered(row, from, width);
      fill(band_.left + from, band_.left + to);
      from = firstOpen(row, to, width);
    }
  }

 private:
  uint64_t* rowOf(int32_t y) { return covered_.data() + size_t(y - band_.top) * size_t(words_); }

  // The first column of [from, to) (of the band) that nothing covers, or `to`.
  static int32_t firstOpen(const uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      if (const uint64_t open = ~row[from >> 6] >> (from & 63)) return std::min(to, from + std::countr_zero(open));
      from = (from >> 6 << 6) + 64;
    }
    return to;
  }
  // The first column of [from, to) that something covers, or `to`.
  static int32_t firstCovered(const uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      if (const uint64_t covered = row[from >> 6] >> (from & 63)) return std::min(to, from + std::countr_zero(covered));
      from = (from >> 6 << 6) + 64;
    }
    return to;
  }
  // One past the last column of [from, to) that nothing covers, or `from`.
  static int32_t lastOpen(const uint64_t* row, int32_t from, int32_t to) {
    while (to > from) {
      const int32_t last = to - 1;
      if (const uint64_t open = ~row[last >> 6] << (63 - (last & 63))) {
        return std::max(from, last - std::countl_zero(open) + 1);
      }
      to = last >> 6 << 6;
    }
    return from;
  }
  static void cover(uint64_t* row, int32_t from, int32_t to) {
    while (from < to) {
      const int32_t bit = from & 63, count = std::min(64 - bit, to - from);
      row[from >> 6] |= (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1) << bit;
      from += count;
    }
  }

  Clip band_;
  int32_t words_ = 0;                               // a row
  std::vector<uint64_t> covered_;                   // a bit a pixel
  std::vector<std::pair<int32_t, int32_t>> shown_;  // of each run, from the last picture's last back
};

// Whether the matrix puts each pixel of its space exactly on one of the buffer's: no scale, turn or skew,
// and a move by whole pixels.
bool pixelExact(const cairo_matrix_t& m) {
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0) &&
         std::abs(m.x0) < (1 << 30) && std::abs(m.y0) < (1 << 30);
}

// Draws display objects on one cairo context of width × height pixels, skipping what lies outside it.
class Painter {
 public:
  // With a cache, shapes come from its pictures where they can, but for the cover's: the background that
  // stands for the clear must be drawn exactly (its tiles are exact).
  // With a bitmap cache, the pixels of bitmaps are converted for cairo only when they change, and put down
  // as they are where they fall on whole pixels unscaled. With a tile cache, large shapes that stay where
  // they are come from its tiles. With bands, many pictures at once are put down by several threads.
  Painter(cairo_t* cr, int32_t width, int32_t height, std::vector<uint32_t>& scratch, bool smoothing = true,
          ShapeCache* cache = nullptr, const DisplayObject* cover = nullptr, BitmapCache* bitmaps = nullptr,
          TileCache* tiles = nullptr, Bands* bands = nullptr)
      : cr_(cr),
        clip_{0, 0, width, height},
        scratch_(scratch),
        smoothing_(smoothing),
        cache_(cache),
        cover_(cover),
        bitmaps_(bitmaps),
        tiles_(tiles),
        bands_(bands) {
    if (cache_) {
      target_ = cairo_get_target(cr_);
      buffer_ = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target_));
      stride_ = cairo_image_surface_get_stride(target_) / int32_t(sizeof(uint32_t));
    }
  }

  // Puts down the pictures still waiting and hands the buffer back to cairo, once drawing is over.
  void finish() { toCairo(); }

  // Draws only what touches the clip, and puts pictures down only within it (cairo is given its own clip).
  void setClip(const Clip& clip) {
    flush();
    clip_ = clip;
  }

  // Clears the clip to the opaque colour (0xAARRGGBB), as what is drawn first; with a cache (which writes the
  // buffer's pixels directly). Not counted with the pictures' pixels: filling is too quick to wake the bands for.
  void clear(uint32_t colour) {
    if (clip_.empty()) return;
    pending_.push_back({nullptr, 0, {}, clip_.left, clip_.top, clip_.top, clip_.bottom, 255, colour});
  }

  // Draws the items that touch the clip, as drawing the objects they were listed from would.
  void drawItems(const std::vector<Item>& items, const std::vector<std::string>& texts);

  // The shapes as they are, under the matrix and tint.
  void drawShapes(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                  bool bold) {
    toCairo();
    cairo_set_matrix(cr_, &matrix);
    for (const movie::Shape* shape : shapes) drawShape(*shape, tint, bold);
  }

 private:
  // The object's own shapes (some inside), from a picture or tiles, or drawn; drawn when there is no box.
  // Those of the cover come only from tiles, which hold exactly what drawing them puts down.
  void drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box, bool cover,
                     const cairo_matrix_t& matrix, const Tint& tint, bool bold);

  // Puts the picture down with its corner at (x, y) of the buffer, under the alpha (0 to 255), as cairo
  // would put it down over what is there: with those before it, before anything is drawn with cairo.
  void putDown(const Picture& picture, int32_t x, int32_t y, uint32_t alpha) {
    const Clip within = Clip{x, y, x + picture.width, y + picture.height}.within(clip_);
    if (alpha == 0 || within.empty() || picture.runs.empty()) return;  // (a picture all transparent may keep no pixels)
    pending_.push_back({picture.pixels.data(), picture.width, picture.runs, x, y, within.top, within.bottom, alpha});
    pendingPixels_ += within.area();
    if (alpha == 255) pendingSolid_ += picture.solid * within.area() / (int64_t(picture.width) * picture.height);
  }
  // Puts the pictures waiting down, in bands side by side when they are many.
  void flush();

  // Between drawing with cairo and writing the buffer's pixels directly, cairo is told.
  void toPixels() {
    if (direct_) return;
    cairo_surface_flush(target_);
    direct_ = true;
  }
  void toCairo() {
    flush();
    if (!direct_) return;
    cairo_surface_mark_dirty(target_);
    direct_ = false;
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

  // A text field's text in its box (x, y, width, height) at its size, in its colour (0xRRGGBB).
  void drawField(std::string_view text, const std::array<double, 5>& box, movie::Align align, uint32_t colour,
                 const cairo_matrix_t& matrix, const Tint& tint) {
    cairo_set_matrix(cr_, &matrix);
    drawText(text, box[0], box[1], box[2], box[3], box[4], align, tint.apply(0xff000000 | colour), false);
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

  // With a bitmap cache, `kept` is what it keeps of the bitmap under the tint, when the frame's list found
  // it, and `version` the version of the pixels listed (a listed bitmap is not disposed).
  void drawBitmap(const flash::display::BitmapData& data, bool smoothing, const cairo_matrix_t& matrix,
                  const Tint& tint, BitmapCache::Tinted* kept = nullptr, uint64_t version = 0) {
    if (!kept && data.pixels().empty()) return;  // disposed
    const std::vector<uint32_t>* converted = &scratch_;
    if (bitmaps_) {
      BitmapCache::Tinted& entry = kept ? *kept : bitmaps_->entryOf(data, tint);
      if (!BitmapCache::current(entry, kept ? version : data.version())) {
        flush();  // (pictures waiting may show the pixels as they were)
        BitmapCache::convert(entry, data, tint);
      }
      const Picture& picture = entry.picture;
      // On whole pixels, unscaled, cairo puts each pixel down as it is, smoothed or not: so do we.
      if (buffer_ && pixelExact(matrix)) return putDown(picture, int32_t(matrix.x0), int32_t(matrix.y0), 255);
      converted = &picture.pixels;
    } else {
      convertPixels(data, tint, scratch_);
    }
    toCairo();
    cairo_set_matrix(cr_, &matrix);
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(converted->data())), CAIRO_FORMAT_ARGB32, data.width(),
        data.height(), data.width() * 4);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), smoothing && smoothing_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, data.width(), data.height());
    cairo_fill(cr_);
    cairo_surface_destroy(image);
  }

  cairo_t* cr_;
  Clip clip_;
  std::vector<uint32_t>& scratch_;  // a bitmap's pixels as cairo takes them
  bool smoothing_;
  ShapeCache* cache_;
  const DisplayObject* cover_;
  BitmapCache* bitmaps_;
  TileCache* tiles_;
  std::vector<PlacedTile> placed_;  // the tiles of the shapes being drawn
  // With a cache: the buffer's pixels, and whether they are being written directly.
  cairo_surface_t* target_ = nullptr;
  uint32_t* buffer_ = nullptr;
  int32_t stride_ = 0;  // in pixels
  bool direct_ = false;
  // The pictures to put down before anything else is drawn, and how many pixels they hold.
  std::vector<Pending> pending_;
  int64_t pendingPixels_ = 0;
  int64_t pendingSolid_ = 0;  // about how many of those are opaque (of pictures put down under no alpha)
  Bands* bands_;
};

// Draws the shapes under the matrix and tint into the picture's pixels (of its size, transparent before) and
// finds its runs; false when cairo could not.
bool paint(Picture& picture, const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
           const Tint& tint, std::vector<uint32_t>& scratch) {
  picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          picture.width, picture.height, picture.width * 4);
  cairo_t* cr = cairo_create(surface);
  Painter(cr, picture.width, picture.height, scratch).drawShapes(shapes, matrix, tint, false);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (drawn) findRuns(picture);
  return drawn;
}

// A copy of the shapes, to tell later whether shapes at the same address are still the same.
std::vector<movie::Shape> copyOf(const std::vector<const movie::Shape*>& shapes) {
  std::vector<movie::Shape> copy(shapes.size());
  std::ranges::transform(shapes, copy.begin(), [](const movie::Shape* shape) { return *shape; });
  return copy;
}

bool sameShapes(const std::vector<movie::Shape>& kept, const std::vector<const movie::Shape*>& shapes) {
  return std::ranges::equal(kept, shapes, [](const movie::Shape& a, const movie::Shape* b) {
    return a.kind == b->kind && a.points == b->points && a.fill == b->fill &&
           a.stroke.has_value() == b->stroke.has_value() &&
           (!a.stroke || (a.stroke->width == b->stroke->width && a.stroke->color == b->stroke->color));
  });
}

}  // namespace

// Pictures of drawn shapes, each the shapes of one frame under one scale, rotation and skew (the linear part
// of their matrix), one tint and one position within a pixel (in steps of 1/kSteps), so that placing the
// picture at a whole pixel puts its edges where drawing the shapes anew would. A picture is made the second
// time its key is met (what changes every frame is drawn anew, without one), dropped after kIdleFrames
// frames unused, and the least recently used go first when the pictures would take more than kCapBytes.
class ShapeCache {
 public:
  static constexpr int kSteps = 8;
  static constexpr double kMaxSide = 256;  // larger shapes are not kept whole: a picture would cost as much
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
      group.shapes = copyOf(shapes);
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
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, key.linear[0], key.linear[1], key.linear[2], key.linear[3], phaseX - left, phaseY - top);
    if (!paint(*picture, shapes, matrix, key.tint, scratch)) return nullptr;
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

// Large shapes that stay as they are (a background, a trunk), kept in tiles of kTile x kTile pixels laid from
// the whole pixel of their position: a small change over them, or a scroll that brings more of them in, puts
// down the tiles it touches rather than having cairo outline and fill all of them again for a few pixels.
// Each tile is drawn with the shapes' own matrix and tint, moved by whole pixels, so it holds what drawing
// them would put there. Tiles are made only for shapes drawn in the frame before under the same matrix and
// tint, or moved since by whole pixels (what turns or moves by parts of a pixel every frame is drawn anew), at
// most kMakeAtOnce in a frame (a draw that still lacks some is drawn anew); those unused for kIdleFrames
// frames (ten seconds) are dropped, and the least recently used go first when the tiles would take more than
// their cap. A tile its shapes leave empty keeps no pixels.
class TileCache {
 public:
  static constexpr int32_t kTile = 128;
  static constexpr uint64_t kIdleFrames = 300;  // a finger sweeping to and fro comes back to them
  static constexpr int kMakeAtOnce = 16;

  using Placed = PlacedTile;

  // The tiles that hold the shapes' pixels within the clip, made where missing, each with its corner in
  // the buffer; false when the shapes are to be drawn anew instead. The box is the shapes' under the
  // matrix, without its translation.
  bool find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
            const movie::Box& box, const Clip& clip, std::vector<uint32_t>& scratch, std::vector<Placed>& placed) {
    placed.clear();
    const Clip area = touched(box, matrix, clip);
    if (area.empty()) return true;
    // The tiles are laid from the whole pixel of the shapes' position, so that shapes moved by whole pixels
    // (a scroll) find the tiles made where they were.
    const double originX = std::floor(matrix.x0), originY = std::floor(matrix.y0);
    if (!(std::abs(originX) < ShapeCache::kFar && std::abs(originY) < ShapeCache::kFar)) return false;
    const int32_t ox = int32_t(originX), oy = int32_t(originY);
    const Key key{
        &shapes, {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0 - originX, matrix.y0 - originY}, wordsOf(tint)};
    Entry& entry = entries_[key];
    // Tiles are made for shapes drawn in the frame before under the same matrix, or one moved by whole
    // pixels: they stayed as they were.
    const bool still = (entry.met != 0 && entry.met + 1 == frame_) || entry.lastUsed != 0;
    entry.met = frame_;
    if (!still) return false;
    entry.lastUsed = frame_;
    if (entry.shapes.empty() || !sameShapes(entry.shapes, shapes)) {
      forget(entry);
      entry.shapes = copyOf(shapes);
    }
    auto tileOf = [](int32_t pixel) { return pixel >= 0 ? pixel / kTile : -((kTile - 1 - pixel) / kTile); };
    for (int32_t ty = tileOf(area.top - oy); oy + ty * kTile < area.bottom; ++ty) {
      for (int32_t tx = tileOf(area.left - ox); ox + tx * kTile < area.right; ++tx) {
        std::unique_ptr<Picture>& tile = entry.tiles[uint64_t(uint32_t(ty)) << 32 | uint32_t(tx)];
        if (!tile) {
          if (made_ >= kMakeAtOnce) return false;
          if (bytes_ + kBytes > capBytes_) shrink();
          if (bytes_ + kBytes > capBytes_) return false;  // everything kept is in use this frame
          ++made_;
          auto made = std::make_unique<Picture>();
          made->width = made->height = kTile;
          cairo_matrix_t moved = matrix;
          moved.x0 = key.matrix[4] - tx * kTile;
          moved.y0 = key.matrix[5] - ty * kTile;
          if (!paint(*made, shapes, moved, tint, scratch)) return false;
          if (made->runs.empty()) made->pixels.clear();  // nothing of them falls in it: nothing to keep
          made->pixels.shrink_to_fit();
          tile = std::move(made);
          bytes_ += tile->bytes();
        }
        tile->lastUsed = frame_;
        placed.push_back({tile.get(), ox + tx * kTile, oy + ty * kTile});
      }
    }
    return true;
  }

  // After each frame: drops what has not been used for a while.
  void endFrame() {
    ++frame_;
    made_ = 0;
    if (frame_ % 16 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
      Entry& entry = it->second;
      std::erase_if(entry.tiles, [this](auto& tile) {
        if (!tile.second || tile.second->lastUsed + kIdleFrames >= frame_) return false;
        bytes_ -= tile.second->bytes();
        return true;
      });
      if (entry.met + kIdleFrames < frame_ && entry.lastUsed + kIdleFrames < frame_) {
        forget(entry);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }

  size_t bytes() const { return bytes_; }

  // The most the tiles may take: what a scroll through art a few screens tall keeps of it grows with the
  // screen. What is kept beyond a lowered cap goes once a tile is to be made.
  void setCapBytes(size_t bytes) { capBytes_ = bytes; }

 private:
  static constexpr size_t kBytes = sizeof(Picture) + size_t(kTile) * kTile * sizeof(uint32_t);

  struct Key {
    const std::vector<const movie::Shape*>* shapes;
    std::array<double, 6> matrix;
    std::array<double, 8> tint;

    // Bit for bit, as the hash sees them.
    bool operator==(const Key& o) const {
      auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
      return shapes == o.shapes && std::ranges::equal(matrix, o.matrix, same) && std::ranges::equal(tint, o.tint, same);
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = std::bit_cast<uintptr_t>(k.shapes);
      for (const double w : k.matrix) h = (h ^ std::bit_cast<uint64_t>(w)) * 0x9e3779b97f4a7c15u;
      for (const double w : k.tint) h = (h ^ std::bit_cast<uint64_t>(w)) * 0x9e3779b97f4a7c15u;
      return size_t(h ^ h >> 29);
    }
  };
  struct Entry {
    std::vector<movie::Shape> shapes;  // what the tiles show, once they are made
    std::unordered_map<uint64_t, std::unique_ptr<Picture>> tiles;  // by row << 32 | column, from the origin
    uint64_t met = 0, lastUsed = 0;  // the frames
  };

  void forget(Entry& entry) {
    for (const auto& [where, tile] : entry.tiles) {
      if (tile) bytes_ -= tile->bytes();
    }
    entry.tiles.clear();
  }

  // Drops the least recently used tiles not used this frame until a quarter of the cap is free.
  void shrink() {
    std::vector<std::pair<uint64_t, std::unique_ptr<Picture>*>> old;
    for (auto& [key, entry] : entries_) {
      for (auto& [where, tile] : entry.tiles) {
        if (tile && tile->lastUsed < frame_) old.emplace_back(tile->lastUsed, &tile);
      }
    }
    std::ranges::sort(old, {}, &std::pair<uint64_t, std::unique_ptr<Picture>*>::first);
    for (const auto& [lastUsed, tile] : old) {
      if (bytes_ <= capBytes_ / 4 * 3) return;
      bytes_ -= (*tile)->bytes();
      tile->reset();
    }
  }

  std::unordered_map<Key, Entry, KeyHash> entries_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  int made_ = 0;  // this frame
  size_t capBytes_ = size_t(32) << 20;
};

namespace {

void Painter::drawOwnShapes(const std::vector<const movie::Shape*>& shapes, const movie::Box* box, bool cover,
                            const cairo_matrix_t& matrix, const Tint& tint, bool bold) {
  int32_t x, y;
  double alpha;
  if (cache_ && box) {
    if (const Picture* picture = cover ? nullptr : cache_->find(shapes, matrix, tint, *box, scratch_, x, y, alpha)) {
      putDown(*picture, x, y, uint32_t(alpha * 255 + 0.5));
      return;
    }
    const bool large = box->right - box->left > ShapeCache::kMaxSide || box->bottom - box->top > ShapeCache::kMaxSide;
    if (large && tiles_ && tiles_->find(shapes, matrix, tint, *box, clip_, scratch_, placed_)) {
      for (const PlacedTile& tile : placed_) putDown(*tile.tile, tile.x, tile.y, 255);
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

// Puts the premultiplied source pixels over the target's: each channel the source's plus the target's times
// 255 less the source's alpha, over 255, rounded as pixman rounds.
void blendOver(const uint32_t* source, uint32_t* target, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi16(255);
  const __m128i alphas = _mm_set1_epi32(int32_t(0xff000000));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    // Four opaque pixels replace the target's, four transparent ones leave it.
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), alphas));
    if (opaque == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphas), zero)) == 0xffff) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
    // Each pixel's alpha in the four 16-bit lanes of its channels.
    const __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i low = _mm_unpacklo_epi32(alpha, alpha), high = _mm_unpackhi_epi32(alpha, alpha);
    low = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0), 0);
    high = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0), 0);
    auto scaled = [&](__m128i channels, __m128i a) {
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, _mm_sub_epi16(full, a)), half);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i kept =
        _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero), low), scaled(_mm_unpackhi_epi8(d, zero), high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_add_epi8(s, kept));
  }
#endif
  for (; i < count; ++i) target[i] = source[i] + times(target[i], 255 - (source[i] >> 24));
}

// Puts the picture down with its corner at (x, y) of the buffer (`stride` pixels a row), within the clip,
// under its alpha, as cairo would put it down over what is there. With coverers (of its band, which is the clip),
// it is put down only about where later pictures leave it seen.
void putDownWithin(const Pending& picture, uint32_t* buffer, int32_t stride, const Clip& clip, Coverers* coverers) {
  const int32_t x = picture.x, y = picture.y;
  const uint32_t alpha = picture.alpha;
  // The buffer's pixels under a run a few runs on (a row or so further down, a page away) are asked for
  // ahead: waiting for them is much of the time.
  constexpr size_t kAhead = 16;
  const std::span<const Picture::Run> runs = picture.runsWithin(clip.top, clip.bottom);
  for (size_t r = 0; r < runs.size(); ++r) {
    if (r + kAhead < runs.size()) {
      const Picture::Run& next = runs[r + kAhead];
      const uint32_t* line = buffer + ptrdiff_t(y + next.y) * stride;
      __builtin_prefetch(line + std::clamp(x + next.x, clip.left, clip.right - 1), 1);
      __builtin_prefetch(line + std::clamp(x + next.x + next.length - 1, clip.left, clip.right - 1), 1);
    }
    const Picture::Run& run = runs[r];
    const int32_t row = y + run.y;
    auto [from, to] = coverers
                          ? coverers->nextShown()
                          : std::pair(std::max(x + run.x, clip.left), std::min(x + run.x + run.length, clip.right));
    if (from >= to) continue;
    const uint32_t* source = picture.pixels + ptrdiff_t(run.y) * picture.width + (from - x);
    uint32_t* target = buffer + ptrdiff_t(row) * stride + from;
    if (alpha == 255) {
      if (run.opaque()) {
        std::copy(source, source + (to - from), target);
      } else {
        blendOver(source, target, to - from);
      }
      continue;
    }
    for (int32_t i = 0; i < to - from; ++i) {
      const uint32_t s = times(source[i], alpha);
      target[i] = s + times(target[i], 255 - (s >> 24));
    }
  }
}

// Clears the clip of the buffer to the colour, but where coverers (of its band, which is the clip) show that
// the pictures cover it.
void clearWithin(uint32_t colour, uint32_t* buffer, int32_t stride, const Clip& clip, const Coverers* coverers) {
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    uint32_t* target = buffer + ptrdiff_t(y) * stride;
    if (!coverers) {
      std::fill(target + clip.left, target + clip.right, colour);
      continue;
    }
    coverers->eachOpen(y, [&](int32_t from, int32_t to) { std::fill(target + from, target + to, colour); });
  }
}

void Painter::flush() {
  if (pending_.empty()) return;
  toPixels();
  // Pictures lying several deep are put down only about where they show: each band first finds what later
  // pictures cover of each one. That pays when their opaque pixels would cover the clip twice over; below, the
  // pictures mostly show (a crowd of small shapes took a quarter longer with it). A clear, which covers all
  // before it, may only come first.
  const bool deep = pendingSolid_ >= 2 * clip_.area() &&
                    std::all_of(pending_.begin() + 1, pending_.end(), [](const Pending& p) { return p.pixels; });
  // Each band of the clip's rows has all the pictures put down in it, in their order, by a thread of its own:
  // every pixel comes out as drawn in one pass.
  Bands::rows(bands_, clip_.bottom - clip_.top, pendingPixels_, [&](int32_t from, int32_t to) {
    const Clip band{clip_.left, clip_.top + from, clip_.right, clip_.top + to};
    thread_local Coverers coverers;
    if (deep) coverers.find(pending_, band);
    Coverers* over = deep ? &coverers : nullptr;
    for (const Pending& p : pending_) {
      if (p.top >= band.bottom || p.bottom <= band.top) continue;
      if (p.pixels) {
        putDownWithin(p, buffer_, stride_, band, over);
      } else {
        clearWithin(p.colour, buffer_, stride_, band, over);
      }
    }
  });
  pending_.clear();
  pendingPixels_ = 0;
  pendingSolid_ = 0;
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


}  // namespace

// What one object puts in the buffer in a frame, as far as telling whether it changed goes: the object,
// everything its drawing depends on, and the pixels it touches. Objects that draw nothing have none.
struct Item {
  const DisplayObject* object = nullptr;
  uint64_t serial = 0;
  double matrix[6] = {};
  Tint tint;
  // The own shapes: their list and the shapes in it, their box under the matrix without its translation,
  // and whether they are plain (no text: they may come from a picture).
  const std::vector<const movie::Shape*>* shapes = nullptr;
  uint64_t shapesHash = 0;
  movie::Box box;
  bool plain = true;
  // A bitmap: its data, the version of its pixels and what the renderer keeps of them under the tint.
  const flash::display::BitmapData* data = nullptr;
  uint64_t version = 0;
  BitmapCache::Tinted* kept = nullptr;
  // A text field: its box, size, colour and alignment; its text is texts[text].
  std::array<double, 5> field = {};
  uint32_t colour = 0;
  uint32_t text = 0;
  movie::Align align = movie::Align::Center;
  bool cover = false, smoothing = false, bold = false;
  Clip pixels;

  // Whether the other item (of the last frame) draws the same as this one, moved by (dx, dy) whole pixels.
  bool sameAs(const Item& o, const std::vector<std::string>& texts, const std::vector<std::string>& otherTexts,
              int32_t dx, int32_t dy) const {
    return object == o.object && serial == o.serial && sameLook(o) && movedBy(o, dx, dy) &&
           (field[4] == 0 || texts[text] == otherTexts[o.text]);
  }
  // All but where it is and its text.
  bool sameLook(const Item& o) const {
    return std::memcmp(matrix, o.matrix, 4 * sizeof(double)) == 0 && std::memcmp(&tint, &o.tint, sizeof tint) == 0 &&
           shapes == o.shapes && shapesHash == o.shapesHash && data == o.data && version == o.version &&
           std::memcmp(field.data(), o.field.data(), sizeof field) == 0 && colour == o.colour && align == o.align &&
           cover == o.cover && smoothing == o.smoothing && bold == o.bold;
  }
  // Whether the other item is this one's position less (dx, dy): exactly when that is no move at all (its
  // pixels too), else within what rounding leaves of a whole-pixel move made through a few matrices (its
  // pixels, cut at the buffer's edges, may then differ).
  bool movedBy(const Item& o, int32_t dx, int32_t dy) const {
    if (dx == 0 && dy == 0) return std::memcmp(matrix + 4, o.matrix + 4, 2 * sizeof(double)) == 0 && pixels == o.pixels;
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-7 * std::max(1.0, std::abs(a)); };
    return near(matrix[4], o.matrix[4] + dx) && near(matrix[5], o.matrix[5] + dy);
  }
};

namespace {

void Painter::drawItems(const std::vector<Item>& items, const std::vector<std::string>& texts) {
  for (const Item& item : items) {
    if (!item.pixels.overlaps(clip_)) continue;
    cairo_matrix_t m;
    cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3], item.matrix[4],
                      item.matrix[5]);
    if (item.shapes && !missesClip(item.box, m, clip_)) {
      drawOwnShapes(*item.shapes, item.plain ? &item.box : nullptr, item.cover, m, item.tint, item.bold);
    }
    if (item.data) {
      drawBitmap(*item.data, item.smoothing, m, item.tint, item.kept, item.version);
    } else if (item.field[4] != 0) {
      drawField(texts[item.text], item.field, item.align, item.colour, m, item.tint);
    }
  }
}

// Lists, in drawing order, the items of what is drawn within a clip of the buffer (the whole buffer, for a
// frame): each object that shows and draws something there, with all its drawing depends on.
class Collector {
 public:
  // What the buffer shows of bitmaps is kept in `bitmaps` through the frame.
  Collector(std::vector<Item>& items, std::vector<std::string>& texts, Roles& roles, const Clip& buffer,
            const DisplayObject* cover, BitmapCache& bitmaps)
      : items_(items), texts_(texts), roles_(roles), buffer_(buffer), cover_(cover), bitmaps_(bitmaps) {}

  // The container's children that show, and their descendants, under the matrix and tint.
  void children(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
                const Tint& tint) {
    eachShown(container, matrix, tint, buffer_, roles_,
              [this](const DisplayObject& child, Role role, const auto& shapes, const movie::Box& box, bool plain,
                     const cairo_matrix_t& m, const Tint& t) { content(child, role, shapes, box, plain, m, t); });
  }

  // The object, whether it shows or not, and its descendants, under the matrix and tint (its own included).
  void object(const DisplayObject& object, const cairo_matrix_t& matrix, const Tint& tint) {
    if (tint.hides() || !drawable(matrix)) return;
    const auto& shapes = object.drawnShapes();
    movie::Box box;
    const bool plain = boundsUnder(shapes, matrix, box);
    content(object, roles_.of(object), shapes, box, plain, matrix, tint);
  }

 private:
  void content(const DisplayObject& object, Role role, const std::vector<const movie::Shape*>& shapes,
               const movie::Box& box, bool plain, const cairo_matrix_t& m, const Tint& tint) {
    Item item;
    Clip pixels;
    auto add = [&](const movie::Box& area) { join(pixels, area, m, buffer_); };
    if (!shapes.empty()) {
      add(box);
      item.shapes = &shapes;
      item.box = box;
      item.plain = plain;
      uint64_t h = shapes.size();
      for (const movie::Shape* shape : shapes) h = (h ^ std::bit_cast<uintptr_t>(shape)) * 0x9e3779b97f4a7c15u;
      item.shapesHash = h;
    }
    switch (role.kind) {
      case Role::Kind::Art: break;
      case Role::Kind::Field: {
        const auto& field = static_cast<const flash::text::TextField&>(object);
        add(fieldArea(field, m));
        item.field[0] = field.boxX();
        item.field[1] = field.boxY();
        item.field[2] = field.boxWidth();
        item.field[3] = field.boxHeight();
        item.field[4] = field.textSize() != 0 ? field.textSize() : -0.0;  // (0 tells there is no text to compare)
        item.colour = field.textColor();
        item.align = alignOf(field.align());
        item.text = uint32_t(texts_.size());
        texts_.push_back(field.text());
        break;
      }
      case Role::Kind::Bitmap: {
        const auto& bitmap = static_cast<const flash::display::Bitmap&>(object);
        // Read only: asking a bitmap for its pixels to change would count as a change.
        const flash::display::BitmapData* data = bitmap.shownData();
        if (!data) break;
        add(bitmapArea(*data, m));
        item.data = data;
        if (!pixels.empty()) {
          item.version = data->version();
          if (!data->pixels().empty()) item.kept = &bitmaps_.entryOf(*data, tint);  // (not disposed)
        }
        item.smoothing = bitmap.smoothing();
        break;
      }
      case Role::Kind::Container: break;
    }
    if (!pixels.empty()) {
      item.object = &object;
      item.serial = object.serial();
      item.matrix[0] = m.xx;
      item.matrix[1] = m.yx;
      item.matrix[2] = m.xy;
      item.matrix[3] = m.yy;
      item.matrix[4] = m.x0;
      item.matrix[5] = m.y0;
      item.tint = tint;
      item.cover = &object == cover_;
      item.bold = role.bold;
      item.pixels = pixels;
      items_.push_back(item);
    }
    if (role.kind == Role::Kind::Container) {
      children(static_cast<const flash::display::DisplayObjectContainer&>(object), m, tint);
    }
  }

  std::vector<Item>& items_;
  std::vector<std::string>& texts_;
  Roles& roles_;
  Clip buffer_;
  const DisplayObject* cover_;
  BitmapCache& bitmaps_;
};

}  // namespace

// The rectangles to draw anew: few, and never overlapping (a pixel in two would be drawn over twice).
class Region {
 public:
  static constexpr size_t kMost = 8;

  void add(const Clip& clip) {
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

  int64_t area() const {
    int64_t total = 0;
    for (const Clip& r : rects_) total += r.area();
    return total;
  }
  const std::vector<Clip>& rects() const { return rects_; }
  void clear() { rects_.clear(); }
  void assign(std::vector<Clip> rects) { rects_ = std::move(rects); }
  void set(const Clip& whole) { rects_.assign(1, whole); }

 private:
  std::vector<Clip> rects_;
};
namespace {


// The renderers of one run alive (the run draws into bitmaps while it has one), and what its draws into
// bitmaps keep from one to the next, as frames do: pictures of shapes and bitmaps' pixels as cairo takes
// them.
struct RunRenderers {
  int live = 0;
  struct Drawing {
    ShapeCache shapes;
    BitmapCache bitmaps;
    Roles roles;
    std::vector<Item> items;  // what a draw lists, and their texts
    std::vector<std::string> texts;
    std::vector<uint32_t> area, scratch;  // the pixels drawn on, premultiplied; for the painter
    std::unique_ptr<Bands> bands = Bands::forThisMachine();
  };
  std::unique_ptr<Drawing> drawing;
};

// The whole pixels that hold the rectangle, within the bitmap's.
Clip pixelsHolding(const flash::geom::Rectangle& r, int32_t width, int32_t height) {
  auto within = [](double v, int32_t high) { return std::isnan(v) ? 0 : int32_t(std::clamp(v, 0.0, double(high))); };
  return {within(std::floor(r.x), width), within(std::floor(r.y), height), within(std::ceil(r.x + r.width), width),
          within(std::ceil(r.y + r.height), height)};
}

// BitmapData.draw: the source in its own space under the matrix, its own placement ignored. Only the
// pixels it can touch are taken from the bitmap, premultiplied, drawn on and given back.
void drawIntoBitmap(RunRenderers::Drawing& state, flash::display::BitmapData& target, const DisplayObject& source,
                    const flash::geom::Matrix& matrix, const flash::geom::ColorTransform* colorTransform,
                    const flash::geom::Rectangle* clipRect, bool smoothing) {
  if (std::as_const(target).pixels().empty()) return;  // disposed
  Tint tint;
  if (colorTransform) {
    const auto& c = *colorTransform;
    tint = {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
            c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
  }
  const cairo_matrix_t m = cairoMatrix(matrix);
  if (tint.hides() || !drawable(m)) return;
  const int32_t width = target.width(), height = target.height();
  const Clip bounds = clipRect ? pixelsHolding(*clipRect, width, height) : Clip{0, 0, width, height};
  state.items.clear();
  state.texts.clear();
  Collector(state.items, state.texts, state.roles, bounds, nullptr, state.bitmaps).object(source, m, tint);
  Clip area;
  for (const Item& item : state.items) area = area.empty() ? item.pixels : area.joined(item.pixels);
  if (area.empty()) return;

  // Taken for writing only now: that moves the bitmap's version on, and a draw that touches nothing
  // leaves the bitmap as it was.
  std::vector<uint32_t>& pixels = target.pixels();
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  state.area.resize(size_t(w) * size_t(h));
  Bands::rows(state.bands.get(), h, int64_t(w) * h, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* from = pixels.data() + size_t(y + area.top) * size_t(width) + size_t(area.left);
      std::transform(from, from + w, state.area.data() + size_t(y) * size_t(w), premultiply);
    }
  });
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(state.area.data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(surface);
  // Pictures are put down by whole pixels: under a clip that cuts pixels, everything is drawn by cairo.
  bool wholePixels = true;
  if (clipRect) {
    cairo_rectangle(cr, clipRect->x - area.left, clipRect->y - area.top, clipRect->width, clipRect->height);
    cairo_clip(cr);
    const double edges[] = {clipRect->x, clipRect->y, clipRect->x + clipRect->width, clipRect->y + clipRect->height};
    wholePixels = std::ranges::all_of(edges, [](double v) { return v == std::floor(v); });
  }
  // The items, listed in the bitmap's pixels, drawn in those of the area.
  for (Item& item : state.items) {
    item.matrix[4] -= area.left;
    item.matrix[5] -= area.top;
    item.pixels = {item.pixels.left - area.left, item.pixels.top - area.top, item.pixels.right - area.left,
                   item.pixels.bottom - area.top};
  }
  Painter painter(cr, w, h, state.scratch, smoothing, wholePixels ? &state.shapes : nullptr, nullptr, &state.bitmaps,
                  nullptr, state.bands.get());
  painter.drawItems(state.items, state.texts);
  painter.finish();
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  const uint32_t opaque = target.transparent() ? 0 : 0xff000000;
  Bands::rows(state.bands.get(), h, int64_t(w) * h, [&](int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* from = state.area.data() + size_t(y) * size_t(w);
      std::transform(from, from + w, pixels.data() + size_t(y + area.top) * size_t(width) + size_t(area.left),
                     [opaque](uint32_t p) { return unpremultiply(p) | opaque; });
    }
  });
  state.shapes.endFrame();
  state.bitmaps.endFrame();
}

}  // namespace

// What the last frame drew, item by item, and what the next frame draws anew.
struct Frames {
  std::vector<Item> items, next;
  std::vector<std::string> texts, nextTexts;
  Roles roles;
  Region region;
  std::vector<uint8_t> matched;  // for each item of the last frame, whether the next frame has it unchanged
  std::unordered_map<const DisplayObject*, uint32_t> where;  // the last frame's items by object, made when needed
  bool whole = true;  // the next frame is drawn whole (the buffer is new)
  // The whole pixels the last frame's content is moved by before the next frame draws on it: a scroll
  // moves most of what is drawn by the same whole pixels, and moving the buffer leaves to draw only
  // what scrolled in, what moved otherwise and what changed.
  int32_t dx = 0, dy = 0;

  // Notes in the region what the next frame draws anew, and the move it starts with, if any.
  void compare(const Clip& buffer) {
    dx = dy = 0;
    where.clear();
    differences(buffer, 0, 0);
    const int64_t still = region.area();
    if (still * 4 >= buffer.area()) {
      // Much changed: if most of it moved by the same whole pixels, the move may leave less to draw. Moving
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

 private:
  // The index of the object's item in the last frame, if it has one at or after `from`, not far on.
  size_t find(const DisplayObject* object, size_t from) {
    if (from < items.size() && items[from].object == object) return from;
    if (where.empty()) {
      for (size_t i = 0; i < items.size(); ++i) where.emplace(items[i].object, uint32_t(i));
    }
    const auto it = where.find(object);
    return it != where.end() && it->second >= from && it->second - from <= 16 ? it->second : items.size();
  }

  // Notes in the region what differs between the last frame's items, moved by (byX, byY), and the next's: the
  // pixels of every item that came, went or changed, before (where the move put them) and after, and with
  // a move what it brings into the buffer. Items found in both in the same order and unchanged are drawn as
  // they were; any other order counts as a change of those moved.
  void differences(const Clip& buffer, int32_t byX, int32_t byY) {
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
      region.add(item.pixels);
      if (found < items.size()) cursor = found + 1;
    }
    for (size_t i = 0; i < items.size(); ++i) {
      if (matched[i]) continue;
      const Clip& p = items[i].pixels;
      region.add(Clip{p.left + byX, p.top + byY, p.right + byX, p.bottom + byY}.within(buffer));
    }
    if (byY != 0) {
      region.add(byY > 0 ? Clip{0, 0, buffer.right, byY} : Clip{0, buffer.bottom + byY, buffer.right, buffer.bottom});
    }
    if (byX != 0) {
      region.add(byX > 0 ? Clip{0, 0, byX, buffer.bottom} : Clip{buffer.right + byX, 0, buffer.right, buffer.bottom});
    }
  }

  // The whole-pixel move shared by the most pixels among the items that moved and did not change
  // otherwise, if it is most of the pixels of the items that changed (as in a scroll).
  std::pair<int32_t, int32_t> commonMove(const Clip& buffer) {
    struct Move {
      int32_t dx, dy;
      int64_t pixels;
    };
    std::vector<Move> moves;
    int64_t changed = 0;  // the pixels of the items that changed
    size_t cursor = 0;
    for (const Item& item : next) {
      const size_t found = find(item.object, cursor);
      if (found < items.size() && matched[found]) {
        cursor = found + 1;
        continue;
      }
      changed += item.pixels.area();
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
    if (most == moves.end() || most->pixels * 4 < changed * 3) return {0, 0};
    return {most->dx, most->dy};
  }
};

namespace {

// Moves the surface's pixels by (dx, dy); those moved in from beyond its edges are left as they were.
void movePixels(cairo_surface_t* surface, int32_t dx, int32_t dy) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  const int32_t width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int32_t from = std::max(0, dx), to = std::min(width, width + dx);  // the columns written
  if (to > from && std::abs(dy) < height) {
    auto moveRow = [&](int32_t y) {
      std::memmove(data + ptrdiff_t(y) * stride + ptrdiff_t(from) * 4,
                   data + ptrdiff_t(y - dy) * stride + ptrdiff_t(from - dx) * 4, size_t(to - from) * 4);
    };
    // Rows are taken before they are written over.
    if (dy > 0) {
      for (int32_t y = height - 1; y >= dy; --y) moveRow(y);
    } else {
      for (int32_t y = 0; y < height + dy; ++y) moveRow(y);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

Renderer::Renderer(flash::Runtime& run, int32_t width, int32_t height)
    : run_(run),
      width_(0),
      height_(0),
      cache_(std::make_unique<ShapeCache>()),
      tiles_(std::make_unique<TileCache>()),
      bitmaps_(std::make_unique<BitmapCache>()),
      frames_(std::make_unique<Frames>()),
      bands_(Bands::forThisMachine()) {
  resize(width, height);
  RunRenderers& renderers = run_.extension<RunRenderers>();
  if (renderers.live++ == 0) {
    renderers.drawing = std::make_unique<RunRenderers::Drawing>();
    flash::display::BitmapData::setDrawFunction(
        run_, [&renderers](flash::display::BitmapData& target, const DisplayObject& source,
                           const flash::geom::Matrix& matrix, const flash::geom::ColorTransform* colorTransform,
                           const flash::geom::Rectangle* clipRect, bool smoothing) {
          drawIntoBitmap(*renderers.drawing, target, source, matrix, colorTransform, clipRect, smoothing);
        });
  }
}

Renderer::~Renderer() {
  frames_.reset();
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  RunRenderers& renderers = run_.extension<RunRenderers>();
  if (--renderers.live == 0) {
    flash::display::BitmapData::setDrawFunction(run_, nullptr);
    renderers.drawing.reset();
  }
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
  frames_->whole = true;  // a new buffer holds nothing yet
  tiles_->setCapBytes((size_t(32) << 20) + size_t(width) * size_t(height) * sizeof(uint32_t) * 2);
}

void Renderer::render(const flash::display::Stage& stage) {
  Frames& frames = *frames_;
  const Clip buffer{0, 0, width_, height_};
  // An opaque background over every pixel stands for the clear to the stage's colour.
  const DisplayObject* cover = coveringBackground(stage, width_, height_);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  frames.next.clear();
  frames.nextTexts.clear();
  Collector(frames.next, frames.nextTexts, frames.roles, buffer, cover, *bitmaps_).children(stage, identity, Tint{});
  if (frames.whole) {
    frames.region.set(buffer);
  } else {
    frames.compare(buffer);
  }
  frames.whole = false;
  if (frames.dx != 0 || frames.dy != 0) {
    movePixels(surface_, frames.dx, frames.dy);
    changed_ = {0, 0, width_, height_};
  }

  // Each rectangle that changed: cleared to the stage's colour (or to the background) and everything over it
  // drawn, within it.
  Painter painter(cr_, width_, height_, scratch_, true, cache_.get(), cover, bitmaps_.get(), tiles_.get(),
                  bands_.get());
  for (const Clip& rect : frames.region.rects()) {
    painter.finish();
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr_);
    painter.setClip(rect);
    if (!cover) painter.clear(0xffffffff);  // the stage's colour
    painter.drawItems(frames.next, frames.nextTexts);
    const Clip before{changed_.left, changed_.top, changed_.right, changed_.bottom};
    const Clip after = before.empty() ? rect : before.joined(rect);
    changed_ = {after.left, after.top, after.right, after.bottom};
  }
  painter.finish();
  cairo_reset_clip(cr_);
  cache_->endFrame();
  tiles_->endFrame();
  bitmaps_->endFrame();
  std::swap(frames.items, frames.next);
  std::swap(frames.texts, frames.nextTexts);
  cairo_surface_flush(surface_);
}

Renderer::Area Renderer::takeChanged() {
  const Area area = changed_;
  changed_ = {};
  return area;
}

size_t Renderer::keptBytes() const { return cache_->bytes() + tiles_->bytes() + bitmaps_->bytes(); }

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
