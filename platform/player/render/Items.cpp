#include "player/render/Items.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "flash/display/Bitmap.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Stage.h"
#include "flash/text/TextField.h"

namespace player::render {

using flash::display::DisplayObject;

Role Roles::learn(const DisplayObject& object, const std::type_info* type) {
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

namespace {

// Where the shapes draw, of their box and that of those not see-through (`seen`): see-through shapes are left out
// (a hit area over the screen would count as drawn over all of it), but in a mask, whose shapes clip whatever
// their colours, or under a tint that adds alpha.
const movie::Box& drawnBox(const movie::Box& box, const movie::Box& seen, const Tint& tint, bool inMask) {
  return inMask || tint.ao > 0 ? box : seen;
}

// Whether the object, hidden by its tint, would draw over a quarter of the clip or more under the matrix: a
// scene come in wholly see-through, most likely to fade in.
bool waitsOverMuch(const DisplayObject& object, const cairo_matrix_t& m, const Clip& clip) {
  const flash::geom::Rectangle own = object.getBounds(&object);
  Clip over;
  join(over, {own.x, own.y, own.x + own.width, own.y + own.height}, m, clip);
  return over.area() * 4 >= clip.area();
}

// Each child of the container that may show, in drawing order, with its role, its drawn shapes, their box
// under its matrix without the translation (and whether they are plain: no text), its matrix and its tint:
// the children that are visible, can be drawn under their matrix, are not art wholly outside the clip and
// are not hidden by their tint. Those hidden by their tint over much of the clip go to `waiting`, if given.
template <class Visit>
void eachShown(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
               const Tint& tint, const Clip& clip, Roles& roles, bool inMask,
               std::vector<const DisplayObject*>* waiting, Visit&& visit) {
  for (const auto& child : container.children()) {
    if (!child->visible()) continue;
    const cairo_matrix_t m = product(child->matrix(), matrix);
    if (!drawable(m)) continue;
    const Role role = roles.of(*child);
    const auto& shapes = child->drawnShapes();
    movie::Box box, seen;
    const bool plain = boundsUnder(shapes, m, box, &seen);
    // Art with nothing of it inside (or nothing at all) is done with before its tint is worked out.
    if (role.kind == Role::Kind::Art && missesClip(box, m, clip)) continue;
    const Tint t = Tint::of(*child).then(tint);
    if (t.hides() && waiting && !child->masked() && waitsOverMuch(*child, m, clip)) waiting->push_back(child.get());
    if (t.hides() || child->masked()) continue;  // (a mask is drawn only as its object's mask)
    visit(*child, role, shapes, drawnBox(box, seen, t, inMask), plain, m, t);
  }
}

// The item stands for the object drawn under the matrix: what tells it from the last frame's items.
void standFor(Item& item, const DisplayObject& object, const cairo_matrix_t& m) {
  item.object = &object;
  item.serial = object.serial();
  item.matrix[0] = m.xx;
  item.matrix[1] = m.yx;
  item.matrix[2] = m.xy;
  item.matrix[3] = m.yy;
  item.matrix[4] = m.x0;
  item.matrix[5] = m.y0;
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

}  // namespace

void Collector::children(const flash::display::DisplayObjectContainer& container, const cairo_matrix_t& matrix,
                         const Tint& tint) {
  eachShown(container, matrix, tint, buffer_, roles_, inMask_, inMask_ ? nullptr : waiting_,
            [this](const DisplayObject& child, Role role, const auto& shapes, const movie::Box& box, bool plain,
                   const cairo_matrix_t& m, const Tint& t) { content(child, role, shapes, box, plain, m, t); });
}

void Collector::object(const DisplayObject& object, const cairo_matrix_t& matrix, const Tint& tint) {
  if (tint.hides() || !drawable(matrix)) return;
  const auto& shapes = object.drawnShapes();
  movie::Box box, seen;
  const bool plain = boundsUnder(shapes, matrix, box, &seen);
  content(object, roles_.of(object), shapes, drawnBox(box, seen, tint, inMask_), plain, matrix, tint);
}

cairo_matrix_t snappedForTiles(const cairo_matrix_t& m, const movie::Box& box) {
  const bool large = box.right - box.left > ShapeCache::kMaxSide || box.bottom - box.top > ShapeCache::kMaxSide;
  if (!large || m.xy != 0 || m.yx != 0 ||
      !(std::abs(m.x0) < ShapeCache::kFar && std::abs(m.y0) < ShapeCache::kFar)) {
    return m;
  }
  cairo_matrix_t snapped = m;
  snapped.x0 = std::floor(m.x0 + 0.5);
  snapped.y0 = std::floor(m.y0 + 0.5);
  return snapped;
}

inline void Collector::ownContent(const DisplayObject& object, Role role, const std::vector<const movie::Shape*>& shapes,
                           const movie::Box& box, bool plain, const cairo_matrix_t& matrix, const Tint& tint) {
  // Only shapes are moved onto whole pixels (not a field's text, nor a bitmap), never the cover (it stands for
  // the clear, exactly), nor a mask; the object's children keep its own matrix.
  const bool snap = snapLarge_ && plain && !shapes.empty() && !inMask_ && &object != cover_ &&
                    (role.kind == Role::Kind::Art || role.kind == Role::Kind::Container);
  const cairo_matrix_t m = snap ? snappedForTiles(matrix, box) : matrix;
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
    standFor(item, object, m);
    item.tint = tint;
    item.cover = &object == cover_;
    item.bold = role.bold;
    item.pixels = pixels;
    items_.push_back(item);
  }
  if (role.kind == Role::Kind::Container) {
    children(static_cast<const flash::display::DisplayObjectContainer&>(object), matrix, tint);
  }
}

void Collector::content(const DisplayObject& object, Role role, const std::vector<const movie::Shape*>& shapes,
                        const movie::Box& box, bool plain, const cairo_matrix_t& m, const Tint& tint) {
  if (const DisplayObject* mask = object.maskObject(); mask && !inMask_) [[unlikely]] {
    return maskedContent(object, *mask, role, shapes, box, plain, m, tint);
  }
  ownContent(object, role, shapes, box, plain, m, tint);
}

void Collector::maskedContent(const DisplayObject& object, const DisplayObject& mask, Role role,
                              const std::vector<const movie::Shape*>& shapes, const movie::Box& box, bool plain,
                              const cairo_matrix_t& m, const Tint& tint) {
  // The mask lies where its own transform puts it on the stage (or in its root's space, off the display list),
  // whatever the object's: from the object's space, through the stage's, to the buffer.
  cairo_matrix_t toObject = cairoMatrix(object.concatenatedMatrix());
  if (cairo_matrix_invert(&toObject) != CAIRO_STATUS_SUCCESS) return;
  const cairo_matrix_t maskToStage = cairoMatrix(mask.concatenatedMatrix());
  cairo_matrix_t maskToObject, maskMatrix;
  cairo_matrix_multiply(&maskToObject, &maskToStage, &toObject);
  cairo_matrix_multiply(&maskMatrix, &maskToObject, &m);

  const size_t open = items_.size();
  items_.emplace_back();
  const bool soft = object.cacheAsBitmap() && mask.cacheAsBitmap();
  inMask_ = true;
  // A shape mask clips whatever its colours; a soft one masks by its alpha, as its own tint leaves it.
  Collector::object(mask, maskMatrix, soft ? Tint::of(mask) : Tint{});
  inMask_ = false;
  const size_t content = items_.size();
  ownContent(object, role, shapes, box, plain, m, tint);
  Clip masking, drawn;
  for (size_t i = open + 1; i < items_.size(); ++i) {
    Clip& into = i < content ? masking : drawn;
    into = into.empty() ? items_[i].pixels : into.joined(items_[i].pixels);
  }
  const Clip shown = drawn.within(masking);
  if (shown.empty()) {
    items_.resize(open);
    return;
  }
  for (size_t i = open + 1; i < content; ++i) items_[i].mark = Item::Mark::Mask;
  Item& opening = items_[open];
  standFor(opening, object, m);
  opening.mark = Item::Mark::Open;
  opening.soft = soft;
  opening.pixels = shown;
  opening.text = uint32_t(items_.size() - open);
  opening.version = content - open - 1;
  Item closing = opening;
  closing.mark = Item::Mark::Close;
  closing.text = 0;
  closing.version = 0;
  items_.push_back(closing);
}

void Covers::find(const std::vector<Item>& list, const Clip& clip) {
  clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const Item& item = list[i];
    if (item.mark == Item::Mark::Open) {
      i += item.text;  // (the group's items, to its closing one)
      continue;
    }
    if (!item.shapes || !item.pixels.overlaps(clip)) continue;
    cairo_matrix_t m;
    cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3], item.matrix[4],
                      item.matrix[5]);
    if (missesClip(item.box, m, clip)) continue;
    for (const movie::Shape* shape : *item.shapes) {
      if (const Clip c = coveredBy(*shape, m, item.tint, clip); !c.empty()) {
        clips.push_back(c);
        items.push_back(uint32_t(i));
      }
    }
  }
}

std::span<const Clip> Covers::after(size_t item) const {
  const auto first = std::upper_bound(items.begin(), items.end(), uint32_t(item));
  return std::span<const Clip>(clips).subspan(size_t(first - items.begin()));
}

const DisplayObject* coveringBackground(const flash::display::Stage& stage, int32_t width, int32_t height) {
  const flash::display::DisplayObjectContainer* container = &stage;
  cairo_matrix_t matrix;
  cairo_matrix_init_identity(&matrix);
  Tint tint;
  while (container) {
    const auto first = std::ranges::find_if(container->children(), [](const auto& c) { return c->visible(); });
    if (first == container->children().end()) return nullptr;
    const DisplayObject& object = **first;
    if (object.masked() || object.maskObject()) return nullptr;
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

}  // namespace player::render
