#pragma once
// One-shot delayed calls that can all be cancelled at once. The record is shared by every caller:
// a game that resets with clearAllDelays also cancels the delays of any other game.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "flash/Array.h"

namespace com::brimwick::vantor::utils {

class Time {
 public:
  Time() = delete;

  // The timer of every delay scheduled since the last clearAllDelays, in scheduling order, fired
  // or not.
  static inline std::vector<uint32_t> functions;

  // Calls fn once, seconds from now (never inside this call, even for 0).
  static void delay(std::function<void()> fn, double seconds);
  // The same, handing fn the list itself as its one argument (a null list reaches fn as null).
  static void delay(std::function<void(std::shared_ptr<flash::Array>)> fn, double seconds,
                    std::shared_ptr<flash::Array> args);
  // Cancels every delay in the record, fired ones being ignored, and empties it.
  static void clearAllDelays();

  static void restoreStatics();
};

}  // namespace com::brimwick::vantor::utils
