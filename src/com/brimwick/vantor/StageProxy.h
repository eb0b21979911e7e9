#pragma once
// Where the fitted design space stands on the stage, for every screen to read. Written by the
// document class's fit; `window` is the visible part of the design space in design units, its
// width and height holding the right and bottom EDGES, not the extent.

#include <cmath>
#include <memory>
#include <string>

#include "flash/geom/Rectangle.h"

namespace flash::display {
class Stage;
}
namespace com::brimwick::vantor::view {
class Navigator;
}

namespace com::brimwick::vantor {

class StageProxy {
 public:
  StageProxy() = delete;

  static double screen_width;
  static double screen_height;
  static std::shared_ptr<view::Navigator> navigator;
  static double screenX;
  static double screenY;
  static double screenScale;
  static double scale;
  static std::string params;
  static std::shared_ptr<flash::display::Stage> stage;
  // The device, read when a run starts.
  static double nativeScreenWidth;
  static double nativeScreenHeight;
  static double nativeScreenDPI;
  static double realWidth;   // inches
  static double realHeight;  // inches
  static std::shared_ptr<flash::geom::Rectangle> window;

  static void restoreStatics();
};

}  // namespace com::brimwick::vantor
