#pragma once
// What every screen the navigator shows can do.

namespace com::brimwick::vantor::view {

class iScreen {
 public:
  virtual ~iScreen() = default;
  // Once, right after construction, before anything else uses the screen.
  virtual void init() = 0;
  // Lays the screen out again from StageProxy.
  virtual void stageUpdate() = 0;
  // Removes the screen's own listeners before the screen is dropped.
  virtual void destroy() = 0;
};

}  // namespace com::brimwick::vantor::view
