#include "player/Player.h"

#include <algorithm>

#include "flash/Math.h"
#include "flash/desktop/NativeApplication.h"
#include "flash/display/Classes.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/events/InputEvents.h"
#include "flash/system/System.h"

namespace player {

using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;
using flash::display::InteractiveObject;

Player::Player(std::shared_ptr<const movie::Library> library, Options options)
    : runtime_(library, options.width, options.height),
      frameRate_(library ? library->frameRate() : 30),
      realTime_(options.realTime),
      startTime_(std::chrono::steady_clock::now()) {
  runtime_.assetsDir = std::move(options.assetsDir);
  runtime_.dataDir = std::move(options.dataDir);
  flash::Math::seed(options.seed);
}

Player::~Player() = default;

std::shared_ptr<DisplayObject> Player::start(std::string_view documentClass) {
  const flash::Runtime::Activation active(runtime_);
  const auto* factory = flash::display::ClassRegistry::instance().find(documentClass);
  if (!factory) throw flash::errors::definitionNotFound(documentClass);
  auto made = (*factory)();
  auto document = std::dynamic_pointer_cast<DisplayObject>(made);
  if (!document) throw flash::errors::coercionFailed(made->toString(), "flash.display.DisplayObject");
  // On the stage before its class body runs, like any object the timeline places.
  stage().placeAndConstruct(document, stage().children().size());
  runtime_.tick(
      [this] {
        for (const Input& i : std::exchange(queue_, {})) deliver(i);
      },
      render_, false);
  started_ = true;
  return document;
}

void Player::tick() {
  const flash::Runtime::Activation active(runtime_);
  if (realTime_) {
    runtime_.setNow(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime_).count());
  } else {
    // Tick N runs at (N - 1) frames: the first tick (start) at 0.
    runtime_.setNow(static_cast<double>(runtime_.tickNumber()) * 1000.0 / frameRate_);
  }
  runtime_.tick(
      [this] {
        for (const Input& i : std::exchange(queue_, {})) deliver(i);
      },
      render_, started_);
  started_ = true;
}

// --- input ----------------------------------------------------------------------------------------

bool Player::touchMode() { return flash::ui::Multitouch::inputMode == flash::ui::MultitouchInputMode::TOUCH_POINT; }

void Player::deliver(const Input& input) {
  if (const auto* pointer = std::get_if<Pointer>(&input)) {
    switch (pointer->phase) {
      case Pointer::Down: return down(*pointer);
      case Pointer::Move: return move(*pointer);
      case Pointer::Up: return up(*pointer);
    }
  } else if (const auto* size = std::get_if<Resize>(&input)) {
    runtime_.guard([&] { stage().resize(size->width, size->height); });
  } else {
    auto app = flash::desktop::NativeApplication::nativeApplication();
    const char* type =
        std::get<Activation>(input).active ? flash::events::Event::ACTIVATE : flash::events::Event::DEACTIVATE;
    runtime_.guard([&] { app->dispatchEvent(flash::create<flash::events::Event>(type)); });
  }
}

namespace {

// The nearest object that takes a press falling on `hit`'s own art: it or its nearest ancestor with
// mouseEnabled. The search reached `hit` only through containers that let their children take presses.
InteractiveObject* pressTaker(DisplayObject* hit) {
  for (DisplayObject* o = hit; o; o = o->parentRaw()) {
    auto* io = dynamic_cast<InteractiveObject*>(o);
    if (io && io->mouseEnabled()) return io;
  }
  return nullptr;
}

// Whether the object may take a press at the local point as far as masks go: a mask is not drawn where it
// lies, and a masked object shows only under its mask.
bool maskLets(const DisplayObject& object, double lx, double ly) {
  if (object.masked()) return false;
  return !object.maskObject() || object.maskCovers(object.localToGlobal({lx, ly}));
}

// Whether a visible shape of the object or of its visible descendants holds the local point.
bool holdsPress(const DisplayObject& object, double lx, double ly) {
  if (!object.visible() || !maskLets(object, lx, ly)) return false;
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      if (!child->pressMayHit(lx, ly)) continue;
      const flash::geom::Point p = child->matrix().inverted().transformPoint({lx, ly});
      if (holdsPress(*child, p.x, p.y)) return true;
    }
  }
  return object.ownShapesContain(lx, ly);
}

