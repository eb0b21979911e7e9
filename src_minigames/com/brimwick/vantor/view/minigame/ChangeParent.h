#pragma once
// Moving a child from one container into another without a visible jump, as the games do when a
// finger takes something out of the scene's art (a key, an animal, a plant's fruit).

#include "flash/Ref.h"
#include "flash/display/DisplayObject.h"
#include "flash/display/DisplayObjectContainer.h"

namespace com::brimwick::vantor::view::minigame {

// Adds the child to the new parent on top, with the matrix that keeps it where it was on screen.
void changeParent(const flash::Ref<flash::display::DisplayObject>& child,
                  const flash::Ref<flash::display::DisplayObjectContainer>& newParent);

}  // namespace com::brimwick::vantor::view::minigame
