#include "player/render/Caches.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <utility>

#include "flash/display/Bitmap.h"
#include "player/render/Bands.h"
#include "player/render/Warmer.h"

namespace player::render {

// --- the pixels of bitmaps ---

BitmapCache::Tinted& BitmapCache::entryOf(const flash::display::BitmapData& data, const Tint& tint) {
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

void BitmapCache::convert(Tinted& entry, const flash::display::BitmapData& data, const Tint& tint) {
  Raster& raster = entry.raster;
  // Where the bitmap tells what changed since the pixels converted, only those are converted again.
  if (entry.converted && raster.width == data.width() && raster.height == data.height()) {
    if (const auto changed = data.changedSince(entry.version)) {
      const Clip area{changed->left, changed->top, changed->right, changed->bottom};
      if (!area.empty()) {
        convertPixelsWithin(data, tint, area, raster.pixels);
        findRunsOfRows(raster, area.top, area.bottom);
      }
      entry.version = data.version();
      return;
    }
  }
  convertPixels(data, tint, raster.pixels);
  raster.width = data.width();
  raster.height = data.height();
  findRuns(raster);
  entry.version = data.version();
  entry.converted = true;
}

void BitmapCache::endFrame() {
  // (Nothing to give back when the frame showed all that is kept, as most frames do.)
  for (auto it = entries_.begin(); used_ < kept_ && it != entries_.end();) {
    kept_ -= std::erase_if(it->second, [this](const auto& t) { return t->lastUsed != frame_; });
    it = it->second.empty() ? entries_.erase(it) : std::next(it);
  }
  used_ = 0;
  ++frame_;
}

size_t BitmapCache::bytes() const {
  size_t bytes = 0;
  for (const auto& [data, tinted] : entries_) {
    for (const auto& t : tinted) bytes += sizeof(Tinted) + t->raster.bytes();
  }
  return bytes;
}

// --- rasters of small shapes ---

namespace {

bool onePaint(const std::vector<const movie::Shape*>& shapes) {
  if (shapes.size() != 1) return false;
  const movie::Shape& s = *shapes.front();
  return !(s.fill && s.kind != movie::Shape::Kind::Polyline && s.stroke);
}

}  // namespace

const Raster* ShapeCache::find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix,
                               const Tint& tint, const movie::Box& box, int32_t& x, int32_t& y, double& alpha) {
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
  std::unique_ptr<Raster>& raster = group.rasters[phase];
  if (!raster) {
    // Made the second time it is met within a while.
    const bool due = group.met[phase] != 0 && group.met[phase] + kIdleFrames >= frame_;
    group.met[phase] = frame_;
    if (!due || !(raster = make(shapes, key, phase, box))) return nullptr;
    bytes_ += raster->bytes();
  }
  raster->lastUsed = frame_;
  x = int32_t(pixelX) + raster->left;
  y = int32_t(pixelY) + raster->top;
  return raster.get();
}

void ShapeCache::endFrame() {
  ++frame_;
  if (frame_ % 16 != 0) return;
  for (auto it = groups_.begin(); it != groups_.end();) {
    Group& group = it->second;
    for (auto& raster : group.rasters) {
      if (raster && raster->lastUsed + kIdleFrames < frame_) drop(raster);
    }
    if (group.lastUsed + kIdleFrames < frame_) {
      bytes_ -= group.bytes;
      it = groups_.erase(it);
    } else {
      ++it;
    }
  }
}

// Draws the raster of the group's shapes at the position within a pixel; null when there is no room.
std::unique_ptr<Raster> ShapeCache::make(const std::vector<const movie::Shape*>& shapes, const Key& key, size_t phase,
                                         const movie::Box& box) {
  const double phaseX = double(phase % kSteps) / kSteps, phaseY = double(phase / kSteps) / kSteps;
  auto raster = std::make_unique<Raster>();
  const double left = std::floor(box.left + phaseX), top = std::floor(box.top + phaseY);
  raster->left = int32_t(left);
  raster->top = int32_t(top);
  raster->width = std::max(1, int32_t(std::ceil(box.right + phaseX) - left));
  raster->height = std::max(1, int32_t(std::ceil(box.bottom + phaseY) - top));
  const size_t size = size_t(raster->width) * size_t(raster->height) * sizeof(uint32_t);
  if (bytes_ + size > kCapBytes) shrink(size);
  if (bytes_ + size > kCapBytes) return nullptr;  // everything kept is in use this frame
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, key.linear[0], key.linear[1], key.linear[2], key.linear[3], phaseX - left, phaseY - top);
  if (!paint(*raster, shapes, matrix, key.tint)) return nullptr;
  return raster;
}