// The object that takes a press at the local point within `object`: the topmost visible object whose
// own art holds the point, raised to what takes presses. A container that keeps presses from its
// children (mouseChildren false) takes every press on its tree itself, or, when it takes none either
// (mouseEnabled false too), lets them through to whatever lies beneath. A child whose press bounds miss
// the point is passed over without looking inside it.
InteractiveObject* findTaker(DisplayObject& object, double lx, double ly) {
  if (!object.visible() || !maskLets(object, lx, ly)) return nullptr;
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    if (!container->mouseChildren()) {
      if (!container->mouseEnabled()) return nullptr;
      return holdsPress(*container, lx, ly) ? container : nullptr;
    }
    const auto& children = container->children();
    for (size_t i = children.size(); i-- > 0;) {
      DisplayObject& child = *children[i];
      if (!child.pressMayHit(lx, ly)) continue;
      const flash::geom::Point p = child.matrix().inverted().transformPoint({lx, ly});
      if (InteractiveObject* t = findTaker(child, p.x, p.y)) return t;
    }
  }
  if (object.ownShapesContain(lx, ly)) return pressTaker(&object);
  return nullptr;
}

}  // namespace

std::shared_ptr<InteractiveObject> Player::targetAt(double x, double y) {
  InteractiveObject* taker = findTaker(stage(), x, y);
  if (!taker) return runtime_.stage();
  return std::static_pointer_cast<InteractiveObject>(taker->shared_from_this());
}

void Player::mouse(const char* type, const std::shared_ptr<InteractiveObject>& target, double x, double y,
                   bool buttonDown, std::shared_ptr<InteractiveObject> related) {
  const flash::geom::Point local = target->globalToLocal({x, y});
  auto event = flash::create<flash::events::MouseEvent>(type, true, false, local.x, local.y, buttonDown);
  event->stageX = x;
  event->stageY = y;
  event->relatedObject = std::move(related);
  runtime_.guard([&] { target->dispatchEvent(event); });
}

void Player::touch(const char* type, const std::shared_ptr<InteractiveObject>& target, double x, double y, int32_t id,
                   bool primary) {
  const flash::geom::Point local = target->globalToLocal({x, y});
  auto event = flash::create<flash::events::TouchEvent>(type, true, false, id, primary, local.x, local.y);
  event->stageX = x;
  event->stageY = y;
  runtime_.guard([&] { target->dispatchEvent(event); });
}

void Player::hover(Touch& t, const std::shared_ptr<InteractiveObject>& target, double x, double y) {
  auto previous = t.over.lock();
  if (previous == target) return;
  t.over = target;
  if (previous) mouse(flash::events::MouseEvent::MOUSE_OUT, previous, x, y, false, target);
  mouse(flash::events::MouseEvent::MOUSE_OVER, target, x, y, false, previous);
}

void Player::down(const Pointer& in) {
  // The primary point is the first to go down while none is down; a point pressed again without
  // coming up keeps what it was.
  auto found = touches_.find(in.id);
  const bool primary = found != touches_.end() ? found->second.primary : touches_.empty();
  runtime_.input_.touchPoints[in.id] = {in.x, in.y};
  if (primary) {
    runtime_.input_.pointerX = in.x;
    runtime_.input_.pointerY = in.y;
  }
  auto target = targetAt(in.x, in.y);
  Touch& t = touches_[in.id];
  t.pressed = target;
  t.over = target;
  t.primary = primary;
  if (touchMode()) touch(flash::events::TouchEvent::TOUCH_BEGIN, target, in.x, in.y, in.id, primary);
  if (primary) {
    hover(hoverMouse_, target, in.x, in.y);
    mouse(flash::events::MouseEvent::MOUSE_DOWN, target, in.x, in.y, true);
  }
}

