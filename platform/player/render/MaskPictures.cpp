#include "player/render/MaskPictures.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "player/render/Bands.h"
#include "player/render/Raster.h"

namespace player::render {

namespace {

// The items of the mask that draw into its alpha: those with shapes (a mask's bitmaps and text are not).
template <typename F>
void eachDrawing(const Item* mask, size_t count, F&& f) {
  for (size_t i = 0; i < count; ++i) {
    if (mask[i].shapes) f(mask[i]);
  }
}

// The first of them (one at least draws).
const Item& firstDrawing(const Item* mask, size_t count) {
  return *std::find_if(mask, mask + count, [](const Item& i) { return i.shapes != nullptr; });
}

uint64_t word(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

void MaskPictures::keyOf(const Item* mask, size_t count, std::vector<uint64_t>& key) {
  key.clear();
  const Item* first = nullptr;
  eachDrawing(mask, count, [&](const Item& item) {
    if (!first) first = &item;
    const double* m = item.matrix;
    key.insert(key.end(), {std::bit_cast<uint64_t>(item.shapes), item.shapesHash, word(m[0]), word(m[1]), word(m[2]),
                           word(m[3]), word(m[4] - first->matrix[4]), word(m[5] - first->matrix[5]),
                           word(item.tint.am), word(item.tint.ao)});
  });
}

bool MaskPictures::sameShapes(const Picture& picture, const Item* mask, size_t count) {
  shapes_.clear();
  eachDrawing(mask, count, [&](const Item& item) { shapes_.insert(shapes_.end(), item.shapes->begin(), item.shapes->end()); });
  return render::sameShapes(picture.shapes, shapes_);
}

cairo_pattern_t* MaskPictures::find(const Item* mask, size_t count, Bands* bands) {
  keyOf(mask, count, key_);
  if (key_.empty()) return nullptr;
  auto it = std::ranges::find_if(pictures_, [&](const auto& p) { return p->key == key_; });
  if (it != pictures_.end() && !sameShapes(**it, mask, count)) {
    drop(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    auto picture = std::make_unique<Picture>();
    picture->key = key_;
    make(*picture, mask, count, bands);
    if (!picture->surface) return nullptr;
    bytes_ += picture->bytes;
    it = pictures_.insert(pictures_.end(), std::move(picture));
    // The least recently used go first, never the one just made.
    while (bytes_ > kCapBytes && pictures_.size() > 1) {
      drop(std::ranges::min_element(pictures_.begin(), pictures_.end() - 1, {}, [](const auto& p) { return p->lastUsed; }));
      it = pictures_.end() - 1;
    }
  }
  Picture& picture = **it;
  picture.lastUsed = frame_;
  const Item& first = firstDrawing(mask, count);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture.surface);
  cairo_matrix_t place;
  cairo_matrix_init_translate(&place, -(std::nearbyint(first.matrix[4]) + picture.left),
                              -(std::nearbyint(first.matrix[5]) + picture.top));
  cairo_pattern_set_matrix(pattern, &place);
  return pattern;
}

void MaskPictures::make(Picture& picture, const Item* mask, size_t count, Bands* bands) {
  // The pixels the items touch, drawn as if the first lay on a whole pixel.
  const Item& first = firstDrawing(mask, count);
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  eachDrawing(mask, count, [&](const Item& item) {
    const double dx = item.matrix[4] - first.matrix[4], dy = item.matrix[5] - first.matrix[5];
    left = std::min(left, item.box.left + dx);
    top = std::min(top, item.box.top + dy);
    right = std::max(right, item.box.right + dx);
    bottom = std::max(bottom, item.box.bottom + dy);
    for (const movie::Shape* shape : *item.shapes) picture.shapes.push_back(*shape);
  });
  if (!(right > left && bottom > top) || right - left > 1 << 14 || bottom - top > 1 << 14) return;
  picture.left = int32_t(std::floor(left)) - 1;
  picture.top = int32_t(std::floor(top)) - 1;
  const int32_t width = int32_t(std::ceil(right)) + 1 - picture.left, height = int32_t(std::ceil(bottom)) + 1 - picture.top;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  // A large mask (a light opening over the screen, a new picture each frame) is drawn by the bands side by side,
  // each on its rows as a surface of their own, the shapes moved up by whole pixels: every pixel as drawn whole.
  // Each shape is filled over the pixels in turn (the light's soft rings one over another): they are the work.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  Bands::rows(bands, height, int64_t(width) * height * int64_t(picture.shapes.size()), [&](int32_t from, int32_t to) {
    cairo_surface_t* rows = cairo_image_surface_create_for_data(data + ptrdiff_t(from) * stride, CAIRO_FORMAT_A8,
                                                                width, to - from, stride);
    cairo_t* cr = cairo_create(rows);
    eachDrawing(mask, count, [&](const Item& item) {
      cairo_matrix_t m;
      cairo_matrix_init(&m, item.matrix[0], item.matrix[1], item.matrix[2], item.matrix[3],
                        item.matrix[4] - first.matrix[4] - picture.left,
                        item.matrix[5] - first.matrix[5] - picture.top - from);
      cairo_set_matrix(cr, &m);
      for (const movie::Shape* shape : *item.shapes) drawMaskShape(cr, *shape, &item.tint);
    });
    cairo_destroy(cr);
    cairo_surface_flush(rows);
    cairo_surface_destroy(rows);
  });
  cairo_surface_mark_dirty(surface);
  picture.surface = surface;
  picture.bytes = sizeof(Picture) + picture.key.size() * sizeof(uint64_t) +
                  picture.shapes.size() * sizeof(movie::Shape) +
                  size_t(cairo_image_surface_get_stride(surface)) * size_t(height);
}

void MaskPictures::drop(std::vector<std::unique_ptr<Picture>>::iterator at) {
  bytes_ -= (*at)->bytes;
  pictures_.erase(at);
}

void MaskPictures::endFrame() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if ((*it)->lastUsed + kIdleFrames < frame_) {
      drop(it);
      it = pictures_.begin();  // (few)
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace player::render
