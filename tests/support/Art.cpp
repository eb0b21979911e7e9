/*
 * Answers questions about a movie's symbols for the tests: where a symbol draws, in which colours,
 * with which named children, and whether it meets an ArtContract. The drawing questions recurse
 * through the timeline: the asked frame applies to the symbol itself, while nested symbols are
 * taken on their frame 1, with toParent and toChild carrying points between the levels. Mask
 * layers are not counted as drawing, but draws uses them to hide what they mask. The last function
 * instead edits the movie's JSON in memory and plays the result in a real player, looking for
 * scripts on frames past a clip's end.
 */
#include "support/Art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "GameClasses.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/events/Event.h"
#include "flash/events/EventDispatcher.h"
#include "player/Player.h"

namespace vantor_test {

const movie::Symbol& symbolOf(const movie::Library& library, std::string_view className) {
  const movie::Symbol* s = library.symbol(className);
  if (!s) throw std::runtime_error("no symbol " + std::string(className));
  return *s;
}

// The first child of that name in timeline order, on whatever frames it stands; null when there is
// none.
const movie::TimelineChild* childOf(const movie::Symbol& symbol, std::string_view name) {
  for (const movie::TimelineChild& c : symbol.children)
    if (c.name == name) return &c;
  return nullptr;
}

::testing::AssertionResult keepsContract(const movie::Library& library, const ArtContract& contract) {
  const movie::Symbol* s = library.symbol(contract.className);
  if (!s) return ::testing::AssertionFailure() << "no symbol " << contract.className;
  auto failure = [&] { return ::testing::AssertionFailure() << contract.className << ": "; };
  // The contract's frame count is a minimum, so art may be longer; label ranges include both ends.
  if (s->frames < contract.frames) return failure() << s->frames << " frames, not at least " << contract.frames;
  for (const auto& label : contract.labels) {
    const int frame = s->frameOfLabel(label.name);
    if (frame < label.first || frame > label.last) {
      return failure() << "label \"" << label.name << "\" on frame " << frame << ", not in " << label.first << "-"
                       << label.last;
    }
  }
  for (const auto& child : contract.children) {
    const movie::TimelineChild* c = childOf(*s, child.name);
    if (!c) return failure() << "no child \"" << child.name << "\"";
    // An empty symbol in the contract accepts a child of any kind; otherwise a child without a
    // symbol fails too.
    if (!child.symbol.empty() && (!c->symbol || c->symbol->className != child.symbol)) {
      return failure() << "child \"" << child.name << "\" is not a " << child.symbol;
    }
  }
  return ::testing::AssertionSuccess();
}

// Scales first, then turns, then shifts. With rotation 90, scaleX 2 and x 10, y 0, the local point
// 3,0 becomes 6,0, then 0,6, and ends at 10,6.
Point toParent(const movie::Placement& p, Point local) {
  const double a = p.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  return {p.x + c * p.scaleX * local.x - s * p.scaleY * local.y, p.y + s * p.scaleX * local.x + c * p.scaleY * local.y};
}

// The inverse of toParent, its steps undone in reverse order: 10,6 under the same placement goes
// to 0,6, turns back to 6,0 and is divided to 3,0. Neither scale may be 0.
Point toChild(const movie::Placement& p, Point parent) {
  const double a = p.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const double dx = parent.x - p.x, dy = parent.y - p.y;
  return {(c * dx + s * dy) / p.scaleX, (-s * dx + c * dy) / p.scaleY};
}

// A fill's top byte is its alpha, so 0x00FFFFFF is unseen and 0x01FFFFFF is seen. A stroke counts
// whatever its colour.
bool seen(const movie::Shape& shape) { return shape.stroke || (shape.fill && (*shape.fill >> 24) > 0); }

movie::Box drawnBox(const movie::Symbol& s, int frame, bool seenOnly) {
  // Starts inside out, so that the first point added sets all four sides. If nothing is drawn it
  // is returned that way, which is why a nested box is tested with empty() before its corners are
  // used.
  movie::Box box{1e9, 1e9, -1e9, -1e9};
  const auto add = [&box](Point p) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  };
  for (const movie::Shape* shape : s.shapesOn(frame)) {
    if (seenOnly && !seen(*shape)) continue;
    // Two opposite corners are enough here, because a shape's bounds are already in the symbol's
    // own coordinates.
    add({shape->bounds.left, shape->bounds.top});
    add({shape->bounds.right, shape->bounds.bottom});
  }
  for (const movie::TimelineChild& c : s.children) {
    if (!c.onFrame(frame) || c.masks >= 0) continue;  // (a mask layer is not drawn)
    const movie::Box inner = drawnBox(*c.symbol, 1, seenOnly);
    if (inner.empty()) continue;
    const movie::Placement p = c.placementAt(frame);
    // A turned child can have any of its corners outermost, so all four are added. The result
    // encloses the child's box, not its exact outline: a 10 by 10 box turned 45 degrees counts as
    // about 14.1 wide.
    for (Point corner : {Point{inner.left, inner.top}, Point{inner.right, inner.top}, Point{inner.left, inner.bottom},
                         Point{inner.right, inner.bottom}})
      add(toParent(p, corner));
  }
  return box;
}

