#pragma once
// The runtime's Array: a dense list of untyped values.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Object.h"

namespace flash {

class Array : public Object {
  FLASH_CLASS("Array")

 public:
  Array() = default;
  Array(std::initializer_list<Value> values) : elements_(values) {}
  explicit Array(std::vector<Value> values) : elements_(std::move(values)) {}

  static std::shared_ptr<Array> of(std::initializer_list<Value> values) { return create<Array>(values); }

  uint32_t length() const { return static_cast<uint32_t>(elements_.size()); }
  // Setting the length truncates or pads with undefined; padding more than a million elements is
  // RangeError 1125.
  void setLength(uint32_t n);

  // Reading past the end gives undefined; writing past the end pads with undefined (more than a
  // million elements past the end is RangeError 1125).
  Value at(uint32_t i) const { return i < elements_.size() ? elements_[i] : Value(); }
  void setAt(uint32_t i, Value v);

  uint32_t push(Value v);
  Value pop();    // undefined when empty
  Value shift();  // undefined when empty
  uint32_t unshift(Value v);
  // Removes deleteCount elements at start (negative start counts from the end, both clamped) and
  // inserts items there; returns the removed elements.
  std::shared_ptr<Array> splice(int32_t start, uint32_t deleteCount, const std::vector<Value>& items = {});
  // Elements from start up to but not including end (negative indexes count from the end).
  std::shared_ptr<Array> slice(int32_t start = 0, int32_t end = 0x7fffffff) const;
  std::shared_ptr<Array> concat(const Array& other) const;
  // First index of a strictly equal element from fromIndex, or -1.
  int32_t indexOf(const Value& v, int32_t fromIndex = 0) const;
  int32_t lastIndexOf(const Value& v) const;
  void reverse();
  // Elements' text forms joined; undefined and null elements give "".
  std::string join(std::string_view separator = ",") const;

  std::string toString() const override { return join(); }

  std::vector<Value>& elements() { return elements_; }
  const std::vector<Value>& elements() const { return elements_; }

 private:
  void grow(size_t length);
  std::vector<Value> elements_;
};

}  // namespace flash