void ShapeCache::drop(std::unique_ptr<Raster>& raster) {
  bytes_ -= raster->bytes();
  raster.reset();
}

void ShapeCache::clear(Group& group) {
  for (auto& raster : group.rasters) {
    if (raster) drop(raster);
  }
  group.met.fill(0);
}

// Drops the least recently used rasters, and groups, not used this frame until a quarter of the cap is
// free besides the room asked for.
void ShapeCache::shrink(size_t room) {
  std::vector<std::pair<uint64_t, std::unique_ptr<Raster>*>> old;
  for (auto& [key, group] : groups_) {
    for (auto& raster : group.rasters) {
      if (raster && raster->lastUsed < frame_) old.emplace_back(raster->lastUsed, &raster);
    }
  }
  std::ranges::sort(old, {}, &std::pair<uint64_t, std::unique_ptr<Raster>*>::first);
  for (const auto& [lastUsed, raster] : old) {
    if (bytes_ + room <= kCapBytes / 4 * 3) return;
    drop(*raster);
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

// --- tiles of large shapes ---

TileCache::TileCache() = default;
TileCache::~TileCache() = default;

bool TileCache::find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                     const movie::Box& box, const Clip& clip, std::vector<PlacedTile>& placed,
                     std::vector<Clip>& missing, Bands* bands) {
  placed.clear();
  missing.clear();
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
  // The tiles kept are placed at once; those missing are made first, as many as this frame may make.
  missing_.clear();
  for (int32_t ty = tileOf(area.top - oy); oy + ty * kTile < area.bottom; ++ty) {
    for (int32_t tx = tileOf(area.left - ox); ox + tx * kTile < area.right; ++tx) {
      if (const auto it = entry.tiles.find(where(tx, ty)); it == entry.tiles.end() || !it->second) {
        missing_.push_back({tx, ty});
      }
    }
  }
  if (!make(shapes, matrix, tint, key, entry, bands)) return false;
  // Those left for later frames are drawn anew, row by row, neighbours together.
  for (int32_t ty = tileOf(area.top - oy); oy + ty * kTile < area.bottom; ++ty) {
    for (int32_t tx = tileOf(area.left - ox); ox + tx * kTile < area.right; ++tx) {
      const int32_t x = ox + tx * kTile, y = oy + ty * kTile;
      const auto it = entry.tiles.find(where(tx, ty));
      if (it == entry.tiles.end() || !it->second) {
        const Clip cell = Clip{x, y, x + kTile, y + kTile}.within(area);
        if (!missing.empty() && missing.back().top == cell.top && missing.back().right == cell.left) {
          missing.back().right = cell.right;
        } else {
          missing.push_back(cell);
        }
        continue;
      }
      Raster* tile = it->second.get();
      tile->lastUsed = frame_;
      placed.push_back({tile, x + tile->left, y + tile->top});
    }
  }
  return true;
}

// Makes the missing tiles (missing_, row by row, left to right), as many as the frame may still make and
// the cap leaves room for; false when cairo could not draw them. The tiles of a row side by side are drawn as
// one strip, then cut: cairo outlines each shape once for the strip rather than once for each tile, and
// the strips are drawn by the bands side by side. A tile cut from a strip holds what drawing the shapes on
// the buffer puts there, as a band of the buffer's rows does (the shapes moved by whole pixels), but for
// cairo's rounding on a smaller surface.
bool TileCache::make(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                     const Key& key, Entry& entry, Bands* bands) {
  size_t count = std::min(missing_.size(), size_t(std::max(0, makeAtOnce_ - made_)));
  if (count > 0 && bytes_ + count * kBytes > capBytes_) shrink(count * kBytes);
  if (bytes_ + count * kBytes > capBytes_) count = (capBytes_ - std::min(bytes_, capBytes_)) / kBytes;
  if (count == 0) return true;  // (none may be made now, or everything kept is in use this frame)
  // A tile no shape's bounds reach (with a pixel to spare for their edges) holds nothing: it is neither drawn
  // nor given pixels. A page's art leaves many such between its parts.
  boxes_.clear();
  for (const movie::Shape* shape : shapes) {
    movie::Box box = kNoBox;
    extendUnder(shape->bounds, matrix, box);
    boxes_.push_back(box);
  }
  const int32_t ox = int32_t(matrix.x0 - key.matrix[4]), oy = int32_t(matrix.y0 - key.matrix[5]);
  for (size_t i = 0; i < count; ++i) {
    const int32_t x = ox + missing_[i].tx * kTile, y = oy + missing_[i].ty * kTile;
    const Clip around{x - 1, y - 1, x + kTile + 1, y + kTile + 1};
    missing_[i].reached = std::ranges::any_of(boxes_, [&](const movie::Box& b) {
      return std::isnan(b.left + b.top + b.right + b.bottom) || !missesClip(b, matrix, around);
    });
  }
  // The strips: runs of neighbouring tiles of a row that shapes reach, at most kStrip tiles long.
  struct Strip {
    size_t first, count;
  };
  std::vector<Strip> strips;
  for (size_t i = 0; i < count; ++i) {
    if (!missing_[i].reached) continue;
    const Strip* last = strips.empty() ? nullptr : &strips.back();
    if (last && last->count < kStrip && i == last->first + last->count && missing_[i].ty == missing_[last->first].ty &&
        missing_[i].tx == missing_[i - 1].tx + 1) {
      ++strips.back().count;
    } else {
      strips.push_back({i, 1});
    }
  }
  // The tiles' memory is taken here, by the drawing thread: taken by the bands, each thread's own pool of memory
  // would keep what the tiles given back leave (some tens of megabytes at 3840 x 2160).
  std::vector<std::unique_ptr<Raster>> made(count);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<Raster>& tile = made[i];
    if (!missing_[i].reached) {
      tile = std::make_unique<Raster>();
      tile->width = tile->height = kTile;
      continue;
    }
    if (!ahead_.empty()) {
      tile = std::move(ahead_.back());
      ahead_.pop_back();
    } else {
      tile = room();
    }
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto drawStrips = [&](int32_t) {
    thread_local std::vector<uint32_t> pixels;
    for (size_t s; (s = next.fetch_add(1)) < strips.size();) {
      const Strip& strip = strips[s];
      const Missing& first = missing_[strip.first];
      const int32_t width = int32_t(strip.count) * kTile;
      pixels.assign(size_t(width) * kTile, 0);
      cairo_surface_t* surface = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, kTile, width * 4);
      cairo_t* cr = cairo_create(surface);
      cairo_matrix_t moved = matrix;
      moved.x0 = key.matrix[4] - first.tx * kTile;
      moved.y0 = key.matrix[5] - first.ty * kTile;
      drawShapes(cr, shapes, moved, tint, false, Clip{0, 0, width, kTile});
      const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
      cairo_destroy(cr);
      cairo_surface_finish(surface);
      cairo_surface_destroy(surface);
      if (!drawn) {
        failed = true;
        continue;
      }
      for (size_t t = 0; t < strip.count; ++t) {
        Raster& tile = *made[strip.first + t];
        const uint32_t* cell = pixels.data() + t * kTile;
        // A tile keeps only the rows and columns its pixels that are not transparent lie within: one at the
        // edge of the art takes that much less memory.
        int32_t top = kTile, bottom = 0, left = kTile, right = 0;
        for (int32_t y = 0; y < kTile; ++y) {
          const uint32_t* row = cell + size_t(y) * size_t(width);
          int32_t from = 0;
          while (from < kTile && row[from] >> 24 == 0) ++from;
          if (from == kTile) continue;
          int32_t to = kTile;
          while (row[to - 1] >> 24 == 0) --to;
          top = std::min(top, y);
          bottom = y + 1;
          left = std::min(left, from);
          right = std::max(right, to);
        }
        if (top >= bottom) continue;  // (nothing shows: it keeps no pixels)
        tile.left = left;
        tile.top = top;
        tile.width = right - left;
        tile.height = bottom - top;
        // (Written once into the room taken for the whole tile, not cleared first.)
        for (int32_t y = top; y < bottom; ++y) {
          const uint32_t* row = cell + size_t(y) * size_t(width);
          tile.pixels.insert(tile.pixels.end(), row + left, row + right);
        }
        findRuns(tile);
      }
    }
  };
  // (Worth the bands' waking only for a few strips.)
  if (bands && strips.size() > 1) {
    bands->run(std::min(int32_t(strips.size()), Bands::count()), drawStrips);
  } else if (!strips.empty()) {
    drawStrips(0);
  }
  if (failed) return false;
  made_ += int(count);
  for (size_t i = 0; i < count; ++i) {
    if (made[i]->runs.empty()) {
      // Nothing of them falls in it: nothing to keep, not even the room taken for it (`= {}` would keep that).
      made[i]->pixels = std::vector<uint32_t>();
      made[i]->runs = std::vector<Raster::Run>();
    }
    bytes_ += takes(*made[i]);
    entry.tiles[where(missing_[i].tx, missing_[i].ty)] = std::move(made[i]);
  }
  return true;
}

