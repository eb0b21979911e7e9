/*
 * Keeps a display object's placement, colour and mask, and answers questions about its ancestors,
 * bounds and hits. Scale, rotation and skew are the stored values, from which the matrix is built
 * when it is asked for; setting a matrix splits it back into them. Placements from the timeline
 * apply until code places the object itself. Press bounds are a cached box in the parent's
 * coordinates, used to rule out hits cheaply: valid bounds on an object mean valid bounds on all
 * its descendants, and the methods that drop, fit or grow them rely on that.
 */
#include "flash/display/DisplayObject.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "flash/Runtime.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Stage.h"

namespace flash::display {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

void extend(movie::Box& box, const geom::Matrix& m, double x, double y) {
  m.apply(x, y);
  box.left = std::min(box.left, x);
  box.top = std::min(box.top, y);
  box.right = std::max(box.right, x);
  box.bottom = std::max(box.bottom, y);
}

// Inverted infinities let the first point set all four edges: min(inf, 3) and max(-inf, 3) both
// give 3.
movie::Box emptyBox() {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return {inf, inf, -inf, -inf};
}

const std::vector<const movie::Shape*> kNoShapes;

}  // namespace

// --- Transform ----------------------------------------------------------------------------------

geom::Matrix Transform::matrix() const { return object_.matrix(); }
void Transform::setMatrix(const geom::Matrix& m) { object_.setMatrix(m); }
geom::Matrix Transform::concatenatedMatrix() const { return object_.concatenatedMatrix(); }

geom::ColorTransform Transform::colorTransform() const {
  const geom::ColorTransform* own = object_.colorTransform();
  geom::ColorTransform c = own ? *own : geom::ColorTransform();
  // The kept transform has an alpha multiplier of 1 (see setColorTransform), so the real one is
  // filled in from alpha_.
  c.alphaMultiplier = object_.alpha_;
  return c;
}

void Transform::setColorTransform(const geom::ColorTransform& c) { object_.setColorTransform(c); }

// Climbs from the object to its topmost ancestor; at each step the ancestor's transform takes in
// the result so far.
geom::ColorTransform Transform::concatenatedColorTransform() const {
  geom::ColorTransform c = colorTransform();
  for (DisplayObject* p = object_.parent_; p; p = p->parent_) {
    geom::ColorTransform outer = Transform(*p).colorTransform();
    outer.concat(c);
    c = outer;
  }
  return c;
}

// --- DisplayObject ------------------------------------------------------------------------------

DisplayObject::DisplayObject() {
  Runtime* rt = Runtime::currentOrNull();
  // An object made while no run is current gets serial 0.
  serial_ = rt ? rt->nextSerial() : 0;
}

DisplayObject::~DisplayObject() {
  // maskOf is a plain pointer back to this object and would dangle if the mask outlives it.
  if (rare_ && rare_->mask) rare_->mask->rare_->maskOf = nullptr;
}

// Keeps mask and maskOf as a matching pair: an object has at most one mask, and a mask serves at
// most one object.
void DisplayObject::setMask(Ref<DisplayObject> m) {
  std::shared_ptr<DisplayObject> mask = m.shared();
  if (mask.get() == maskObject()) return;
  if (mask.get() == this) mask = nullptr;  // an object cannot mask itself
  // A request for itself arrives here as null, so it removes the present mask as a null request
  // does.
  if (rare_ && rare_->mask) {
    rare_->mask->rare_->maskOf = nullptr;
    rare_->mask.reset();
  }
  if (!mask) return;
  // A mask taken from another object leaves that one unmasked. The local pointer keeps the mask
  // alive while its former holder lets go.
  DisplayObject* before = mask->rare().maskOf;
  if (before) before->rare_->mask.reset();
  mask->rare().maskOf = this;
  rare().mask = std::move(mask);
}

Ref<DisplayObjectContainer> DisplayObject::parent() const {
  if (!parent_) return nullptr;
  // parent_ is a plain pointer; locking its weak reference gives an owning one, or null when no
  // shared pointer owns the parent any more.
  return std::static_pointer_cast<DisplayObjectContainer>(parent_->weak_from_this().lock());
}

