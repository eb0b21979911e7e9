#pragma once
// What a run still holds of an object that was let go of: the listeners, broadcasts, tweens and
// timers through which the runtime could call into it or keep it alive.

#include <string>
#include <vector>

#include "flash/Runtime.h"
#include "flash/display/DisplayObject.h"

namespace vantor_test {

// Everything of the run that leads to the object or one of its descendants, one line each (none:
// empty):
// - a listener of theirs on an object of the display list, the stage included;
// - their listening for enterFrame, frameConstructed or exitFrame, or a listener of theirs with an
//   object that does;
// - a tween that has not ended of one of them;
// - a pending timer or delay, a tween's callback or a function listener of the above whose callback
//   holds one of them.
// A callback made by flash::weakly holds nobody and is not found: it does nothing once its owner is
// gone, which a dropped object is as soon as nothing else holds it. Nothing is called or changed.
std::vector<std::string> hooksLeftBy(flash::Runtime& run, const flash::display::DisplayObject& object);

}  // namespace vantor_test
