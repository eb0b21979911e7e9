/*
 * Answers questions about a movie's symbols: whether a point hits a shape, where a timeline child
 * stands on a frame, and which symbol, sound, label or shapes match a name or frame. Hit testing
 * goes from a cheap bounds check to the fill test and then to the distance from the outline, with
 * the geometry helpers working on flat x, y lists. Placements are interpolated from the keyframes
 * until workOutPlacements has filled the per-frame table, after which placementAt reads that
 * table. The lookups hand out pointers and views into the movie's own storage, so their results
 * last only as long as it does.
 */
#include "movie/Movie.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <span>

namespace movie {
namespace {

double squaredDistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the segment: for (0, 0) to (10, 0) and the point (13, 4),
  // t is 1.3 and becomes 1, so the squared distance is 9 + 16 = 25. A segment of no length is
  // measured from its single point.
  const double t = lengthSquared > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

// Whether (x, y) lies within `reach` of the path through x0, y0, x1, y1, ...; a closed path also
// runs from the last point back to the first.
bool nearPath(std::span<const double> points, bool closed, double x, double y, double reach) {
  const size_t n = points.size() / 2;
  const double reachSquared = reach * reach;
  // Written as i + 1 < n because n - 1 would wrap round for an empty path.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (squaredDistanceToSegment(x, y, points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]) <=
        reachSquared)
      return true;
  }
  return closed &&
         squaredDistanceToSegment(x, y, points[2 * n - 2], points[2 * n - 1], points[0], points[1]) <= reachSquared;
}

// The even-odd rule: a ray from the point crosses the outline an odd number of times.
bool insidePolygon(std::span<const double> points, double x, double y) {
  bool inside = false;
  const size_t n = points.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = points[2 * i], yi = points[2 * i + 1];
    const double xj = points[2 * j], yj = points[2 * j + 1];
    // Exactly one end must lie below y, so a corner at the ray's height is not counted twice, and
    // a horizontal edge never reaches the division.
    if ((yi > y) != (yj > y) && x < xi + (xj - xi) * (y - yi) / (yj - yi)) inside = !inside;
  }
  return inside;
}

// The distance from (px, py) to the outline of the ellipse with half-axes a and b around the
// origin. Works in the first quadrant: from a guess on the outline, each step moves along the
// outline to where the circle of curvature's centre lines up with the point.
double distanceToEllipse(double a, double b, double px, double py) {
  px = std::abs(px);
  py = std::abs(py);
  double tx = std::numbers::sqrt2 / 2, ty = std::numbers::sqrt2 / 2;
  for (int step = 0; step < 6; ++step) {
    // (ex, ey) is the centre of curvature of the outline at the current guess (a * tx, b * ty).
    const double ex = (a * a - b * b) * tx * tx * tx / a;
    const double ey = (b * b - a * a) * ty * ty * ty / b;
    const double q = std::hypot(px - ex, py - ey);
    if (q == 0) break;  // the point is the centre of curvature itself: any nearest point will do
    const double r = std::hypot(a * tx - ex, b * ty - ey);
    // Goes from that centre towards the point by the radius of curvature r, then divides by the
    // half-axes to get back to the unit circle. For a circle with a = b = 5 and the point (6, 8),
    // the first step gives (0.6, 0.8) and the distance 5.
    tx = std::clamp(((px - ex) * r / q + ex) / a, 0.0, 1.0);
    ty = std::clamp(((py - ey) * r / q + ey) / b, 0.0, 1.0);
    const double t = std::hypot(tx, ty);
    tx /= t;
    ty /= t;
  }
  return std::hypot(px - a * tx, py - b * ty);
}

}  // namespace

