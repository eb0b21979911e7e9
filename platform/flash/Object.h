#pragma once
// The root of every runtime object: a class name for reflection and the text form, and the dynamic
// properties that the runtime lets code attach to plain objects and to clips.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flash/Pool.h"
#include "flash/Value.h"

namespace flash {

// Declares the runtime's qualified class name of a class ("com.brimwick.vantor.Main",
// "butterfly_minigame_fla:warmPurple_2"), used by getQualifiedClassName and the text form.
#define FLASH_CLASS(QUALIFIED)                                          \
 public:                                                                \
  static constexpr std::string_view qualifiedName = QUALIFIED;          \
  std::string_view className() const override { return qualifiedName; } \
  size_t objectBytes() const override { return sizeof(*this); }         \
                                                                        \
 private:

class Object : public std::enable_shared_from_this<Object> {
 public:
  static constexpr std::string_view qualifiedName = "Object";

  Object() = default;
  Object(const Object&) : std::enable_shared_from_this<Object>() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  // The runtime's qualified name of the object's class.
  virtual std::string_view className() const { return qualifiedName; }
  // The size of the object's own class (of the nearest class declared with FLASH_CLASS).
  virtual size_t objectBytes() const { return sizeof(*this); }
  // The last segment of the qualified name ("Main", "warmPurple_2").
  std::string_view shortClassName() const;
  // String(object): "[object ClassName]" unless a class says otherwise.
  virtual std::string toString() const;

  // Properties by name: the class's own accessors first (a subclass overrides and falls back to its
  // base), then the dynamic properties. A missing property reads as undefined.
  virtual Value getProperty(std::string_view name) const;
  virtual void setProperty(std::string_view name, const Value& value);

  // Dynamic properties, in insertion order (a property set again keeps its place; one deleted and
  // set again goes last). Found by name through a hash index, so a record of many keys stays fast.
  bool hasOwnProperty(std::string_view name) const;
  bool deleteProperty(std::string_view name);
  std::vector<std::string> propertyNames() const;

  // The called object as a shared pointer of its own type.
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // Hook of the two-phase construction (see create<T>): runs once the object is owned by a shared
  // pointer. An override calls its base first, then does its own construction body.
  virtual void construct() {}

 private:
  struct Properties;
  struct DropProperties {
    void operator()(Properties* properties) const;
  };
  std::unique_ptr<Properties, DropProperties> dynamic_;
};

// A callback for another object to hold (a listener, a tween's or a delay's completion, a hook):
// it calls `fn` with the object while the object lives, and does nothing once it is gone, so the
// holder never reaches a freed object and never keeps it alive.
template <class T, class F>
auto weakly(T* object, F fn) {
  return [weak = std::weak_ptr<T>(std::static_pointer_cast<T>(object->shared_from_this())),
          fn = std::move(fn)](auto&&... args) {
    if (const auto alive = weak.lock()) fn(*alive, std::forward<decltype(args)>(args)...);
  };
}

// A runtime object's memory and its C++ constructor (field initial values), without the construct()
// chain: the object and its control block in one block of the pool.
template <class T, class... Args>
[[nodiscard]] std::shared_ptr<T> allocateObject(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

// Makes a runtime object: the C++ constructor (field initial values), then the construct() chain.
template <class T, class... Args>
[[nodiscard]] std::shared_ptr<T> create(Args&&... args) {
  auto object = allocateObject<T>(std::forward<Args>(args)...);
  object->construct();
  return object;
}

}  // namespace flash