// A tile with the room of its pixels and runs taken.
std::unique_ptr<Raster> TileCache::room() {
  auto tile = std::make_unique<Raster>();
  tile->width = tile->height = kTile;
  tile->pixels.reserve(size_t(kTile) * kTile);
  tile->runs.reserve(size_t(kTile) * 2);
  return tile;
}

// Takes the room for a few frames' share of tiles ahead (a frame's share at a time), its pages found between
// frames: the first frames of a scroll into new art make theirs in it. Only while the tiles and it take less than
// the three quarters of the cap the tiles are brought back to when they reach it: the tiles of a cache that is
// full are made in the room of those it gave back, and the room taken ahead adds nothing to the most it takes.
void TileCache::takeRoomAhead() {
  if (entries_.empty()) {
    ahead_.clear();  // (no large shapes drawn for a while: no tiles to come)
    return;
  }
  const size_t within = capBytes_ / 4 * 3;
  while (!ahead_.empty() && bytes_ + ahead_.size() * kBytes > within) ahead_.pop_back();
  if (!Warmer::possible()) return;
  const size_t most = size_t(makeAtOnce_) * kAheadFrames;
  for (int i = 0; i < makeAtOnce_ && ahead_.size() < most && bytes_ + (ahead_.size() + 1) * kBytes <= within; ++i) {
    if (!warmer_) warmer_ = std::make_unique<Warmer>();
    ahead_.push_back(room());
    warmer_->add(ahead_.back()->pixels.data(), ahead_.back()->pixels.capacity() * sizeof(uint32_t));
  }
}

