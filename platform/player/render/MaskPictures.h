#pragma once
// What the renderer keeps of soft masks: the alpha of each, drawn once, to put through rather than draw again.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/render/Items.h"

namespace player::render {

class Bands;

// Pictures of the alpha of soft masks (a mask and what it masks both cached as bitmaps), each drawn from its
// shapes once and put through wherever the mask goes, on the nearest whole pixel as cached bitmaps are put
// down: a light following a finger costs a mask put through, not its shapes filled anew each frame. A
// picture serves the mask's items alike in everything but where the first of them lies; those unused for
// kIdleFrames frames are dropped, and the least recently used go first beyond kCapBytes.
class MaskPictures {
 public:
  static constexpr uint64_t kIdleFrames = 60;
  static constexpr size_t kCapBytes = size_t(16) << 20;

  // A pattern for cairo to mask with: the alpha of the mask's `count` items, as drawing them with cairo on
  // the whole pixel nearest the first's place puts it, its matrix placing it in the buffer. The pattern is
  // the caller's to destroy. Null when the items draw nothing. With bands, a picture is drawn by them side by side.
  cairo_pattern_t* find(const Item* mask, size_t count, Bands* bands = nullptr);

  // After each frame: drops what has not been used for a while.
  void endFrame();

  size_t bytes() const { return bytes_; }

 private:
  struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
      if (surface) cairo_surface_destroy(surface);  // (a pattern still using it keeps it)
    }

    std::vector<uint64_t> key;  // the items' shapes, linear parts, alpha, and places from the first's
    std::vector<movie::Shape> shapes;  // what it shows, to tell it from other shapes at the same address
    cairo_surface_t* surface = nullptr;
    int32_t left = 0, top = 0;  // its corner from the whole pixel nearest the first item's place
    uint64_t lastUsed = 0;
    size_t bytes = 0;
  };

  static void keyOf(const Item* mask, size_t count, std::vector<uint64_t>& key);
  bool sameShapes(const Picture& picture, const Item* mask, size_t count);
  static void make(Picture& picture, const Item* mask, size_t count, Bands* bands);
  void drop(std::vector<std::unique_ptr<Picture>>::iterator at);

  std::vector<std::unique_ptr<Picture>> pictures_;  // few: one per soft mask showing
  std::vector<uint64_t> key_;  // the one being looked for
  std::vector<const movie::Shape*> shapes_;  // and its shapes
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
};

}  // namespace player::render
