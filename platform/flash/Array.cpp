/*
 * Runs script-style array operations on one vector of values, elements_. Signed positions given to
 * slice, splice and indexOf pass through clampIndex first, which keeps the later iterator
 * arithmetic inside the vector. setLength and setAt lengthen it through grow, which bounds the
 * padding. Of the operations that return a new array, only splice also changes the one it is
 * called on.
 */
#include "flash/Array.h"

#include <algorithm>
#include <string>

#include "flash/errors/Error.h"

namespace flash {

namespace {

// An index as the runtime's slice and splice read it: negative counts from the end; clamped to [0, length].
size_t clampIndex(int32_t index, size_t length) {
  // Worked out in 64 signed bits, as a sum below zero would wrap in size_t. With length 5, -2
  // gives 3, and -9 gives -4, which the clamp turns into 0.
  const int64_t position = index < 0 ? static_cast<int64_t>(length) + index : index;
  return static_cast<size_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(length)));
}

// Our arrays are dense: growing one far past its end would fill memory with undefined.
constexpr size_t kMaxGrowth = 1'000'000;

}  // namespace

void Array::grow(size_t length) {
  if (length <= elements_.size()) return;
  // The limit is on the jump, not the total: on an empty array setAt(999999) passes and
  // setAt(1000000) throws, with the array unchanged.
  if (length - elements_.size() > kMaxGrowth) {
    throw errors::RangeError("Error #1125: The index " + std::to_string(length - 1) + " is out of range " +
                                 std::to_string(elements_.size()) + ".",
                             1125);
  }
  elements_.resize(length);
}

void Array::setLength(uint32_t n) {
  if (n < elements_.size()) return elements_.resize(n);
  grow(n);
}

void Array::setAt(uint32_t i, Value v) {
  // Widened before adding 1: in 32 bits index 4294967295 would wrap to length 0, and grow would
  // add nothing for the write below.
  grow(size_t{i} + 1);
  elements_[i] = std::move(v);
}

uint32_t Array::push(Value v) {
  elements_.push_back(std::move(v));
  return length();
}

Value Array::pop() {
  if (elements_.empty()) return {};
  Value last = std::move(elements_.back());
  elements_.pop_back();
  return last;
}

Value Array::shift() {
  if (elements_.empty()) return {};
  Value first = std::move(elements_.front());
  elements_.erase(elements_.begin());
  return first;
}

uint32_t Array::unshift(Value v) {
  elements_.insert(elements_.begin(), std::move(v));
  return length();
}

std::shared_ptr<Array> Array::splice(int32_t start, uint32_t deleteCount, const std::vector<Value>& items) {
  const size_t from = clampIndex(start, elements_.size());
  const auto first = elements_.begin() + static_cast<ptrdiff_t>(from);
  // On [a, b, c, d], splice(-3, 2, {x}) gives from 1, takes out b and c and leaves [a, x, d].
  const auto last = first + static_cast<ptrdiff_t>(std::min<size_t>(deleteCount, elements_.size() - from));
  auto removed = create<Array>(std::vector<Value>(std::make_move_iterator(first), std::make_move_iterator(last)));
  // The erase invalidates first and last, so the insert goes by the position it returns.
  const auto at = elements_.erase(first, last);
  elements_.insert(at, items.begin(), items.end());
  return removed;
}

std::shared_ptr<Array> Array::slice(int32_t start, int32_t end) const {
  const size_t from = clampIndex(start, elements_.size());
  // An end before the start gives an empty array: with length 5, slice(3, 1) makes both bounds 3.
  const size_t to = std::max(from, clampIndex(end, elements_.size()));
  return create<Array>(std::vector<Value>(elements_.begin() + static_cast<ptrdiff_t>(from),
                                          elements_.begin() + static_cast<ptrdiff_t>(to)));
}

std::shared_ptr<Array> Array::concat(const Array& other) const {
  std::vector<Value> joined;
  joined.reserve(elements_.size() + other.elements_.size());
  joined.insert(joined.end(), elements_.begin(), elements_.end());
  joined.insert(joined.end(), other.elements_.begin(), other.elements_.end());
  return create<Array>(std::move(joined));
}

int32_t Array::indexOf(const Value& v, int32_t fromIndex) const {
  for (size_t i = clampIndex(fromIndex, elements_.size()); i < elements_.size(); ++i)
    if (strictEquals(elements_[i], v)) return static_cast<int32_t>(i);
  return -1;
}

int32_t Array::lastIndexOf(const Value& v) const {
  for (size_t i = elements_.size(); i-- > 0;)
    if (strictEquals(elements_[i], v)) return static_cast<int32_t>(i);
  return -1;
}

void Array::reverse() { std::reverse(elements_.begin(), elements_.end()); }

std::string Array::join(std::string_view separator) const {
  std::string text;
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Written for a nullish element too, so a null between "a" and "b" gives "a,,b".
    if (i > 0) text += separator;
    if (!elements_[i].isNullish()) text += elements_[i].toString();
  }
  return text;
}

}  // namespace flash
