#pragma once
// A field of a symbol class that names an art child: it reads the container's current child of that
// name, so a child the timeline replaces from frame to frame is always the one on the frame. A child
// the art lacks (or of another class) reads as null, and using it throws the runtime's error 1009.

#include <string_view>

#include "flash/Ref.h"
#include "flash/display/DisplayObjectContainer.h"

namespace flash::display {

template <class T>
class Child {
 public:
  Child(DisplayObjectContainer* owner, std::string_view name) : owner_(owner), name_(name) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  Ref<T> get() const { return as<T>(owner_->getChildByName(name_)); }
  operator Ref<T>() const { return get(); }
  KeepAlive<T> operator->() const { return get().operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  std::string_view name() const { return name_; }

 private:
  DisplayObjectContainer* owner_;
  std::string_view name_;
};

}  // namespace flash::display
