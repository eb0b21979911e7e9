#pragma once
// A field of a symbol class that names an art child: it reads the container's current child of that
// name, so a child the timeline replaces from frame to frame is always the one on the frame. A child
// the art lacks (or of another class) reads as null, and using it throws the runtime's error 1009.

#include <memory>
#include <string_view>

#include "flash/Ref.h"
#include "flash/display/DisplayObjectContainer.h"

namespace flash::display {

// What a field of an art child offers, over its own get(): use as a reference, member access and a
// test for presence.
template <class Field, class T>
class ChildAccess {
 public:
  operator Ref<T>() const { return field().get(); }
  KeepAlive<T> operator->() const { return field().get().operator->(); }
  explicit operator bool() const { return field().get() != nullptr; }

 private:
  const Field& field() const { return static_cast<const Field&>(*this); }
};

template <class T>
class Child : public ChildAccess<Child<T>, T> {
 public:
  Child(DisplayObjectContainer* owner, std::string_view name) : owner_(owner), name_(name) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  Ref<T> get() const { return as<T>(owner_->getChildByName(name_)); }
  std::string_view name() const { return name_; }

 private:
  DisplayObjectContainer* owner_;
  std::string_view name_;
};

// A field of a symbol class that keeps the art child it last read, as the runtime's own field keeps
// its object: once code has moved the child to another parent (a produce item dragged out of its
// plant), the field still holds it. A child of that name on the owner, when there is one, is the one
// read, so a child the timeline places anew replaces the kept one.
template <class T>
class HeldChild : public ChildAccess<HeldChild<T>, T> {
 public:
  HeldChild(DisplayObjectContainer* owner, std::string_view name) : owner_(owner), name_(name) {}
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  Ref<T> get() const {
    if (auto current = as<T>(owner_->getChildByName(name_))) held_ = current.shared();
    return Ref<T>(held_);
  }
  std::string_view name() const { return name_; }

 private:
  DisplayObjectContainer* owner_;
  std::string_view name_;
  mutable std::shared_ptr<T> held_;
};

}  // namespace flash::display