void TileCache::endFrame() {
  ++frame_;
  made_ = 0;
  takeRoomAhead();
  if (frame_ % 16 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    std::erase_if(entry.tiles, [this](auto& tile) {
      if (!tile.second || tile.second->lastUsed + kIdleFrames >= frame_) return false;
      bytes_ -= takes(*tile.second);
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

void TileCache::forget(Entry& entry) {
  for (const auto& [where, tile] : entry.tiles) {
    if (tile) bytes_ -= takes(*tile);
  }
  entry.tiles.clear();
}

// Drops the least recently used tiles not used this frame until a quarter of the cap is free besides the room
// asked for.
void TileCache::shrink(size_t room) {
  std::vector<std::pair<uint64_t, std::unique_ptr<Raster>*>> old;
  for (auto& [key, entry] : entries_) {
    for (auto& [where, tile] : entry.tiles) {
      if (tile && tile->lastUsed < frame_) old.emplace_back(tile->lastUsed, &tile);
    }
  }
  std::ranges::sort(old, {}, &std::pair<uint64_t, std::unique_ptr<Raster>*>::first);
  for (const auto& [lastUsed, tile] : old) {
    if (bytes_ + room <= capBytes_ / 4 * 3) return;
    bytes_ -= takes(**tile);
    tile->reset();
  }
}

}  // namespace player::render
