#pragma once
// What the renderer keeps from frame to frame to put down rather than draw: rasters of small shapes, tiles of
// large ones, and the pixels of bitmaps as cairo takes them.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "player/render/Raster.h"

namespace player::render {

class Bands;
class Warmer;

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
    Raster raster;  // (its pixels and runs stay while it is kept: rasters waiting to be put down point at them)
    uint64_t lastUsed = 0;  // the frame
  };

  // What is kept of the bitmap's pixels under the tint (made now if nothing is), kept through this frame.
  Tinted& entryOf(const flash::display::BitmapData& data, const Tint& tint);

  // Whether the entry shows the bitmap's pixels of the version.
  static bool current(const Tinted& entry, uint64_t version) {
    // (A bitmap made where a dead one lay has a version of its own: no two bitmaps share one.)
    return entry.converted && entry.version == version;
  }

  // Converts the bitmap's pixels as they are, under the entry's tint, into its raster, with their runs.
  static void convert(Tinted& entry, const flash::display::BitmapData& data, const Tint& tint);

  // After each frame.
  void endFrame();

  size_t bytes() const;

 private:
  std::unordered_map<const flash::display::BitmapData*, std::vector<std::unique_ptr<Tinted>>> entries_;
  size_t kept_ = 0, used_ = 0;  // entries, and those this frame used
  uint64_t frame_ = 1;
};

// Rasters of drawn shapes, each the shapes of one frame under one scale, rotation and skew (the linear part
// of their matrix), one tint and one position within a pixel (in steps of 1/kSteps), so that placing the
// raster at a whole pixel puts its edges where drawing the shapes anew would. A raster is made the second
// time its key is met (what changes every frame is drawn anew, without one), dropped after kIdleFrames
// frames unused, and the least recently used go first when the rasters would take more than kCapBytes.
class ShapeCache {
 public:
  static constexpr int kSteps = 8;
  static constexpr double kMaxSide = 256;  // larger shapes are not kept whole: a raster would cost as much
  static constexpr size_t kCapBytes = size_t(32) << 20;
  static constexpr uint64_t kIdleFrames = 60;
  static constexpr double kFar = 1 << 24;  // shapes placed farther are drawn anew: their pixel would not fit

  // The raster of the shapes under the matrix and tint, made now if it is due, and where its corner goes in
  // whole pixels and the alpha it is put down with; null when the shapes are to be drawn anew instead. The
  // box is the shapes' under the matrix, without its translation.
  const Raster* find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
                     const movie::Box& box, int32_t& x, int32_t& y, double& alpha);

  // After each frame: drops what has not been used for a while.
  void endFrame();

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
  // The rasters of one key, by position within a pixel.
  struct Group {
    std::vector<movie::Shape> shapes;  // what the rasters show, to tell them from other shapes at the same place
    std::array<std::unique_ptr<Raster>, kSteps * kSteps> rasters;
    std::array<uint64_t, kSteps * kSteps> met{};  // the frame each position was last met without a raster
    uint64_t lastUsed = 0;
    size_t bytes = 0;  // its own, without the rasters
  };

  std::unique_ptr<Raster> make(const std::vector<const movie::Shape*>& shapes, const Key& key, size_t phase,
                               const movie::Box& box);
  void drop(std::unique_ptr<Raster>& raster);
  void clear(Group& group);
  void shrink(size_t room = 0);

  std::unordered_map<Key, Group, KeyHash> groups_;
  size_t bytes_ = 0;  // the rasters' and the groups' own
  uint64_t frame_ = 1;
};

// A tile of large shapes and where the corner of what it keeps goes in the buffer.
struct PlacedTile {
  const Raster* tile;
  int32_t x, y;
};