namespace {

// Whether a mask's fills (its children's included, as on their first frame) cover the point.
bool masksAt(const movie::Symbol& s, int frame, Point at) {
  // Strokes do not mask, and any fill alpha above 0 masks fully.
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (shape->fill && (*shape->fill >> 24) > 0 && shape->contains(at.x, at.y)) return true;
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame) && masksAt(*c.symbol, 1, toChild(c.placementAt(frame), at))) return true;
  return false;
}

// The mask layer that masks the symbol's child (by its index) on the frame, if any.
const movie::TimelineChild* maskLayerOf(const movie::Symbol& s, int frame, size_t child) {
  // A layer's masks field holds the index of the child it masks, and is negative for an ordinary
  // child.
  for (const movie::TimelineChild& c : s.children)
    if (c.masks == int(child) && c.onFrame(frame)) return &c;
  return nullptr;
}

}  // namespace

// Carries the point down into each child's coordinates and stops at the first hit. With opaque
// set, children placed below 0.99 alpha are passed over; the alpha is compared level by level, not
// multiplied, and a shape's own fill alpha is not held to that limit.
bool draws(const movie::Symbol& s, int frame, Point at, bool opaque) {
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (seen(*shape) && shape->contains(at.x, at.y)) return true;
  // Goes by index because maskLayerOf finds a child's mask by its position.
  for (size_t i = 0; i < s.children.size(); ++i) {
    const movie::TimelineChild& c = s.children[i];
    if (!c.onFrame(frame) || c.masks >= 0) continue;  // (a mask layer is not drawn)
    const movie::Placement p = c.placementAt(frame);
    if (p.alpha <= 0 || (opaque && p.alpha < 0.99)) continue;
    if (const movie::TimelineChild* mask = s.maskLayers ? maskLayerOf(s, frame, i) : nullptr;
        mask && !masksAt(*mask->symbol, 1, toChild(mask->placementAt(frame), at)))
      continue;  // masked away there
    if (draws(*c.symbol, 1, toChild(p, at), opaque)) return true;
  }
  return false;
}

// A colour is listed once for each use, and fully transparent fills are included, unlike in seen.
std::multiset<movie::Argb> colours(const movie::Symbol& s, int frame) {
  std::multiset<movie::Argb> found;
  for (const movie::Shape* shape : s.shapesOn(frame)) {
    if (shape->fill) found.insert(*shape->fill);
    if (shape->stroke) found.insert(shape->stroke->color);
  }
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame) && c.masks < 0) found.merge(colours(*c.symbol, 1));  // (a mask layer is not drawn)
  return found;
}

// Mask layers are included here. The pointers lead into the symbol's own children, so they last
// only as long as those do.
std::vector<const movie::TimelineChild*> childrenOn(const movie::Symbol& s, int frame) {
  std::vector<const movie::TimelineChild*> on;
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame)) on.push_back(&c);
  return on;
}

std::vector<const movie::Symbol*> symbolsFrom(const movie::Library& library, std::string_view file) {
  std::vector<const movie::Symbol*> found;
  for (const auto& [name, s] : library.symbols())
    if (s.file == file) found.push_back(&s);
  return found;
}

