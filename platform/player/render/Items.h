#pragma once
// What a frame draws, item by item: the walk over the display list that lists, in drawing order, each
// object that shows and draws something within the buffer, with all its drawing depends on.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "player/render/Caches.h"
#include "player/render/Shapes.h"

namespace flash::display {
class DisplayObjectContainer;
class Stage;
}  // namespace flash::display

namespace player::render {

// What the painter does with an object besides its drawn shapes, by its class.
struct Role {
  enum class Kind : uint8_t { Art, Field, Bitmap, Container };
  Kind kind = Kind::Art;
  bool bold = false;  // a button: its text is bold
};

// The roles of the classes met so far, and the last one asked for (most siblings share a class).
class Roles {
 public:
  Role of(const flash::display::DisplayObject& object) {
    const std::type_info* type = &typeid(object);
    if (type == lastType_) return lastRole_;
    return learn(object, type);
  }

 private:
  Role learn(const flash::display::DisplayObject& object, const std::type_info* type);

  std::vector<std::pair<const std::type_info*, Role>> roles_;
  const std::type_info* lastType_ = nullptr;
  Role lastRole_;
};

// What one object puts in the buffer in a frame, as far as telling whether it changed goes: the object,
// everything its drawing depends on, and the pixels it touches. Objects that draw nothing have none.
struct Item {
  const flash::display::DisplayObject* object = nullptr;
  uint64_t serial = 0;
  double matrix[6] = {};
  Tint tint;
  // The own shapes: their list and the shapes in it, their box under the matrix without its translation,
  // and whether they are plain (no text: they may come from a raster).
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
  // A masked object opens a group: the group's opening item, the mask's items, the items of what the object
  // draws (itself and its descendants), and the group's closing item. The opening and the closing items
  // have the masked object, its matrix and, as pixels, what the group may show (where its content and its
  // mask's meet); the opening's `text` is how many items follow it up to and including the closing one, its
  // `version` how many of those are the mask's. `soft`: the mask's alpha masks (else its shapes clip).
  enum class Mark : uint8_t { None, Open, Mask, Close };
  Mark mark = Mark::None;
  bool soft = false;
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
           cover == o.cover && smoothing == o.smoothing && bold == o.bold && mark == o.mark && soft == o.soft &&
           (mark != Mark::Open || text == o.text);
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

// What an item list's opaque rectangles paint over wholly within a clip of the buffer (of whole pixels), with
// the index of the item of each, in drawing order (those of masked groups left out: a mask may let what lies
// beneath show).
struct Covers {
  std::vector<Clip> clips;
  std::vector<uint32_t> items;

  void find(const std::vector<Item>& list, const Clip& clip);
  void clear() {
    clips.clear();
    items.clear();
  }
  // What the items after the item paint over wholly.
  std::span<const Clip> after(size_t item) const;
};

// Lists, in drawing order, the items of what is drawn within a clip of the buffer (the whole buffer, for a
// frame): each object that shows and draws something there, with all its drawing depends on.
class Collector {
 public:
  // What the buffer shows of bitmaps is kept in `bitmaps` through the frame. The cover's item is marked.
  // With `snapLarge`, large shapes are placed on whole pixels (see snappedForTiles). With `waiting`, the objects
  // that would draw over a quarter of the buffer or more but for their tint, which hides them (a scene come in
  // wholly see-through, to fade in), are listed there; their descendants are not looked at.
  Collector(std::vector<Item>& items, std::vector<std::string>& texts, Roles& roles, const Clip& buffer,
            const flash::display::DisplayObject* cover, BitmapCache& bitmaps, bool snapLarge = false,
            std::vector<const flash::display::DisplayObject*>* waiting = nullptr)
      : items_(items),
        texts_(texts),
        roles_(roles),
        buffer_(buffer),
        cover_(cover),
        bitmaps_(bitmaps),
        snapLarge_(snapLarge),
        waiting_(waiting) {}

  // The container's children that show, and their descendants, under the matrix and tint.
  void children(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
                const Tint& tint);

  // The object, whether it shows or not, and its descendants, under the matrix and tint (its own included).
  void object(const flash::display::DisplayObject& object, const cairo_matrix_t& matrix, const Tint& tint);

 private:
  void content(const flash::display::DisplayObject& object, Role role, const std::vector<const movie::Shape*>& shapes,
               const movie::Box& box, bool plain, const cairo_matrix_t& m, const Tint& tint);
  [[gnu::always_inline]] inline void ownContent(const flash::display::DisplayObject& object, Role role,
                  const std::vector<const movie::Shape*>& shapes, const movie::Box& box, bool plain,
                  const cairo_matrix_t& m, const Tint& tint);
  // The masked object's group (see Item): nothing when its content and its mask do not meet in the clip.
  [[gnu::noinline, gnu::cold]] void maskedContent(const flash::display::DisplayObject& object,
                                                const flash::display::DisplayObject& mask,
                     Role role, const std::vector<const movie::Shape*>& shapes, const movie::Box& box, bool plain,
                     const cairo_matrix_t& m, const Tint& tint);

  std::vector<Item>& items_;
  std::vector<std::string>& texts_;
  Roles& roles_;
  Clip buffer_;
  const flash::display::DisplayObject* cover_;
  BitmapCache& bitmaps_;
  bool snapLarge_;
  std::vector<const flash::display::DisplayObject*>* waiting_;
  bool inMask_ = false;  // listing a mask's items (a mask's own mask is not used)
};

// Where an object's own plain shapes of the box (under the matrix without its translation) are drawn on the
// screen: large ones (beyond what a raster keeps whole) neither turned nor skewed, with their translation
// moved to the nearest whole pixel, at most half a pixel off. So what moves by parts of a pixel every frame
// (a page scrolled on a screen that fits the game by a scale that is not whole) moves their pixels by whole
// ones: the buffer's move and the kept tiles serve it instead of cairo drawing it all again. The rule depends
// on nothing but the frame, so a frame drawn by what changed is placed exactly as one drawn whole.
// Everything else keeps the matrix.
cairo_matrix_t snappedForTiles(const cairo_matrix_t& m, const movie::Box& box);

// The object whose first shape, drawn first, is an opaque rectangle over every pixel of a buffer of width ×
// height, if any: the first shape of the first object, a rectangle under a matrix without rotation or skew.
// It stands for the clear to the stage's colour.
const flash::display::DisplayObject* coveringBackground(const flash::display::Stage& stage, int32_t width,
                                                        int32_t height);

}  // namespace player::render
