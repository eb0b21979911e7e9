#pragma once
// What the tests look through and the game cannot reach: who listens on an object, the timers still
// to fire, the touch points that are down.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "flash/Runtime.h"
#include "flash/events/EventDispatcher.h"

namespace flash {

struct TestPeer {
  // The types the object has listeners for now, each with its phase (true: capture).
  static std::vector<std::pair<std::string, bool>> listenedTypes(const events::EventDispatcher& object) {
    return object.listenedTypes();
  }
  // The callbacks of the run's timers still to fire, in the order they are due. Nothing is called.
  static std::vector<const std::function<void()>*> pendingTimerCallbacks(const Runtime& run) {
    return run.pendingTimerCallbacks();
  }
  // The run's touch points that are down, by id, at their last position in stage pixels.
  static std::map<int32_t, Runtime::TouchPoint> touchPoints(const Runtime& run) { return run.input_.touchPoints; }
};

}  // namespace flash
