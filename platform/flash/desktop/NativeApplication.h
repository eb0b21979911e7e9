#pragma once

#include <memory>

#include "flash/events/EventDispatcher.h"

namespace flash::desktop {

// The application: the host dispatches "activate" and "deactivate" on it.
class NativeApplication : public events::EventDispatcher {
  FLASH_CLASS("flash.desktop.NativeApplication")

 public:
  // The one application object of this run.
  static std::shared_ptr<NativeApplication> nativeApplication();

  bool systemIdleModeKeepAwake = false;
};

}  // namespace flash::desktop
