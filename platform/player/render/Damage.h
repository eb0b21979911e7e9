#pragma once
// What changed since the last frame: the items of the last frame against the next's, the region of the
// buffer to draw anew, and the move of the whole buffer a scroll starts with.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "player/render/Items.h"

namespace player::render {

// The rectangles to draw anew: few, and never overlapping (a pixel in two would be drawn over twice).
class Region {
 public:
  static constexpr size_t kMost = 8;

  // Adds the rectangle's pixels: it joins each rectangle it overlaps, or that it would join at little cost, and
  // when that makes too many, the two whose join adds least become one.
  void add(const Clip& clip);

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

// What the last frame drew, item by item, and what the next frame draws anew.
struct Frames {
  std::vector<Item> items, next;
  std::vector<std::string> texts, nextTexts;
  Covers covers, nextCovers;  // of items and next (found with them: the last frame's shapes may be gone)
  Roles roles;
  Region region;
  std::vector<uint8_t> matched;  // for each item of the last frame, whether the next frame has it unchanged
  std::unordered_map<const flash::display::DisplayObject*, uint32_t> where;  // the last frame's items by object,
                                                                             // made when needed
  // The objects hidden by their tint that would draw over much of the buffer (see Collector), of both frames.
  std::vector<const flash::display::DisplayObject*> waiting, nextWaiting;
  bool whole = true;  // the next frame is drawn whole (the buffer is new)
  // The whole pixels the last frame's content is moved by before the next frame draws on it: a scroll
  // moves most of what is drawn by the same whole pixels, and moving the buffer leaves to draw only
  // what scrolled in, what moved otherwise and what changed.
  int32_t dx = 0, dy = 0;

  // Notes in the region what the next frame draws anew in the buffer, and the move it starts with, if any:
  // the pixels of what changed, but where what is drawn after it paints over wholly in both frames.
  void compare(const Clip& buffer);
  // The next frame becomes the last.
  void advance() {
    std::swap(items, next);
    std::swap(texts, nextTexts);
    std::swap(covers, nextCovers);
    std::swap(waiting, nextWaiting);
  }
  // Whether an object hidden by its tint over much of the buffer came in with the next frame: a scene likely to
  // fade in over what is shown.
  bool comesInSeeThrough() const {
    return std::ranges::any_of(nextWaiting, [this](const auto* o) { return std::ranges::find(waiting, o) == waiting.end(); });
  }

 private:
  size_t find(const flash::display::DisplayObject* object, size_t from);
  // Adds the pixels of the clip that the region does not hold yet.
  void addApart(const Clip& clip);
  // Adds the item's pixels, moved by (byX, byY), but what the covers after it hide.
  void addShown(const Item& item, const Covers& over, size_t at, int32_t byX, int32_t byY, const Clip& buffer);
  void differences(const Clip& buffer, int32_t byX, int32_t byY);
  std::pair<int32_t, int32_t> commonMove(const Clip& buffer);
};

class Bands;

// Moves the surface's pixels by (dx, dy); those moved in from beyond its edges are left as they were. With
// bands, they share the moving out.
void movePixels(cairo_surface_t* surface, int32_t dx, int32_t dy, Bands* bands = nullptr);

}  // namespace player::render
