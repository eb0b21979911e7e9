#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flash/display/DisplayObject.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"

namespace flash {
class Runtime;
}

namespace flash::display {

// A buffer of 0xAARRGGBB pixels (straight alpha), with a version that every change of them moves on.
class BitmapData : public Object {
  FLASH_CLASS("flash.display.BitmapData")

 public:
  // An opaque bitmap ignores the fill's alpha. Sizes must be 1..8191.
  BitmapData(int32_t width, int32_t height, bool transparent = true, uint32_t fillColor = 0xffffffff);
  // A bitmap that takes over the pixels, width × height of them row by row (a decoded picture's), as
  // they are: they are neither copied nor filled first.
  BitmapData(int32_t width, int32_t height, std::vector<uint32_t> pixels, bool transparent = true);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool transparent() const { return transparent_; }
  geom::Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

  uint32_t getPixel32(int32_t x, int32_t y) const;  // 0 outside
  uint32_t getPixel(int32_t x, int32_t y) const { return getPixel32(x, y) & 0xffffff; }
  void setPixel32(int32_t x, int32_t y, uint32_t argb);
  void fillRect(const geom::Rectangle& r, uint32_t argb);
  // Copies the source rectangle to the destination point; with mergeAlpha the source is blended
  // over what is there (source-over), else it replaces it.
  void copyPixels(const BitmapData& source, const geom::Rectangle& sourceRect, const geom::Point& destPoint,
                  bool mergeAlpha = false);
  void dispose();
  // Draws the source (with its children, in its own space, then under the matrix) into this bitmap,
  // limited to clipRect when given, with the current run's draw function: a run that has none (no renderer
  // draws for it) throws IllegalOperationError.
  void draw(const DisplayObject& source, const geom::Matrix* matrix = nullptr,
            const geom::ColorTransform* colorTransform = nullptr, const geom::Rectangle* clipRect = nullptr,
            bool smoothing = false);
  using DrawFunction =
      std::function<void(BitmapData& target, const DisplayObject& source, const geom::Matrix& matrix,
                         const geom::ColorTransform* colorTransform, const geom::Rectangle* clipRect, bool smoothing)>;
  // Sets how the run draws into bitmaps; the renderer installs its own on the run it draws for. A null
  // function takes it away.
  static void setDrawFunction(Runtime& run, DrawFunction draw);

  // A rectangle of whole pixels, its right and bottom edges excluded.
  struct Area {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Area&) const = default;
  };

  // The pixels to change: asking for them counts as a change of them all. Write them before the next
  // frame is drawn, not through a reference kept for later.
  std::vector<uint32_t>& pixels() { return pixelsWithin({0, 0, width_, height_}); }
  // The same, for a change of the pixels within the area only (those outside must stay as they are).
  std::vector<uint32_t>& pixelsWithin(const Area& area) {
    changed(area);
    return pixels_;
  }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // Moves on with every change of the pixels (each method that writes them, and pixels()), so that
  // what is made from them (the renderer's copy) can be kept until they change. No two bitmaps of the
  // program share a version, so a new bitmap made where a dead one lay is never taken for it.
  uint64_t version() const { return version_; }
  // Where the pixels changed since they were of the version: an empty area when they did not; nothing
  // when the bitmap cannot tell (the version is older than the last few changes it remembers, not one of
  // its own, or it was disposed of since), and then any of them may have.
  std::optional<Area> changedSince(uint64_t version) const;

 private:
  // One change of the pixels: the versions before and after it, and where it wrote.
  struct Change {
    uint64_t before, after;
    Area area;
  };
  static constexpr size_t kChanges = 16;  // remembered; older ones are merged into one

  // Moves the version on for a change of the pixels within the area.
  void changed(const Area& area);

  int32_t width_, height_;
  bool transparent_;
  std::vector<uint32_t> pixels_;
  uint64_t version_ = nextVersion();
  std::vector<Change> changes_;  // the last ones, oldest first

  static uint64_t nextVersion();
};

class Bitmap : public DisplayObject {
  FLASH_CLASS("flash.display.Bitmap")

 public:
  explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, std::string pixelSnapping = "auto",
                  bool smoothing = false)
      : bitmapData_(std::move(data)), pixelSnapping_(std::move(pixelSnapping)), smoothing_(smoothing) {}

  Ref<BitmapData> bitmapData() const { return bitmapData_; }
  // The bitmap data shown, read where no reference need be held (the renderer, each frame); null when none.
  const BitmapData* shownData() const { return bitmapData_.get(); }
  void setBitmapData(Ref<BitmapData> d) {
    bitmapData_ = d.shared();
    contentChanged();
  }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v) { smoothing_ = v; }

  bool ownShapesContain(double lx, double ly) const override;
  void addOwnBounds(const geom::Matrix& m, movie::Box& box) const override;

 private:
  std::shared_ptr<BitmapData> bitmapData_;
  std::string pixelSnapping_;
  bool smoothing_;
};

}  // namespace flash::display
