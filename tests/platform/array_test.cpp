/*
 * Checks the script-style Array by calling its operations on small literal arrays and comparing
 * what is returned and what is left behind. Results mostly go through text(), which joins the
 * elements with commas, so one string shows order, count and gaps. Null and undefined both join as
 * nothing, so a test that must know which it has also asks at() or length(). Tables whose calls
 * change the array build a new one for each row, while slice runs against one const array.
 */
#include "flash/Array.h"

#include <gtest/gtest.h>

#include <functional>

#include "flash/errors/Error.h"

namespace flash {
namespace {

// The elements as the runtime prints them, so results read as one line.
std::string text(const Array& array) { return array.join(); }

TEST(Array, ReadingAndWritingPastTheEnd) {
  Array array{1, 2};
  EXPECT_TRUE(array.at(2).isUndefined());
  // Writing index 4 of a two-element array makes the length 5. Indexes 2 and 3 are filled with
  // undefined, which join as nothing between their commas: "1,2,,,x".
  array.setAt(4, "x");
  EXPECT_EQ(array.length(), 5u);
  EXPECT_TRUE(array.at(3).isUndefined());
  EXPECT_EQ(text(array), "1,2,,,x");
  array.setAt(0, 9);
  EXPECT_EQ(text(array), "9,2,,,x");
}

TEST(Array, GrowingMoreThanAMillionPastTheEndIsARangeError) {
  struct Case {
    const char* name;
    std::function<void(Array&)> grow;
    bool allowed;
  };
  // The limit counts from the current length, not from zero. With 2 elements, index 1,000,001
  // gives length 1,000,002, exactly a million more, and passes; index 1,000,002 would add one
  // element too many and is refused.
  const Case cases[] = {
      {"a write a million past the end", [](Array& a) { a.setAt(2 + 999'999, 1); }, true},
      {"a write one further", [](Array& a) { a.setAt(2 + 1'000'000, 1); }, false},
      {"a write at the largest index", [](Array& a) { a.setAt(4'294'967'294u, 1); }, false},
      {"a length a million longer", [](Array& a) { a.setLength(2 + 1'000'000); }, true},
      {"a length of four billion", [](Array& a) { a.setLength(4'000'000'000u); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Array array{1, 2};
    if (c.allowed) {
      c.grow(array);
      EXPECT_GT(array.length(), 1'000'000u);
      continue;
    }
    try {
      c.grow(array);
      ADD_FAILURE() << "no error";
    } catch (const errors::RangeError& e) { EXPECT_EQ(e.errorID, 1125); }
    // A refused growth must leave the array as it was, so the check has to come before any
    // resizing.
    EXPECT_EQ(text(array), "1,2") << "unchanged";
  }
}

TEST(Array, SetLengthTruncatesOrPads) {
  Array array{1, 2, 3};
  array.setLength(1);
  EXPECT_EQ(text(array), "1");
  // Growing again does not bring back what truncation dropped: index 2 held 3 before and now reads
  // undefined.
  array.setLength(3);
  EXPECT_EQ(array.length(), 3u);
  EXPECT_TRUE(array.at(2).isUndefined());
}

TEST(Array, PushPopShiftUnshift) {
  Array array;
  EXPECT_EQ(array.push(1), 1u);
  EXPECT_EQ(array.push("b"), 2u);
  EXPECT_EQ(array.unshift(0), 3u);
  EXPECT_EQ(text(array), "0,1,b");
  EXPECT_EQ(array.pop().toString(), "b");
  EXPECT_EQ(array.shift().toString(), "0");
  EXPECT_EQ(text(array), "1");
  array.pop();
  // The array is already empty here. Both removals answer undefined and leave the length at 0
  // instead of throwing or counting below zero.
  EXPECT_TRUE(array.pop().isUndefined());
  EXPECT_TRUE(array.shift().isUndefined());
  EXPECT_EQ(array.length(), 0u);
}

TEST(Array, Splice) {
  // A negative start counts from the end: -2 of five elements is index 3. Starts beyond either end
  // are clamped, so -10 means 0 and 50 appends at 5. A deleteCount larger than what remains
  // removes just the remainder.
  const struct {
    int32_t start;
    uint32_t deleteCount;
    std::vector<Value> items;
    const char* removed;
    const char* after;
  } cases[] = {
      {1, 2, {}, "1,2", "0,3,4"},   {1, 0, {"a", "b"}, "", "0,a,b,1,2,3,4"}, {1, 1, {"a", "b"}, "1", "0,a,b,2,3,4"},
      {-2, 1, {}, "3", "0,1,2,4"},  {-2, 10, {"z"}, "3,4", "0,1,2,z"},       {-10, 1, {}, "0", "1,2,3,4"},
      {3, 100, {}, "3,4", "0,1,2"}, {5, 1, {"end"}, "", "0,1,2,3,4,end"},    {50, 1, {"end"}, "", "0,1,2,3,4,end"},
      {0, 5, {}, "0,1,2,3,4", ""},
  };
  for (const auto& c : cases) {
    Array array{0, 1, 2, 3, 4};
    const auto removed = array.splice(c.start, c.deleteCount, c.items);
    EXPECT_EQ(text(*removed), c.removed) << c.start << ", " << c.deleteCount;
    EXPECT_EQ(text(array), c.after) << c.start << ", " << c.deleteCount;
  }
}

TEST(Array, Slice) {
  const Array array{0, 1, 2, 3, 4};
  // The end is exclusive, and a negative bound counts from the length: (1, -1) reads indexes 1 to
  // 3. A bound beyond either end is clamped, and an end at or before the start gives an empty
  // array.
  const struct {
    int32_t start, end;
    const char* slice;
  } cases[] = {
      {0, 0x7fffffff, "0,1,2,3,4"},
      {1, 3, "1,2"},
      {-2, 0x7fffffff, "3,4"},
      {1, -1, "1,2,3"},
      {-3, -1, "2,3"},
      {3, 1, ""},
      {-10, 2, "0,1"},
      {4, 10, "4"},
      {5, 10, ""},
      {0, -10, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text(*array.slice(c.start, c.end)), c.slice) << c.start << ", " << c.end;
  EXPECT_EQ(text(*array.slice()), "0,1,2,3,4");
  EXPECT_EQ(text(array), "0,1,2,3,4");
}

TEST(Array, SliceAndConcatCopyTheElementsNotTheObjects) {
  auto inner = Array::of({1});
  const Array array{inner, 2};
  const auto copy = array.slice();
  EXPECT_EQ(copy->at(0).as<Array>(), inner);
  copy->setAt(1, 3);
  EXPECT_EQ(array.at(1).toNumber(), 2);

  // Concat spreads the elements of an array argument, giving four elements here, but the nested
  // inner array stays one element. The text alone cannot show that, hence the identity check
  // below.
  const auto joined = array.concat(Array{"a", "b"});
  EXPECT_EQ(text(*joined), "1,2,a,b");
  EXPECT_EQ(joined->at(0).as<Array>(), inner);
  EXPECT_EQ(array.length(), 2u);
}

TEST(Array, IndexOfIsStrict) {
  auto object = std::make_shared<Object>();
  const Array array{1, "1", object, 1, null, undefined};
  EXPECT_EQ(array.indexOf(1), 0);
  EXPECT_EQ(array.indexOf("1"), 1);
  EXPECT_EQ(array.indexOf(true), -1);
  EXPECT_EQ(array.indexOf(object), 2);
  EXPECT_EQ(array.indexOf(std::make_shared<Object>()), -1);
  EXPECT_EQ(array.indexOf(null), 4);
  EXPECT_EQ(array.indexOf(undefined), 5);
  // A start of 1 skips the match at index 0 and finds the one at 3. Of six elements, -3 also means
  // index 3, and -100 is clamped to 0.
  EXPECT_EQ(array.indexOf(1, 1), 3);
  EXPECT_EQ(array.indexOf(1, 4), -1);
  EXPECT_EQ(array.indexOf(1, -3), 3);
  EXPECT_EQ(array.indexOf(1, -100), 0);
  EXPECT_EQ(array.lastIndexOf(1), 3);
  EXPECT_EQ(array.lastIndexOf("1"), 1);
  EXPECT_EQ(array.lastIndexOf(2), -1);
  EXPECT_EQ(Array{}.lastIndexOf(undefined), -1);
}

TEST(Array, Reverse) {
  Array array{1, 2, 3};
  array.reverse();
  EXPECT_EQ(text(array), "3,2,1");
}

TEST(Array, JoinAndTextForm) {
  // The nested array turns itself into text with its own commas, whatever separator the outer join
  // uses.
  const Array array{1, null, undefined, "a", 0.5, true, Array::of({2, 3})};
  EXPECT_EQ(array.join(), "1,,,a,0.5,true,2,3");
  EXPECT_EQ(array.join(" - "), "1 -  -  - a - 0.5 - true - 2,3");
  EXPECT_EQ(array.join(""), "1a0.5true2,3");
  EXPECT_EQ(array.toString(), array.join());
  EXPECT_EQ(Value(Array::of({})).toString(), "");
  EXPECT_EQ(Array::of({})->className(), "Array");
}

}  // namespace
}  // namespace flash