// An object without a parent is its own root, and on the display list the root is the Stage
// itself.
Ref<DisplayObject> DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return std::static_pointer_cast<DisplayObject>(const_cast<DisplayObject*>(o)->weak_from_this().lock());
}

Ref<Stage> DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  auto* s = dynamic_cast<const Stage*>(o);
  if (!s) return nullptr;
  return std::static_pointer_cast<Stage>(const_cast<Stage*>(s)->weak_from_this().lock());
}

bool DisplayObject::onStage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<const Stage*>(o) != nullptr;
}

Ref<LoaderInfo> DisplayObject::loaderInfo() const {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? Ref<LoaderInfo>(rt->loaderInfo()) : nullptr;
}

// A move keeps the rest of the matrix.
void DisplayObject::setX(double v) {
  // The difference must be taken before x_ is overwritten. The cached matrix stays valid, since it
  // holds only a to d, and the press bounds just slide along.
  const double dx = v - x_;
  x_ = v;
  placedByCode_ = true;
  shiftPressBounds(dx, 0);
}
void DisplayObject::setY(double v) {
  const double dy = v - y_;
  y_ = v;
  placedByCode_ = true;
  shiftPressBounds(0, dy);
}
void DisplayObject::setScaleX(double v) {
  scaleX_ = v;
  touchTransform();
}
void DisplayObject::setScaleY(double v) {
  scaleY_ = v;
  touchTransform();
}

namespace {
// Takes off or adds one turn, which suits angles from -540 to 540: 270 becomes -90, while 180 and
// -180 stay as they are.
double wrapRotation(double degrees) {
  if (degrees > 180) return degrees - 360;
  if (degrees < -180) return degrees + 360;
  return degrees;
}
}  // namespace

void DisplayObject::setRotation(double degrees) {
  rotation_ = wrapRotation(degrees);
  touchTransform();
}

void DisplayObject::setAlpha(double v) {
  alpha_ = v;
  // Setting the alpha alone also ends the timeline's hold on position, scale and rotation, because
  // both placement methods check this one flag.
  placedByCode_ = true;
}

void DisplayObject::applyPlacement(const movie::Placement& p) {
  if (placedByCode_) return;
  x_ = p.x;
  y_ = p.y;
  scaleX_ = p.scaleX;
  scaleY_ = p.scaleY;
  rotation_ = wrapRotation(p.rotation);
  // A placement brings no skew, so one left over would distort the axes it sets.
  skew_ = 0;
  alpha_ = p.alpha;
  transformChanged();
}

// Updates only the parts of the placement flagged in changing. Alpha has no flag here and is taken
// each time; a change of alpha alone leaves the transform and what is derived from it untouched.
void DisplayObject::movePlacement(const movie::Placement& p, uint8_t changing) {
  if (placedByCode_) return;
  if (changing & movie::kPlacedX) x_ = p.x;
  if (changing & movie::kPlacedY) y_ = p.y;
  if (changing & movie::kPlacedRotation) rotation_ = wrapRotation(p.rotation);
  alpha_ = p.alpha;
  if (changing & movie::kPlacedScaleX) scaleX_ = p.scaleX;
  if (changing & movie::kPlacedScaleY) scaleY_ = p.scaleY;
  if (changing) transformChanged();
}

geom::Matrix DisplayObject::matrix() const {
  // Only a to d are cached; x_ and y_ are read afresh, so a move needs no rebuild. With scaleX 2,
  // scaleY 1 and a rotation of 90, the result is a = 0, b = 2, c = -1, d = 0, apart from rounding.
  if (!matrixValid_) {
    // rotation turns the x axis; skew_ turns the y axis further.
    const double ry = rotation_ / kDegrees;
    const double rx = (rotation_ + skew_) / kDegrees;
    a_ = scaleX_ * std::cos(ry);
    b_ = scaleX_ * std::sin(ry);
    c_ = -scaleY_ * std::sin(rx);
    d_ = scaleY_ * std::cos(rx);
    matrixValid_ = true;
  }
  return {a_, b_, c_, d_, x_, y_};
}

