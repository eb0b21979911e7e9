#include "flash/desktop/NativeApplication.h"

namespace flash::desktop {

namespace {
std::shared_ptr<NativeApplication>& instance() {
  static std::shared_ptr<NativeApplication> app;
  return app;
}
}  // namespace

std::shared_ptr<NativeApplication> NativeApplication::nativeApplication() {
  auto& app = instance();
  if (!app) app = create<NativeApplication>();
  return app;
}

void NativeApplication::reset() { instance().reset(); }

}  // namespace flash::desktop
