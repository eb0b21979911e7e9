/*
 * Looks up objects in the display list and describes the list as text. findByPath goes down from
 * the stage one child per step, centreOf turns an object into a point, and dumpDisplayList has
 * describe walk the whole tree.
 */
#include "Inspect.h"

#include <nlohmann/json.hpp>

#include "flash/display/MovieClip.h"

namespace vantor {

using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;

std::shared_ptr<DisplayObject> findByPath(flash::display::Stage& stage, std::string_view path) {
  std::shared_ptr<DisplayObject> at = std::static_pointer_cast<DisplayObject>(stage.shared_from_this());
  while (!path.empty()) {
    // Without a dot, the step is all that remains and path becomes empty, which ends the loop. A
    // path that is empty from the start gives the stage itself.
    const auto dot = path.find('.');
    const std::string_view step = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    auto* container = dynamic_cast<DisplayObjectContainer*>(at.get());
    if (!container) return nullptr;
    std::shared_ptr<DisplayObject> next = container->getChildByName(step).shared();
    if (!next) {
      // The class name is tried only when no child has the instance name; among several children
      // of that class, the first in the list wins.
      for (const auto& child : container->children()) {
        if (child->shortClassName() == step) {
          next = child;
          break;
        }
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

flash::geom::Point centreOf(const DisplayObject& object) {
  const auto stage = object.stage();
  const flash::geom::Rectangle r = object.getBounds(stage ? static_cast<const DisplayObject*>(stage.get()) : nullptr);
  return {r.x + r.width / 2, r.y + r.height / 2};
}

namespace {

nlohmann::ordered_json describe(const DisplayObject& object, const DisplayObject& stage) {
  nlohmann::ordered_json j;
  j["class"] = std::string(object.className());
  j["name"] = object.name();
  if (auto* clip = dynamic_cast<const flash::display::MovieClip*>(&object)) j["frame"] = clip->currentFrame();
  // The same stage is passed down through the recursion, so bounds at every depth share its
  // coordinates.
  const flash::geom::Rectangle r = object.getBounds(&stage);
  j["bounds"] = {r.x, r.y, r.width, r.height};
  j["visible"] = object.visible();
  // A container without children gets no "children" key.
  if (auto* container = dynamic_cast<const DisplayObjectContainer*>(&object); container && container->numChildren()) {
    auto& children = j["children"] = nlohmann::ordered_json::array();
    for (const auto& child : container->children()) children.push_back(describe(*child, stage));
  }
  return j;
}

}  // namespace

std::string dumpDisplayList(const flash::display::Stage& stage) { return describe(stage, stage).dump(2) + "\n"; }

}  // namespace vantor
