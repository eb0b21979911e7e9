#pragma once
// Looking into the display list from outside: finding an object by a dotted path and writing the
// whole list as JSON.

#include <memory>
#include <string>
#include <string_view>

#include "flash/display/Stage.h"

namespace vantor {

// The object at a dotted path from the stage ("Main.Navigator.Home.playBut"): each step names a child
// by its instance name or by its class's short name. Null when a step finds nothing.
std::shared_ptr<flash::display::DisplayObject> findByPath(flash::display::Stage& stage, std::string_view path);

// The centre of the object's bounds on the stage.
flash::geom::Point centreOf(const flash::display::DisplayObject& object);

// The display list as JSON: for every object its class, name, frame (clips), global bounds,
// visibility and children.
std::string dumpDisplayList(const flash::display::Stage& stage);

}  // namespace vantor
