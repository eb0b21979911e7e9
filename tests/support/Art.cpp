#include "support/Art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vantor_test {

const movie::Symbol& symbolOf(const movie::Library& library, std::string_view className) {
  const movie::Symbol* s = library.symbol(className);
  if (!s) throw std::runtime_error("no symbol " + std::string(className));
  return *s;
}

const movie::TimelineChild* childOf(const movie::Symbol& symbol, std::string_view name) {
  for (const movie::TimelineChild& c : symbol.children)
    if (c.name == name) return &c;
  return nullptr;
}

::testing::AssertionResult keepsContract(const movie::Library& library, const ArtContract& contract) {
  const movie::Symbol* s = library.symbol(contract.className);
  if (!s) return ::testing::AssertionFailure() << "no symbol " << contract.className;
  auto failure = [&] { return ::testing::AssertionFailure() << contract.className << ": "; };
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
    if (!child.symbol.empty() && (!c->symbol || c->symbol->className != child.symbol)) {
      return failure() << "child \"" << child.name << "\" is not a " << child.symbol;
    }
  }
  return ::testing::AssertionSuccess();
}

Point toParent(const movie::Placement& p, Point local) {
  const double a = p.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  return {p.x + c * p.scaleX * local.x - s * p.scaleY * local.y, p.y + s * p.scaleX * local.x + c * p.scaleY * local.y};
}

Point toChild(const movie::Placement& p, Point parent) {
  const double a = p.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const double dx = parent.x - p.x, dy = parent.y - p.y;
  return {(c * dx + s * dy) / p.scaleX, (-s * dx + c * dy) / p.scaleY};
}

bool seen(const movie::Shape& shape) { return shape.stroke || (shape.fill && (*shape.fill >> 24) > 0); }

movie::Box drawnBox(const movie::Symbol& s, int frame) {
  movie::Box box{1e9, 1e9, -1e9, -1e9};
  const auto add = [&box](Point p) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  };
  for (const movie::Shape* shape : s.shapesOn(frame)) {
    add({shape->bounds.left, shape->bounds.top});
    add({shape->bounds.right, shape->bounds.bottom});
  }
  for (const movie::TimelineChild& c : s.children) {
    if (!c.onFrame(frame)) continue;
    const movie::Box inner = drawnBox(*c.symbol, 1);
    if (inner.empty()) continue;
    const movie::Placement p = c.placementAt(frame);
    for (Point corner : {Point{inner.left, inner.top}, Point{inner.right, inner.top}, Point{inner.left, inner.bottom},
                         Point{inner.right, inner.bottom}})
      add(toParent(p, corner));
  }
  return box;
}

bool draws(const movie::Symbol& s, int frame, Point at, bool opaque) {
  for (const movie::Shape* shape : s.shapesOn(frame))
    if (seen(*shape) && shape->contains(at.x, at.y)) return true;
  for (const movie::TimelineChild& c : s.children) {
    if (!c.onFrame(frame)) continue;
    const movie::Placement p = c.placementAt(frame);
    if (p.alpha <= 0 || (opaque && p.alpha < 0.99)) continue;
    if (draws(*c.symbol, 1, toChild(p, at), opaque)) return true;
  }
  return false;
}

std::multiset<movie::Argb> colours(const movie::Symbol& s, int frame) {
  std::multiset<movie::Argb> found;
  for (const movie::Shape* shape : s.shapesOn(frame)) {
    if (shape->fill) found.insert(*shape->fill);
    if (shape->stroke) found.insert(shape->stroke->color);
  }
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame)) found.merge(colours(*c.symbol, 1));
  return found;
}

std::vector<const movie::TimelineChild*> childrenOn(const movie::Symbol& s, int frame) {
  std::vector<const movie::TimelineChild*> on;
  for (const movie::TimelineChild& c : s.children)
    if (c.onFrame(frame)) on.push_back(&c);
  return on;
}

}  // namespace vantor_test