bool Shape::contains(double x, double y) const {
  // The bounds already include half the stroke width, so this quick refusal loses no hit on an
  // outline.
  if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return false;
  const double reach = stroke ? stroke->width / 2 : 0;
  switch (kind) {
    case Kind::Rect: {
      const double left = points[0], top = points[1], right = left + points[2], bottom = top + points[3];
      if (fill && x >= left && x <= right && y >= top && y <= bottom) return true;
      const double outline[] = {left, top, right, top, right, bottom, left, bottom};
      return stroke && nearPath(outline, true, x, y, reach);
    }
    case Kind::Ellipse: {
      const double dx = x - points[0], dy = y - points[1], rx = points[2], ry = points[3];
      if (fill && (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1) return true;
      return stroke && distanceToEllipse(rx, ry, dx, dy) <= reach;
    }
    case Kind::Polygon:
      if (fill && insidePolygon(points, x, y)) return true;
      return stroke && nearPath(points, true, x, y, reach);
    case Kind::Polyline: return stroke && nearPath(points, false, x, y, reach);
    case Kind::Text: return true;  // the bounds are the box
  }
  return false;
}

Placement TimelineChild::placementAt(int frame) const {
  if (onFrame(frame) && static_cast<size_t>(frame - first) < placements.size()) {
    return placements[static_cast<size_t>(frame - first)];
  }
  // Finds the first key strictly after the frame, so the two keys used below differ in frame and
  // the division is never by zero.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), frame, [](int f, const Keyframe& key) { return f < key.frame; });
  if (next == keys.begin()) return keys.front().placement;
  const Keyframe& before = *std::prev(next);
  if (next == keys.end()) return before.placement;
  const Placement& a = before.placement;
  const Placement& b = next->placement;
  // With keys on frames 1 and 5, frame 2 gives t = 0.25. Rotation is blended as a plain number:
  // from 350 to 10 it runs back through 180.
  const double t = double(frame - before.frame) / (next->frame - before.frame);
  return {std::lerp(a.x, b.x, t),
          std::lerp(a.y, b.y, t),
          std::lerp(a.scaleX, b.scaleX, t),
          std::lerp(a.scaleY, b.scaleY, t),
          std::lerp(a.rotation, b.rotation, t),
          std::lerp(a.alpha, b.alpha, t)};
}

void TimelineChild::workOutPlacements() {
  // Must come first: placementAt would otherwise answer from the old table instead of the keys.
  placements.clear();
  if (keys.size() < 2) return;
  std::vector<Placement> worked;
  worked.reserve(static_cast<size_t>(last - first + 1));
  changing = 0;
  for (int frame = first; frame <= last; ++frame) {
    const Placement& p = worked.emplace_back(placementAt(frame));
    const Placement& start = worked.front();
    // Each frame is compared with the first, not with its neighbour, so a field that moves and
    // returns still counts as changing. Alpha has no bit here.
    changing |= (p.x != start.x ? kPlacedX : 0) | (p.y != start.y ? kPlacedY : 0) |
                (p.scaleX != start.scaleX ? kPlacedScaleX : 0) | (p.scaleY != start.scaleY ? kPlacedScaleY : 0) |
                (p.rotation != start.rotation ? kPlacedRotation : 0);
  }
  placements = std::move(worked);
}

int Symbol::frameOfLabel(std::string_view label) const {
  for (const auto& [name, frame] : labels)
    if (name == label) return frame;
  return 0;
}

std::string_view Symbol::labelOn(int frame) const {
  for (const auto& [name, labelFrame] : labels)
    if (labelFrame == frame) return name;
  return {};
}

// The pointers go into shapes, so they dangle once that vector is reallocated.
std::vector<const Shape*> Symbol::shapesOn(int frame) const {
  std::vector<const Shape*> on;
  for (size_t i = 0; i < shapes.size(); ++i)
    if (frame >= shapeFrames[i].first && frame <= shapeFrames[i].second) on.push_back(&shapes[i]);
  return on;
}

// The map's transparent comparison finds a string_view without building a string, and its entries
// stay in place as others are added.
const Symbol* Library::symbol(std::string_view className) const {
  const auto it = symbols_.find(className);
  return it == symbols_.end() ? nullptr : &it->second;
}

const Sound* Library::sound(std::string_view className) const {
  const auto it = sounds_.find(className);
  return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace movie