// scaleX is the length of the x axis and rotation its angle; scaleY is the length of the y axis,
// negative when the matrix mirrors (a negative determinant). What the y axis turns beyond the x axis
// (a skew) is kept, so the matrix reads back as set and later property changes keep it.
void DisplayObject::setMatrix(const geom::Matrix& m) {
  scaleX_ = std::hypot(m.a, m.b);
  scaleY_ = std::hypot(m.c, m.d);
  if (m.determinant() < 0) scaleY_ = -scaleY_;
  // An axis of length 0 has no angle: the other one gives the rotation, and there is no skew.
  const double ry = scaleX_ != 0 ? std::atan2(m.b, m.a) * kDegrees : std::atan2(-m.c, m.d) * kDegrees;
  // Dividing by the signed scaleY_ takes the mirroring out before the angle is measured. For a =
  // 1, d = -1 and b = c = 0, scaleY_ is -1 and rx is 0, so a vertical flip reads as a negative
  // scale without any skew.
  const double rx = scaleY_ != 0 ? std::atan2(-m.c / scaleY_, m.d / scaleY_) * kDegrees : ry;
  rotation_ = wrapRotation(ry);
  // Measured from rotation_, so that rotation_ + skew_ in matrix() gives the y axis's angle again.
  skew_ = scaleX_ != 0 ? rx - rotation_ : 0;
  x_ = m.tx;
  y_ = m.ty;
  placedByCode_ = true;
  // The given values go straight into the cache, so matrix() returns them without the rounding of
  // a trip through angles and lengths.
  a_ = m.a;
  b_ = m.b;
  c_ = m.c;
  d_ = m.d;
  matrixValid_ = true;
  // This comes last because the fit reads the new matrix and position.
  refitPressBounds();
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
  geom::Matrix m = matrix();
  // Own matrix first, then each parent's going outwards: the order matters, as matrix products do
  // not commute. The topmost ancestor's matrix is included.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->matrix());
  return m;
}

void DisplayObject::setColorTransform(const geom::ColorTransform& c) {
  // The alpha multiplier lives in alpha_ alone; the kept copy gets 1 so that the alpha is not held
  // in two places that could disagree.
  alpha_ = c.alphaMultiplier;
  auto& color = rare().color;
  color = std::make_unique<geom::ColorTransform>(c);
  color->alphaMultiplier = 1;
}

geom::Point DisplayObject::localToGlobal(const geom::Point& p) const { return concatenatedMatrix().transformPoint(p); }

geom::Point DisplayObject::globalToLocal(const geom::Point& p) const {
  return concatenatedMatrix().inverted().transformPoint(p);
}

double DisplayObject::mouseX() const {
  Runtime* rt = Runtime::currentOrNull();
  // The pointer is held in global coordinates and is mapped into the object's own space, so the
  // result changes when the object moves under a resting pointer.
  return rt ? globalToLocal({rt->input_.pointerX, rt->input_.pointerY}).x : 0;
}

double DisplayObject::mouseY() const {
  Runtime* rt = Runtime::currentOrNull();
  return rt ? globalToLocal({rt->input_.pointerX, rt->input_.pointerY}).y : 0;
}

// --- content and bounds ---------------------------------------------------------------------------

const std::vector<const movie::Shape*>& DisplayObject::drawnShapes() const { return kNoShapes; }

bool DisplayObject::ownShapesContain(double lx, double ly) const {
  for (const movie::Shape* s : drawnShapes()) {
    if (s->contains(lx, ly)) return true;
  }
  return false;
}

// All four corners are needed, since under a rotation any of them can become the outermost. A box
// 10 wide and 20 high at the origin, turned by 90 degrees, covers -20 to 0 across and 0 to 10
// down.
void DisplayObject::addRect(const geom::Matrix& m, const movie::Box& rect, movie::Box& box) {
  extend(box, m, rect.left, rect.top);
  extend(box, m, rect.right, rect.top);
  extend(box, m, rect.left, rect.bottom);
  extend(box, m, rect.right, rect.bottom);
}

