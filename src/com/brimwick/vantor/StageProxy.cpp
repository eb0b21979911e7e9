/*
 * Holds the shared record of the stage, the fit and the device, and puts it back to its starting
 * values through a hook registered with the runtime. The document class then fills in the stage,
 * the window, the fit and the navigator.
 */
#include "com/brimwick/vantor/StageProxy.h"

#include "com/brimwick/vantor/view/Navigator.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/system/System.h"

namespace com::brimwick::vantor {

namespace {
// A new static field belongs in this list and in restoreStatics as well, or it would keep a value
// from the run before.
const bool stageProxyPerRun = flash::Runtime::perRun(
    &StageProxy::restoreStatics, StageProxy::screen_width, StageProxy::screen_height, StageProxy::navigator,
    StageProxy::screenX, StageProxy::screenY, StageProxy::screenScale, StageProxy::scale, StageProxy::params,
    StageProxy::stage, StageProxy::nativeScreenWidth, StageProxy::nativeScreenHeight, StageProxy::nativeScreenDPI,
    StageProxy::realWidth, StageProxy::realHeight, StageProxy::window);
}

// Defined here, so that every user links the run hook above; each run sets their values.
double StageProxy::screen_width;
double StageProxy::screen_height;
std::shared_ptr<view::Navigator> StageProxy::navigator;
double StageProxy::screenX;
double StageProxy::screenY;
double StageProxy::screenScale;
double StageProxy::scale;
std::string StageProxy::params;
std::shared_ptr<flash::display::Stage> StageProxy::stage;
double StageProxy::nativeScreenWidth;
double StageProxy::nativeScreenHeight;
double StageProxy::nativeScreenDPI;
double StageProxy::realWidth;
double StageProxy::realHeight;
std::shared_ptr<flash::geom::Rectangle> StageProxy::window;

void StageProxy::restoreStatics() {
  using flash::system::Capabilities;
  // Not a number until the first fit, so comparisons with it are false rather than passing for a
  // real size.
  screen_width = NAN;
  screen_height = NAN;
  navigator = nullptr;
  screenX = 0;
  screenY = 0;
  screenScale = 1;
  scale = 1;
  params.clear();
  stage = nullptr;
  nativeScreenWidth = Capabilities::screenResolutionX;
  nativeScreenHeight = Capabilities::screenResolutionY;
  nativeScreenDPI = Capabilities::screenDPI;
  // Pixels over pixels per inch: 1920 at 320 gives 6 inches. The device values above must be read
  // first.
  realWidth = nativeScreenWidth / nativeScreenDPI;
  realHeight = nativeScreenHeight / nativeScreenDPI;
  window = nullptr;
}

}  // namespace com::brimwick::vantor
