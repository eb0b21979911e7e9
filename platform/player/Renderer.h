#pragma once
// The renderer of a run: draws the stage's display list with cairo into one ARGB32 buffer at the
// stage's size, and draws display objects into BitmapData for the run's BitmapData.draw (which keeps
// pictures of what it draws, as frames do, while a renderer of the run lives).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flash/display/Stage.h"

using cairo_surface_t = struct _cairo_surface;
using cairo_t = struct _cairo;

namespace flash {
class Runtime;
}

namespace player {

namespace render {  // the renderer's parts, in render/
class ShapeCache;
class TileCache;
class BitmapCache;
class MaskPictures;
class Backdrop;
class Painter;
struct Item;
struct Covers;
struct Clip;
class Bands;
class Region;
struct Frames;
}  // namespace render

class Renderer {
 public:
  // A buffer of width × height pixels. While a renderer of the run lives, the run's BitmapData.draw draws
  // as the renderer does; other runs are not touched. The renderer goes before its run.
  Renderer(flash::Runtime& run, int32_t width, int32_t height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Resizes the buffer (its content is undefined until the next render). Sizes below 1 count as 1.
  void resize(int32_t width, int32_t height);
  // Draws the stage's display list over the stage's colour. Only what changed since the last frame is
  // drawn anew: the pixels of every object that came, went, moved, turned, was re-tinted or shows other
  // shapes, text or pixels, before and after, with everything over them, but where opaque rectangles drawn
  // over them hide them in both frames; the rest of the buffer keeps the last frame's. When much of what
  // changed moved by the same whole pixels (a scroll) and moving the last frame's pixels by as much leaves
  // less to draw, they are moved first, and what scrolled in is drawn anew with the rest. What lies outside
  // the buffer is skipped; the drawn shapes of a frame under the same scale and rotation are kept as
  // pictures and reused while they stay the same, large shapes that stay as they are in tiles; many
  // pictures at once are put down by several threads, each in rows of its own. When much is drawn anew over
  // what is drawn first and stays as it was (a scene fading in over a still one), the pixels of that are kept
  // while they serve, and drawn over.
  void render(const flash::display::Stage& stage);

  // A rectangle of the buffer's pixels, right and bottom edges excluded; empty when right <= left.
  struct Area {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  // The smallest rectangle that holds every pixel the renders since the last call changed (or may have
  // changed), and starts again from none: what a screen showing the buffer has to take anew.
  Area takeChanged();
  // The same pixels as a few rectangles that never overlap (at most eight; none when nothing changed), for a
  // screen that can take several: what changed in separate places comes as separate rectangles rather than
  // as the one that holds them all. Starts again from none, as takeChanged does.
  std::vector<Area> takeChangedAreas();

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // Premultiplied 0xAARRGGBB pixels in native byte order (cairo's ARGB32), row by row.
  const uint8_t* pixels() const;
  int32_t stride() const;  // bytes per row
  // The pixel at (x, y), unpremultiplied 0xAARRGGBB; 0 outside the buffer.
  uint32_t pixel(int32_t x, int32_t y) const;
  // Writes the buffer as a PNG; throws std::runtime_error when it cannot.
  void writePng(const std::filesystem::path& path) const;
  // The memory the kept pictures and tiles of shapes, the kept pixels of bitmaps and of what is drawn first
  // take, in bytes: the pictures and tiles are bounded and given back as they go unused, the pixels kept only
  // for the bitmaps the last frame drew (a bitmap's pixels are converted for drawing once, and again only when
  // they change), those of what is drawn first (a buffer's worth) while they serve.
  size_t keptBytes() const;

 private:
  // What the items are drawn over: the stage's colour, the buffer as it is (under an opaque background, or
  // where it shows the items before those drawn), or the backdrop.
  enum class Base : uint8_t { StageColour, AsItIs, Backdrop };
  // Draws the items, from the item `from` on, over the base within each rectangle.
  void paint(render::Painter& painter, cairo_t* cr, const std::vector<render::Clip>& rects,
             const std::vector<render::Item>& items, const std::vector<std::string>& texts,
             const render::Covers* covers, size_t from, Base base);
  // Makes the backdrop of the next frame's first items from the buffer, where that is worth it, and leaves the
  // buffer showing them as the backdrop does where the frame draws anew: how many it holds (0: none).
  size_t makeBackdrop(const render::Frames& frames, bool covered);

  flash::Runtime& run_;
  int32_t width_, height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::vector<uint32_t> scratch_;  // a bitmap's pixels as cairo takes them, for the painter
  std::unique_ptr<render::ShapeCache> cache_;
  std::unique_ptr<render::TileCache> tiles_;
  std::unique_ptr<render::BitmapCache> bitmaps_;
  std::unique_ptr<render::MaskPictures> maskPictures_;
  std::unique_ptr<render::Backdrop> backdrop_;  // the pixels of a frame's first items, while they serve
  std::unique_ptr<render::Frames> frames_;  // what the last frame drew, to tell what changed
  std::unique_ptr<render::Bands> bands_;    // threads that put pictures down beside this one; none on one core
  std::unique_ptr<render::Region> changed_;  // since takeChanged or takeChangedAreas
  std::thread fonts_;  // loading the text's fonts beside the first frames (see loadFonts)
};

}  // namespace player