void DisplayObject::addOwnBounds(const geom::Matrix& m, movie::Box& box) const {
  for (const movie::Shape* s : drawnShapes()) {
    if (!s->bounds.empty()) addRect(m, s->bounds, box);
  }
}

void DisplayObject::addBounds(const geom::Matrix& m, movie::Box& box) const { addOwnBounds(m, box); }

bool DisplayObject::shapesContain(double lx, double ly) const { return ownShapesContain(lx, ly); }

// --- press bounds ---------------------------------------------------------------------------------

namespace {
// The float at or below (at or above) v: the kept bounds never shrink in the rounding.
float floatBelow(double v) {
  const float f = static_cast<float>(v);
  // The nearest float to 0.1 is about 0.1000000015, which lies above it, so the next float down is
  // taken; floatAbove(0.1) keeps that first one.
  return f > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float floatAbove(double v) {
  const float f = static_cast<float>(v);
  return f < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// Keeps the box as press bounds (rounded outwards), or the union of the two when `grow`.
void keepBox(float (&kept)[4], const movie::Box& box, bool grow) {
  if (box.empty()) {
    if (grow) return;
    // Left greater than right is the mark for nothing to hit, which the methods below test for
    // before they use the bounds.
    kept[0] = kept[1] = std::numeric_limits<float>::infinity();
    kept[2] = kept[3] = -std::numeric_limits<float>::infinity();
    return;
  }
  const float left = floatBelow(box.left), top = floatBelow(box.top);
  const float right = floatAbove(box.right), bottom = floatAbove(box.bottom);
  kept[0] = grow ? std::min(kept[0], left) : left;
  kept[1] = grow ? std::min(kept[1], top) : top;
  kept[2] = grow ? std::max(kept[2], right) : right;
  kept[3] = grow ? std::max(kept[3], bottom) : bottom;
}

movie::Box boxOf(const float (&kept)[4]) { return {kept[0], kept[1], kept[2], kept[3]}; }

}  // namespace

void DisplayObject::forgetPressBounds() {
  // The climb can stop at the first ancestor that is already out of date, because everything above
  // it is too.
  for (DisplayObject* o = this; o && o->pressBoundsValid_; o = o->parent_) o->pressBoundsValid_ = false;
}

void DisplayObject::updatePressBounds() const {
  // Out-of-date bounds are only found under out-of-date bounds: gather those, parents first, and fit
  // them in the reverse order.
  std::vector<const DisplayObject*> stale{this};
  // The list grows while it is walked, hence the index in place of iterators. Each child is added
  // after its parent, so the reverse pass finds the children's bounds ready and fitPressBounds
  // does not have to start another update.
  for (size_t i = 0; i < stale.size(); ++i) {
    if (const auto* children = stale[i]->childList()) {
      for (const auto& child : *children) {
        if (!child->pressBoundsValid_) stale.push_back(child.get());
      }
    }
  }
  for (size_t i = stale.size(); i-- > 0;) stale[i]->fitPressBounds();
}

// Fits the box from the object's own hit area and its children's press bounds. Those are in this
// object's coordinates, so its matrix takes them to the parent's. Under a rotation a box around a
// turned box can be larger than the content.
void DisplayObject::fitPressBounds() const {
  const geom::Matrix m = matrix();
  movie::Box box = emptyBox();
  addOwnHitBounds(m, box);
  if (const auto* children = childList()) {
    for (const auto& child : *children) child->addPressBounds(m, box);
  }
  keepBox(pressBounds_, box, false);
  pressBoundsValid_ = true;
}

void DisplayObject::refitPressBounds() {
  if (!pressBoundsValid_) return;  // nor are the ancestors'
  fitPressBounds();                // the children's are kept: this looks at them, not inside them
  growAncestorsPressBounds();
}

// A move only slides the box in the parent's coordinates, so the content need not be measured
// again: 10 to 30 moved by 5 becomes 15 to 35. The outward rounding can widen the box slightly
// with each move, but it does not cut anything off.
void DisplayObject::shiftPressBounds(double dx, double dy) {
  if (!pressBoundsValid_) return;
  // Adding an infinite or NaN difference would spoil the kept edges for later moves too, so the
  // box is built anew from the matrix.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return refitPressBounds();
  if (pressBounds_[0] > pressBounds_[2]) return;  // nothing to hit
  movie::Box box = boxOf(pressBounds_);
  box.left += dx;
  box.right += dx;
  box.top += dy;
  box.bottom += dy;
  keepBox(pressBounds_, box, false);
  growAncestorsPressBounds();
}

void DisplayObject::arrivedInPressBounds() const {
  // Relies on parent_ being set already. If the parent's bounds are out of date there is nothing
  // to keep up, as the next fit takes in this object.
  if (!parent_ || !parent_->pressBoundsValid_) return;
  // Valid bounds on the parent require valid bounds here, and the growing below reads them.
  if (!pressBoundsValid_) updatePressBounds();
  growAncestorsPressBounds();
}

// Widens each ancestor's bounds to hold the box beneath it, without ever narrowing them. If a
// child of an unscaled parent at 0 reaches from 90 to 110 and the parent's bounds from 0 to 100,
// those become 0 to 110. When the child moves back they stay that wide until the parent is fitted
// again, which costs only needless closer tests.
void DisplayObject::growAncestorsPressBounds() const {
  const DisplayObject* o = this;
  for (DisplayObject* p = parent_; p && p->pressBoundsValid_; o = p, p = p->parent_) {
    // An empty box has infinite edges, and transforming those would spread the ancestors' bounds
    // over everything or give NaN.
    if (o->pressBounds_[0] > o->pressBounds_[2]) return;
    movie::Box box = emptyBox();
    addRect(p->matrix(), boxOf(o->pressBounds_), box);
    if (box.left >= p->pressBounds_[0] && box.top >= p->pressBounds_[1] && box.right <= p->pressBounds_[2] &&
        box.bottom <= p->pressBounds_[3]) {
      return;  // the parent's bounds hold it already, and so do its ancestors'
    }
    keepBox(p->pressBounds_, box, true);
  }
}

// Takes the point in the parent's coordinates, edges included. False rules a hit out; true only
// says that a closer test is needed, since the bounds may be wider than the content.
bool DisplayObject::pressMayHit(double x, double y) const {
  if (!pressBoundsValid_) updatePressBounds();
  return x >= pressBounds_[0] && x <= pressBounds_[2] && y >= pressBounds_[1] && y <= pressBounds_[3];
}

void DisplayObject::addPressBounds(const geom::Matrix& m, movie::Box& box) const {
  if (!pressBoundsValid_) updatePressBounds();
  if (pressBounds_[0] > pressBounds_[2]) return;
  addRect(m, boxOf(pressBounds_), box);
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
  // Without a target, or with the object itself as target, the matrix stays the identity and the
  // bounds are in the object's own space.
  geom::Matrix m;
  if (targetSpace && targetSpace != this) {
    // Goes out to global coordinates and back into the target's. With plain moves only, an object
    // at 100 seen from a target at 40 has its origin at 60.
    m = concatenatedMatrix();
    m.concat(targetSpace->concatenatedMatrix().inverted());
  }
  movie::Box box = emptyBox();
  addBounds(m, box);
  if (box.empty()) return {};
  return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

namespace {
// The runtime keeps sizes in whole twips (1/20 px), rounding halves to even: 548.625 reads 548.6.
double inTwips(double pixels) { return std::nearbyint(pixels * 20) / 20; }
}  // namespace

double DisplayObject::width() const {
  movie::Box box = emptyBox();
  // The object's own matrix makes this the extent in the parent's space, so scale and rotation
  // count: a bar 100 wide and 10 high, turned by 90 degrees, reads as 10 wide.
  addBounds(matrix(), box);
  return box.empty() ? 0 : inTwips(box.right - box.left);
}

double DisplayObject::height() const {
  movie::Box box = emptyBox();
  addBounds(matrix(), box);
  return box.empty() ? 0 : inTwips(box.bottom - box.top);
}

void DisplayObject::setWidth(double v) {
  // Written this way round so that NaN is turned away along with negative sizes.
  if (!(v >= 0)) return;
  movie::Box box = emptyBox();
  // The identity matrix gives the size before scale and rotation; a content width of 50 set to 100
  // gives a scaleX of 2.
  addBounds(geom::Matrix(), box);
  const double own = box.empty() ? 0 : box.right - box.left;
  // With no extent no scale can produce the size, and the division below would be by zero.
  if (own == 0) return;
  setScaleX(v / own);
}

void DisplayObject::setHeight(double v) {
  if (!(v >= 0)) return;
  movie::Box box = emptyBox();
  addBounds(geom::Matrix(), box);
  const double own = box.empty() ? 0 : box.bottom - box.top;
  if (own == 0) return;
  setScaleY(v / own);
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
  if (!shapeFlag) {
    // The bounds through every transform up to the root: the object's own too, on the list or off it.
    movie::Box box = emptyBox();
    addBounds(concatenatedMatrix(), box);
    return !box.empty() &&
           geom::Rectangle(box.left, box.top, box.right - box.left, box.bottom - box.top).contains(x, y);
  }
  // The exact test answers only for objects on the stage, while the bounds test above also works
  // off the display list.
  if (!stage()) return false;
  // An ancestor's mask hides its descendants too, so the point must lie within each mask on the
  // way up.
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (!o->maskCovers({x, y})) return false;
  }
  const geom::Point local = globalToLocal({x, y});
  return shapesContain(local.x, local.y);
}

bool DisplayObject::maskCovers(const geom::Point& global) const {
  const DisplayObject* mask = maskObject();
  if (!mask) return true;
  // The mask is tested in its own space, where it stands on the display list, not relative to the
  // object it masks.
  const geom::Point p = mask->globalToLocal(global);
  return mask->shapesContain(p.x, p.y);
}

bool DisplayObject::isOwnedBy(const Object& object) const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (o == &object) return true;
  }
  return false;
}

