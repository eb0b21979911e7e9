#pragma once
// The pixels of what a frame draws first, kept while it stays the same: a scene fading in over art that
// stays as it is (a game's sky coming in over its garden) is drawn each frame over these pixels, not over
// the art drawn again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "player/render/Damage.h"
#include "player/render/Items.h"
#include "player/render/Raster.h"

namespace player::render {

class Bands;
class Warmer;

// A buffer's worth of pixels: the stage's colour and a frame's first items, drawn as they are and nothing
// after them. Made once from the buffer, where the last frame drew little over those items, when much of a
// frame is to be drawn anew over them; it serves the frames whose lists start with the same items, and goes
// after kIdleFrames frames it did not serve.
class Backdrop {
 public:
  static constexpr uint64_t kIdleFrames = 30;

  // How many of the frame's first items it holds the pixels of: those the list starts with, unchanged,
  // when more follow them; 0 when it serves none.
  size_t serves(const std::vector<Item>& next, const std::vector<std::string>& texts) const;

  // How many of the next frame's first items a backdrop would be made of, from the last frame's buffer: the
  // items both frames start with, unchanged, and not within a masked group, when they draw over a buffer's
  // worth of pixels at least, the items after them in the last frame over a quarter of the buffer at most, and
  // a see-through item over a quarter of it at least lies over them in the next (a fade). 0 when none is worth
  // it.
  static size_t worth(const Frames& frames, const Clip& buffer);

  // Takes the room for a backdrop of a buffer of this size ahead, its pages found while a core is idle: for a
  // fade foreseen (a large object come in wholly see-through), whose first frame then makes its backdrop in
  // memory already found. Unused for kIdleFrames frames, it goes.
  void takeRoomAhead(int32_t width, int32_t height);

  // Takes the buffer's pixels as the backdrop of the next frame's first `held` items; false when there is no
  // memory for it. Where the last frame drew over those items (`over()`), the caller then draws the stage's
  // colour and those items on `surface()`, and the backdrop holds them.
  bool make(const Frames& frames, size_t held, cairo_surface_t* buffer, Bands* bands);
  const std::vector<Clip>& over() const { return over_.rects(); }
  // The items it holds, as the frame that made it listed them.
  const std::vector<Item>& items() const { return items_; }
  cairo_surface_t* surface() const { return surface_; }
  // Then puts its pixels there back in the buffer within the rectangles (those the frame draws anew; elsewhere
  // the buffer keeps what it showed): there it shows the items as the backdrop does.
  void putBack(cairo_surface_t* buffer, const std::vector<Clip>& within) const;

  // Its pixels (opaque, a row after another) and their runs, a row each: it lies at the buffer's corner.
  const uint32_t* pixels() const { return pixels_.get(); }
  std::span<const Raster::Run> runs() const { return runs_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // After each frame: whether the frame drew over it. Unused for long, it goes (and its room).
  void endFrame(bool used);
  // Gives its pixels back (a new buffer).
  void drop();

  size_t bytes() const { return bytes_ + runs_.capacity() * sizeof(Raster::Run) + items_.capacity() * sizeof(Item); }

  Backdrop();
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  struct Free {
    void operator()(uint32_t* p) const;
  };
  // The room for a buffer of this size: false when there is no memory for it.
  bool room(int32_t width, int32_t height);

  std::unique_ptr<uint32_t[], Free> pixels_;
  size_t bytes_ = 0;  // of the pixels
  int32_t width_ = 0, height_ = 0;
  std::vector<Raster::Run> runs_;
  cairo_surface_t* surface_ = nullptr;  // on the pixels
  std::vector<Item> items_;             // those it holds, as their frame listed them
  std::vector<std::string> texts_;
  Region over_;
  uint64_t idle_ = 0;
  std::unique_ptr<Warmer> warmer_;  // (made when room is first taken ahead)
};

}  // namespace player::render
