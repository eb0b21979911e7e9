#pragma once
// The movie: the symbol library that stands in for the original art. One JSON file per movie under
// assets/movie/ (format in assets/movie/README.md); every symbol is known by its class name across
// all files.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace movie {

// A malformed movie: the message names the file, the symbol and the field.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the runtime builds for a symbol that has no registered class of its own.
enum class Base : uint8_t { MovieClip, Sprite, Shape, SimpleButton, TextField };

// 0xAARRGGBB.
using Argb = uint32_t;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right < left || bottom < top; }
};

struct Stroke {
  double width = 1;
  Argb color = 0xff000000;
};

// How a text's lines sit in the width of its box.
enum class Align : uint8_t { Left, Center, Right };
// How a placeholder sound is made: one sine, low-passed noise, or equal steps of notes.
enum class Wave : uint8_t { Tone, Noise, Melody };

// One drawn shape, in the symbol's own coordinates. It is both what the renderer draws and what the
// shape hit test tests.
struct Shape {
  enum class Kind : uint8_t { Rect, Ellipse, Polygon, Polyline, Text };
  Kind kind = Kind::Rect;
  // Rect: x, y, w, h. Ellipse: cx, cy, rx, ry. Polygon and polyline: x0, y0, x1, y1, ...
  // Text: the box x, y, w, h.
  std::vector<double> points;
  std::optional<Argb> fill;      // polygons, rects, ellipses; text colour for text
  std::optional<Stroke> stroke;  // outline; a polyline's line (width and colour)
  std::string text;              // Text: what is written
  double textSize = 12;          // Text: font size in units
  Align align = Align::Center;   // Text: how each line sits in the box's width
  Box bounds;                    // precomputed, including half the stroke width

  // Whether the point, in the symbol's coordinates, lies on the shape (inside a filled area, or
  // within half the stroke width of an outline or polyline; inside the box for text).
  bool contains(double x, double y) const;
};

// The placement of a timeline child on one frame; values not given by a keyframe are taken from the
// keyframe before it, and the first keyframe's from the defaults.
struct Placement {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool operator==(const Placement&) const = default;
};

enum PlacementField : uint8_t {
  kPlacedX = 1,
  kPlacedY = 2,
  kPlacedScaleX = 4,
  kPlacedScaleY = 8,
  kPlacedRotation = 16
};

struct Keyframe {
  int frame = 1;  // within the child's span
  Placement placement;
};

struct Symbol;

// A child that the timeline places on frames first..last (inclusive, counted from 1).
struct TimelineChild {
  std::string name;                // instance name; may be empty
  std::string symbolName;          // as written in the file
  const Symbol* symbol = nullptr;  // resolved once every file is loaded
  int first = 1, last = 1;
  std::vector<Keyframe> keys;  // sorted by frame, at least one, the first at `first`
  // A mask layer: the sibling this child masks while both are on the frame (its index among the
  // symbol's children, and its instance name as written), or -1.
  int masks = -1;
  std::string masksName;

  // The placement on each frame of the span of a child with more than one keyframe, worked out when the
  // library is loaded (index frame - first); empty before that and for a child that never moves.
  std::vector<Placement> placements;
  // Which fields of the placement change along the span (bits of PlacementField), worked out with them.
  uint8_t changing = 0;

  bool onFrame(int frame) const { return frame >= first && frame <= last; }
  // The placement on a frame of the span, linearly interpolated between the keyframes around it
  // (before the first key: the first key's; after the last: the last's).
  Placement placementAt(int frame) const;
  // Fills `placements`.
  void workOutPlacements();
};

struct Symbol {
  std::string className;  // the symbol's class name, its key in the library
  Base base = Base::MovieClip;
  int frames = 1;
  std::vector<std::pair<std::string, int>> labels;  // in the file's order; frames counted from 1
  std::vector<TimelineChild> children;              // back to front
  bool maskLayers = false;                          // whether a child masks a sibling
  std::vector<Shape> shapes;                        // drawn beneath the children
  std::vector<std::pair<int, int>> shapeFrames;     // each shape's span first..last, parallel to shapes
  std::vector<Shape> hit;                           // SimpleButton: the hit area (else the shapes)
  std::string text;                                 // TextField: initial text
  std::string file;                                 // the file it came from, for messages

  // The frame a label names, or 0 when there is no such label.
  int frameOfLabel(std::string_view label) const;
  // The label of a frame itself, or "" when the frame has none.
  std::string_view labelOn(int frame) const;
  // The shapes drawn on a frame, in order.
  std::vector<const Shape*> shapesOn(int frame) const;
  // The same, computed once for every frame when the library is loaded (index frame - 1).
  std::vector<std::vector<const Shape*>> frameShapes;
};

// A sound of the movie: its class name, its length, and how the placeholder is generated.
struct Sound {
  std::string className;
  double duration = 1;  // seconds
  Wave wave = Wave::Tone;
  std::vector<double> notes;  // frequencies in Hz: one for a tone, several for a melody
  std::string file;
};

class Library {
 public:
  Library() = default;
  // Children point at symbols inside the library: it is never copied.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads every *.json file of the folder, in name order, then resolves the symbols the children
  // name. Throws LoadError for a malformed file, a duplicate or unknown symbol, a label or keyframe
  // outside the frames, an unknown base or shape kind.
  [[nodiscard]] static std::shared_ptr<Library> loadDirectory(const std::filesystem::path& folder);
  // The same for texts given directly (file name, JSON text), for tests.
  [[nodiscard]] static std::shared_ptr<Library> loadTexts(
      const std::vector<std::pair<std::string, std::string>>& files);

  const Symbol* symbol(std::string_view className) const;
  const Sound* sound(std::string_view className) const;
  const std::map<std::string, Symbol, std::less<>>& symbols() const { return symbols_; }
  const std::map<std::string, Sound, std::less<>>& sounds() const { return sounds_; }

  // From the file that declares the document (the main movie): its document class, stage size
  // (the design space) and frame rate.
  const std::string& documentClass() const { return documentClass_; }
  double frameRate() const { return frameRate_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Loads the files that `next` gives one at a time, each a name and a text that stays until the next
  // call; it returns false when there are no more.
  static std::shared_ptr<Library> load(const std::function<bool(std::string& file, std::string_view& text)>& next);

  std::map<std::string, Symbol, std::less<>> symbols_;
  std::map<std::string, Sound, std::less<>> sounds_;
  std::string documentClass_;
  double frameRate_ = 30;
  int width_ = 1212, height_ = 767;
};

}  // namespace movie