// Large shapes that stay as they are (a background, a trunk), kept in tiles of kTile x kTile pixels laid from
// the whole pixel of their position: a small change over them, or a scroll that brings more of them in, puts
// down the tiles it touches rather than having cairo outline and fill all of them again for a few pixels.
// Each tile is drawn with the shapes' own matrix and tint, moved by whole pixels, so it holds what drawing
// them would put there. Tiles are made only for shapes drawn in the frame before under the same matrix and
// tint, or moved since by whole pixels (what turns or scales every frame is drawn anew; the Collector puts
// large shapes neither turned nor skewed on whole pixels, so those moved by parts of one move by whole ones), at
// most kMakeAtOnce in a frame, or a sixth of a screen's on a larger one (where a draw still lacks some, the
// shapes are drawn anew there only); those unused for kIdleFrames
// frames (ten seconds) are dropped, and the least recently used go first when the tiles would take more than
// their cap. A tile keeps only the rows and columns its shapes show in (its raster's left and top are where
// they begin in the tile), and one they leave empty keeps no pixels. The room for kAheadFrames frames' share of
// tiles is taken ahead while the tiles take less than three quarters of their cap, and its pages found by threads
// that run while a core is idle (see Warmer): the first frames of a scroll into new art draw into memory whose
// pages the system has already found.
class TileCache {
 public:
  static constexpr int32_t kTile = 128;
  static constexpr uint64_t kIdleFrames = 300;  // a finger sweeping to and fro comes back to them
  static constexpr int kMakeAtOnce = 16;
  static constexpr int kAheadFrames = 2;  // frames' share of tiles whose room is taken ahead

  TileCache();
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // The tiles that hold the shapes' pixels within the clip, made where missing, each with its corner in
  // the buffer, and the rectangles of the clip where tiles are still missing (those beyond what a frame
  // may make), to be drawn anew; false when the shapes are to be drawn anew wholly instead. The box is the
  // shapes' under the matrix, without its translation. With bands, the tiles missing are drawn by them side
  // by side.
  bool find(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
            const movie::Box& box, const Clip& clip, std::vector<PlacedTile>& placed, std::vector<Clip>& missing,
            Bands* bands = nullptr);

  // After each frame: drops what has not been used for a while, and takes ahead the room for tiles to come.
  void endFrame();

  // What the tiles take: the room taken for each one's pixels, though it keeps fewer.
  size_t bytes() const { return bytes_; }
  // The room taken ahead for tiles to come.
  size_t aheadBytes() const { return ahead_.size() * kBytes; }

  // The most the tiles may take: what a scroll through art a few screens tall keeps of it grows with the
  // screen. What is kept beyond a lowered cap goes once a tile is to be made.
  void setCapBytes(size_t bytes) { capBytes_ = bytes; }

  // The buffer's size, which sets how many tiles may be made in a frame.
  void setScreen(int32_t width, int32_t height) {
    makeAtOnce_ = std::max(kMakeAtOnce, int(int64_t(width) * height / (int64_t(kTile) * kTile) / 6));
  }

 private:
  static constexpr size_t kBytes = sizeof(Raster) + size_t(kTile) * kTile * sizeof(uint32_t);
  static constexpr size_t kStrip = 8;  // tiles drawn as one strip at most: enough strips to share out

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
    std::unordered_map<uint64_t, std::unique_ptr<Raster>> tiles;  // by row << 32 | column, from the origin
    uint64_t met = 0, lastUsed = 0;  // the frames
  };

  // A tile to make, by column and row from the origin.
  struct Missing {
    int32_t tx, ty;
    bool reached = true;  // by some shape's bounds: else it holds nothing, and is made without pixels
  };
  static uint64_t where(int32_t tx, int32_t ty) { return uint64_t(uint32_t(ty)) << 32 | uint32_t(tx); }
  bool make(const std::vector<const movie::Shape*>& shapes, const cairo_matrix_t& matrix, const Tint& tint,
            const Key& key, Entry& entry, Bands* bands);
  void forget(Entry& entry);
  void shrink(size_t room = 0);
  // The memory the tile holds: the room taken for its pixels, though it keeps fewer (its pages may have been
  // found ahead).
  static size_t takes(const Raster& tile) {
    return sizeof(Raster) + tile.pixels.capacity() * sizeof(uint32_t) + tile.runs.capacity() * sizeof(Raster::Run);
  }
  std::unique_ptr<Raster> room();
  void takeRoomAhead();

  std::unordered_map<Key, Entry, KeyHash> entries_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  int made_ = 0;  // this frame
  std::vector<Missing> missing_;  // of the shapes being drawn
  std::vector<movie::Box> boxes_;  // their bounds under the matrix, without its translation
  int makeAtOnce_ = kMakeAtOnce;
  size_t capBytes_ = size_t(32) << 20;
  // Tiles with the room of their pixels taken ahead, and the threads that have the system find its pages.
  std::vector<std::unique_ptr<Raster>> ahead_;
  std::unique_ptr<Warmer> warmer_;
};

}  // namespace player::render