namespace {

// Moves the dragged sprite with its point; a drag whose sprite is gone ends.
void follow(flash::Runtime::Drag& drag, double x, double y) {
  auto sprite = drag.sprite.lock();
  if (!sprite) {
    drag = {};
    return;
  }
  flash::geom::Point p{x, y};
  if (auto* parent = sprite->parentRaw()) p = parent->globalToLocal(p);
  double nx = p.x + drag.offsetX, ny = p.y + drag.offsetY;
  if (drag.bounded) {
    nx = std::clamp(nx, drag.left, std::max(drag.left, drag.right));
    ny = std::clamp(ny, drag.top, std::max(drag.top, drag.bottom));
  }
  sprite->setX(nx);
  sprite->setY(ny);
}

}  // namespace

void Player::moveDrags(int32_t id, bool primary, double x, double y) {
  if (auto it = runtime_.input_.touchDrags.find(id); it != runtime_.input_.touchDrags.end()) {
    follow(it->second, x, y);
    if (it->second.sprite.expired()) runtime_.input_.touchDrags.erase(it);
  }
  if (primary) follow(runtime_.input_.mouseDrag, x, y);
}

// A point that is not down (the mouse hovering) counts as the primary point while no point is down.
bool Player::primaryPoint(int32_t id) const {
  auto found = touches_.find(id);
  return found != touches_.end() ? found->second.primary : id == 0 && touches_.empty();
}

void Player::move(const Pointer& in) {
  auto found = touches_.find(in.id);
  const bool pressed = found != touches_.end();
  const bool primary = primaryPoint(in.id);
  if (pressed) runtime_.input_.touchPoints[in.id] = {in.x, in.y};
  if (primary) {
    runtime_.input_.pointerX = in.x;
    runtime_.input_.pointerY = in.y;
  }
  moveDrags(in.id, primary, in.x, in.y);
  auto target = targetAt(in.x, in.y);
  if (pressed && touchMode()) {
    Touch& t = found->second;
    if (auto previous = t.over.lock(); previous && previous != target) {
      touch(flash::events::TouchEvent::TOUCH_OUT, previous, in.x, in.y, in.id, primary);
      touch(flash::events::TouchEvent::TOUCH_OVER, target, in.x, in.y, in.id, primary);
    }
    t.over = target;
    touch(flash::events::TouchEvent::TOUCH_MOVE, target, in.x, in.y, in.id, primary);
  }
  if (primary) {
    hover(hoverMouse_, target, in.x, in.y);
    mouse(flash::events::MouseEvent::MOUSE_MOVE, target, in.x, in.y, pressed);
  }
}

void Player::up(const Pointer& in) {
  auto found = touches_.find(in.id);
  const bool pressed = found != touches_.end();
  const bool primary = primaryPoint(in.id);
  std::shared_ptr<InteractiveObject> pressTarget = pressed ? found->second.pressed.lock() : nullptr;
  if (pressed) touches_.erase(found);
  if (primary) {
    runtime_.input_.pointerX = in.x;
    runtime_.input_.pointerY = in.y;
  }
  // The drags come with the point to where it came up, and end there.
  moveDrags(in.id, primary, in.x, in.y);
  runtime_.input_.touchDrags.erase(in.id);
  if (primary) runtime_.input_.mouseDrag = {};
  runtime_.input_.touchPoints.erase(in.id);
  auto target = targetAt(in.x, in.y);
  const bool tapped = pressTarget && pressTarget == target;
  if (touchMode() && pressed) touch(flash::events::TouchEvent::TOUCH_END, target, in.x, in.y, in.id, primary);
  if (primary) {
    hover(hoverMouse_, target, in.x, in.y);
    mouse(flash::events::MouseEvent::MOUSE_UP, target, in.x, in.y, false);
  }
  if (touchMode() && tapped) touch(flash::events::TouchEvent::TOUCH_TAP, target, in.x, in.y, in.id, primary);
  if (primary && tapped) mouse(flash::events::MouseEvent::CLICK, target, in.x, in.y, false);
}

}  // namespace player