::testing::AssertionResult drawsNoWords(const movie::Symbol& s) {
  // Looks at the symbol's own shapes without regard to frame, and not into its children, which
  // need a check of their own.
  if (s.base == movie::Base::TextField) return ::testing::AssertionFailure() << s.className << " is a text field";
  for (const movie::Shape& shape : s.shapes)
    if (shape.kind == movie::Shape::Kind::Text)
      return ::testing::AssertionFailure() << s.className << " writes \"" << shape.text << "\"";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult namedChildrenAreClips(const movie::Symbol& s) {
  for (const movie::TimelineChild& c : s.children) {
    if (c.name.empty() || c.symbol->base == movie::Base::MovieClip || c.symbol->base == movie::Base::Sprite ||
        c.symbol->base == movie::Base::SimpleButton)
      continue;
    return ::testing::AssertionFailure() << s.className << "." << c.name << " is not a clip";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult covers(const movie::Symbol& s, int frame, const Area& area) {
  // Samples a grid of 24 by 16 steps, edges included: an area 1200 wide is tried every 50, and a
  // gap narrower than that can go unnoticed. The area must have a width and height above 0.
  for (double x = area.left; x <= area.right; x += (area.right - area.left) / 24)
    for (double y = area.top; y <= area.bottom; y += (area.bottom - area.top) / 16)
      if (!draws(s, frame, {x, y}))
        return ::testing::AssertionFailure()
               << s.className << " leaves " << x << "," << y << " bare on frame " << frame;
  return ::testing::AssertionSuccess();
}

std::vector<std::string> scriptsPastTheLastFrame(const std::filesystem::path& movieFolder,
                                                 const std::vector<std::string_view>& files) {
  // The movie, with each clip of the files given twice its frames and a few more.
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(movieFolder))
    if (entry.path().extension() == ".json") paths.push_back(entry.path());
  // A directory is listed in no fixed order; sorting gives the library the same order on each run.
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::string>> texts;
  std::map<std::string, int> shipped;  // the clips of the files, by class, with their frames
  for (const auto& path : paths) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string name = path.filename().string();
    if (std::find(files.begin(), files.end(), name) == files.end()) {
      texts.emplace_back(name, text.str());
      continue;
    }
    auto movie = nlohmann::json::parse(text.str());
    for (auto& symbol : movie["symbols"]) {
      // A symbol that names no base is taken as a MovieClip, and one that gives no frames as
      // having 1.
      if (symbol.value("base", "MovieClip") != "MovieClip") continue;
      const int frames = symbol.value("frames", 1);
      shipped[symbol["class"]] = frames;
      // A clip of 12 frames becomes 34 long, so frames 13 to 34 are tried; a script beyond that is
      // not found. The shipped count has to be saved before this overwrites it.
      symbol["frames"] = 2 * frames + 10;
    }
    texts.emplace_back(name, movie.dump());
  }
  const auto library = movie::Library::loadTexts(texts);

  std::vector<std::string> found;
  player::Player run(library, {});
  const flash::Runtime::Activation active(run.runtime());
  vantor::registerGameClasses();
  flash::setTraceSink([](std::string_view) {});  // the run's own: the scripts' lines go nowhere
  // What the first whole-stage frame after a goto finds before the scripts run: whether one waits.
  // (A script that sends its clip elsewhere brings another.)
  flash::display::MovieClip* watched = nullptr;
  bool waits = false, looked = false;
  const auto probe = flash::create<flash::events::EventDispatcher>();
  probe->addEventListener(flash::events::Event::FRAME_CONSTRUCTED, [&](flash::events::Event&) {
    if (!looked) waits = watched && watched->scriptPending();
    looked = true;
  });
  for (const auto& [className, frames] : shipped) {
    if (!flash::display::ClassRegistry::instance().find(className)) continue;
    std::shared_ptr<flash::display::DisplayObject> made;
    try {
      made = flash::display::instantiate(*library->symbol(className));
    } catch (...) {
      // A clip that throws while being made is reported rather than skipped, since its frames
      // could not be tried.
      found.push_back(className + ": cannot be built on its own");
      continue;
    }
    const auto clip = std::dynamic_pointer_cast<flash::display::MovieClip>(made);
    if (!clip) continue;
    clip->gotoAndStop(1);  // its frame 1 script, which waits from its making
    // Set only after the goto to frame 1, so that the script waiting from the making is not blamed
    // on a later frame.
    watched = clip.get();
    for (int frame = frames + 1; frame <= clip->totalFrames(); ++frame) {
      // Both are cleared before each goto, as the listener records only the first event after
      // looked is reset. The answer is read straight after the call, so the event has to come
      // during it.
      waits = looked = false;
      clip->gotoAndStop(frame);
      if (waits)
        found.push_back(className + ": a script on frame " + std::to_string(frame) + " of " + std::to_string(frames));
    }
    // The listener holds a plain pointer, which must be cleared before the clip is let go and the
    // next one is made.
    watched = nullptr;
  }
  return found;
}

}  // namespace vantor_test
