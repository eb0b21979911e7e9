/*
 * Creates the application object on first request, then hands out that one for the rest of the
 * run, from a slot registered with Runtime.
 */
#include "flash/desktop/NativeApplication.h"

#include "flash/Runtime.h"

namespace flash::desktop {

namespace {
std::shared_ptr<NativeApplication>& instance() {
  static std::shared_ptr<NativeApplication> app;
  return app;
}
const bool applicationPerRun = Runtime::perRun(nullptr, instance());
}  // namespace

std::shared_ptr<NativeApplication> NativeApplication::nativeApplication() {
  auto& app = instance();
  if (!app) app = create<NativeApplication>();
  return app;
}

}  // namespace flash::desktop
