#include "flash/Runtime.h"

namespace flash {

std::vector<const std::function<void()>*> Runtime::pendingTimerCallbacks() const {
  std::vector<const std::function<void()>*> callbacks;
  // The 0 ms timeouts set in the timers phase fire in the next tick, after everything due now.
  for (const auto* queue : {&timers_, &nextTickTimers_})
    for (const auto& [key, timer] : *queue) callbacks.push_back(&timer.fn);
  return callbacks;
}

}  // namespace flash
