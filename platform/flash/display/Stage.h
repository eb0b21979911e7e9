#pragma once

#include <string>

#include "flash/display/DisplayObjectContainer.h"

namespace flash::display {

struct StageScaleMode {
  static constexpr const char* EXACT_FIT = "exactFit";
  static constexpr const char* NO_BORDER = "noBorder";
  static constexpr const char* NO_SCALE = "noScale";
  static constexpr const char* SHOW_ALL = "showAll";
};

struct StageAlign {
  static constexpr const char* TOP = "T";
  static constexpr const char* TOP_LEFT = "TL";
  static constexpr const char* TOP_RIGHT = "TR";
  static constexpr const char* LEFT = "L";
  static constexpr const char* RIGHT = "R";
  static constexpr const char* BOTTOM = "B";
  static constexpr const char* BOTTOM_LEFT = "BL";
  static constexpr const char* BOTTOM_RIGHT = "BR";
};

struct StageOrientation {
  static constexpr const char* DEFAULT = "default";
  static constexpr const char* ROTATED_LEFT = "rotatedLeft";
  static constexpr const char* ROTATED_RIGHT = "rotatedRight";
  static constexpr const char* UPSIDE_DOWN = "upsideDown";
};

// The root of the display list. Its size is the host's (the window, or --screen when headless).
class Stage : public DisplayObjectContainer {
  FLASH_CLASS("flash.display.Stage")

 public:
  Stage(int32_t width, int32_t height) : width_(width), height_(height) {}

  int32_t stageWidth() const { return width_; }
  int32_t stageHeight() const { return height_; }
  // The host's resize: sets the size and dispatches "resize" on the stage.
  void resize(int32_t width, int32_t height);
  const std::string& scaleMode() const { return scaleMode_; }
  void setScaleMode(std::string v) { scaleMode_ = std::move(v); }
  const std::string& align() const { return align_; }
  void setAlign(std::string v) { align_ = std::move(v); }
  double frameRate() const { return frameRate_; }
  void setFrameRate(double v) { frameRate_ = v; }
  const std::string& orientation() const { return orientation_; }
  void setOrientation(std::string v) { orientation_ = std::move(v); }

  // Whether the touch point is down now (pressed and not yet lifted).
  bool touchPointDown(int32_t touchPointID) const;

  // The stage has no name: "name" reads null.
  Value getProperty(std::string_view name) const override;

 private:
  int32_t width_, height_;
  double frameRate_ = 30;
  std::string scaleMode_ = StageScaleMode::SHOW_ALL;
  std::string align_;
  std::string orientation_ = StageOrientation::DEFAULT;
};

// What the runtime tells of the loaded movie: how much of it has loaded (all of it: the movie ships
// beside the executable) and the channel of uncaught errors.
class LoaderInfo : public events::EventDispatcher {
  FLASH_CLASS("flash.display.LoaderInfo")

 public:
  LoaderInfo() : uncaughtErrorEvents_(create<events::EventDispatcher>()) {}
  uint32_t bytesLoaded() const { return bytesLoaded_; }
  uint32_t bytesTotal() const { return bytesTotal_; }
  void setBytes(uint32_t loaded, uint32_t total) {
    bytesLoaded_ = loaded;
    bytesTotal_ = total;
  }
  double frameRate() const { return frameRate_; }
  void setFrameRate(double v) { frameRate_ = v; }
  const std::shared_ptr<events::EventDispatcher>& uncaughtErrorEvents() const { return uncaughtErrorEvents_; }

 private:
  std::shared_ptr<events::EventDispatcher> uncaughtErrorEvents_;
  uint32_t bytesLoaded_ = 1, bytesTotal_ = 1;
  double frameRate_ = 30;
};

}  // namespace flash::display