// Lists the ancestors from the topmost down to the direct parent, leaving out the object itself.
// The path should come in empty, as the whole of it is reversed at the end. Its shared pointers
// keep the ancestors alive even if they are taken off the list while the path is in use.
void DisplayObject::propagationPath(std::vector<std::shared_ptr<events::EventDispatcher>>& path) {
  for (DisplayObject* p = parent_; p; p = p->parent_) {
    path.push_back(std::static_pointer_cast<events::EventDispatcher>(p->shared_from_this()));
  }
  std::reverse(path.begin(), path.end());
}

// --- properties by name -----------------------------------------------------------------------------

Value DisplayObject::getProperty(std::string_view name) const {
  if (name == "x") return x_;
  if (name == "y") return y_;
  if (name == "scaleX") return scaleX_;
  if (name == "scaleY") return scaleY_;
  if (name == "rotation") return rotation_;
  if (name == "alpha") return alpha_;
  if (name == "visible") return visible_;
  if (name == "width") return width();
  if (name == "height") return height();
  if (name == "name") return name_;
  return EventDispatcher::getProperty(name);
}

// Writes go through the setters, so setting x, y or alpha by name takes the object from the
// timeline just as a direct call does. Names not listed here are left to the base class.
void DisplayObject::setProperty(std::string_view name, const Value& value) {
  if (name == "x") return setX(value.toNumber());
  if (name == "y") return setY(value.toNumber());
  if (name == "scaleX") return setScaleX(value.toNumber());
  if (name == "scaleY") return setScaleY(value.toNumber());
  if (name == "rotation") return setRotation(value.toNumber());
  if (name == "alpha") return setAlpha(value.toNumber());
  if (name == "visible") return setVisible(value.toBoolean());
  if (name == "width") return setWidth(value.toNumber());
  if (name == "height") return setHeight(value.toNumber());
  if (name == "name") return setName(value.toString());
  EventDispatcher::setProperty(name, value);
}

}  // namespace flash::display
