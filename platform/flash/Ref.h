#pragma once
// Object references as the game's code uses them: a reference that may be null and whose use when
// null throws the runtime's error 1009 instead of crashing; the runtime's `as` and `is`.

#include <memory>
#include <type_traits>

#include "flash/Value.h"
#include "flash/errors/Error.h"

namespace flash {

// What `ref->member` holds while the member runs: the object stays alive even if the call drops the
// last other reference to it.
template <class T>
class KeepAlive {
 public:
  explicit KeepAlive(std::shared_ptr<T> p) : p_(std::move(p)) {}
  T* operator->() const { return p_.get(); }

 private:
  std::shared_ptr<T> p_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& r) : p_(r.shared()) {}

  KeepAlive<T> operator->() const {
    if (!p_) throw errors::nullReference();
    return KeepAlive<T>(p_);
  }
  T& operator*() const {
    if (!p_) throw errors::nullReference();
    return *p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  T* get() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }
  operator std::shared_ptr<T>() const { return p_; }
  operator Value() const { return Value(p_); }
  void reset() { p_.reset(); }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  template <class U>
  bool operator==(const std::shared_ptr<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }

 private:
  std::shared_ptr<T> p_;
};

// The runtime's `x as T`: the object as T, or null.
template <class T, class U>
[[nodiscard]] Ref<T> as(const std::shared_ptr<U>& p) {
  return std::dynamic_pointer_cast<T>(p);
}
template <class T, class U>
[[nodiscard]] Ref<T> as(const Ref<U>& r) {
  return std::dynamic_pointer_cast<T>(r.shared());
}
template <class T>
[[nodiscard]] Ref<T> as(const Value& v) {
  return v.as<T>();
}

// The runtime's `x is T`.
template <class T, class U>
bool is(const std::shared_ptr<U>& p) {
  return dynamic_cast<const T*>(p.get()) != nullptr;
}
template <class T, class U>
bool is(const Ref<U>& r) {
  return dynamic_cast<const T*>(r.get()) != nullptr;
}
template <class T>
bool is(const Value& v) {
  return v.as<T>() != nullptr;
}

// A cast the code does not test (`T(x)`): null stays null, anything else of the wrong class throws
// the runtime's coercion error 1034.
template <class T, class U>
Ref<T> cast(const std::shared_ptr<U>& p) {
  if (!p) return nullptr;
  auto t = std::dynamic_pointer_cast<T>(p);
  if (!t) throw errors::coercionFailed(p->toString(), T::qualifiedName);
  return t;
}

}  // namespace flash
