// The list helpers: random picks on a seeded run, removals by identity, equality and property
// value, searches, reordering in place and property paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/ArrayUtil.h"
#include "flash/Array.h"
#include "flash/Object.h"
#include "flash/errors/Error.h"
#include "platform/Fixture.h"

namespace {

using com::brimwick::vantor::utils::ArrayUtil;
using flash::Value;
using List = ArrayUtil::List;

// Numbers, texts, null and objects keep their own kinds inside the list, which the strict and
// loose comparison tests below rely on.
List list(std::initializer_list<Value> values) { return flash::Array::of(values); }

// A plain record with the given properties, in order.
std::shared_ptr<flash::Object> record(std::initializer_list<std::pair<const char*, Value>> properties) {
  auto object = flash::create<flash::Object>();
  // The properties are set one after another in the order written, which the key test needs: it
  // expects z, a, m back in just that sequence.
  for (const auto& [name, value] : properties) object->setProperty(name, value);
  return object;
}

// A value as a test reads it: texts quoted, so that 1 and "1" differ; records by their "name".
std::string describe(const Value& value) {
  if (value.isString()) return '"' + value.string() + '"';
  if (value.isObject()) {
    // Only an undefined name counts as missing, so an unnamed object falls back to its own
    // toString, while record a reads as <a>. Two objects with the same name read alike, so tests
    // that care which object they got compare the pointers instead.
    const Value name = value.object()->getProperty("name");
    return name.isUndefined() ? value.toString() : "<" + name.toString() + ">";
  }
  return value.toString();
}

// Describes the entries one by one in list order, so a single comparison of the result checks
// length, order and kind together. The list is dereferenced at once and must not be null.
std::vector<std::string> describe(const List& values) {
  std::vector<std::string> described;
  for (const Value& value : values->elements()) described.push_back(describe(value));
  return described;
}

using Texts = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so a test may change its lists without
// touching the records of another. The ids are mixed on purpose: 1 and 3 are numbers, b holds the
// text "2", and d has no id. Strict, loose and missing matches can therefore be told apart.
class ArrayUtilTest : public vantor_test::PlayerTest {
 protected:
  std::shared_ptr<flash::Object> a = record({{"name", "a"}, {"id", 1}});
  std::shared_ptr<flash::Object> b = record({{"name", "b"}, {"id", "2"}});
  std::shared_ptr<flash::Object> c = record({{"name", "c"}, {"id", 3}});
  std::shared_ptr<flash::Object> d = record({{"name", "d"}});
};

// --- failures -----------------------------------------------------------------------------------

TEST_F(ArrayUtilTest, ANullListThrowsTheNullReferenceError) {
  // A default List refers to no array at all. That is a different case from list({}), an array
  // without entries, which the last check of this test uses.
  const List none;
  // Each operation is wrapped in a lambda so that one loop can run them all, and its key names the
  // culprit when one fails. Wherever only the first list is null, the other arguments are ordinary
  // ones, so the error can come from nothing but that list.
  const std::map<std::string, std::function<void()>> operations = {
      {"getRandomElements", [&] { ArrayUtil::getRandomElements(none); }},
      {"getRandomElement", [&] { ArrayUtil::getRandomElement(none, true); }},
      {"shuffle", [&] { ArrayUtil::shuffle(none, true); }},
      {"removeElementByReference", [&] { ArrayUtil::removeElementByReference(none, 1); }},
      {"removeElementByEquality", [&] { ArrayUtil::removeElementByEquality(none, 1); }},
      {"removeElements", [&] { ArrayUtil::removeElements(none, list({1})); }},
      {"removeElements with no elements to remove", [&] { ArrayUtil::removeElements(list({1}), none); }},
      {"getElementByPropertyValue", [&] { ArrayUtil::getElementByPropertyValue(none, "id", 1); }},
      {"getElementsByPropertyValue", [&] { ArrayUtil::getElementsByPropertyValue(none, "id", 1); }},
      {"removeElementByPropertyValue", [&] { ArrayUtil::removeElementByPropertyValue(none, "id", 1); }},
      {"swapElements", [&] { ArrayUtil::swapElements(none, 0, 1); }},
      {"changeElementIndex", [&] { ArrayUtil::changeElementIndex(none, 0, 1); }},
      {"getElements", [&] { ArrayUtil::getElements(none, list({"id"})); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    try {
      operation();
      // ADD_FAILURE records the failure and carries on, so the remaining operations are still
      // tried. Only a TypeError is caught below; an exception of another kind ends the loop and
      // fails the test.
      ADD_FAILURE() << "nothing thrown";
    } catch (const flash::errors::TypeError& error) { EXPECT_EQ(error.errorID, 1009); }
  }
  // An empty list never looks at the elements to remove.
  EXPECT_EQ(ArrayUtil::removeElements(list({}), none), 0);
}

// --- random picks -------------------------------------------------------------------------------

TEST_F(ArrayUtilTest, RandomElementsPickCountDistinctEntriesFromACopy) {
  struct Case {
    int32_t count;
    // A count of -1 takes all five entries and 7 is cut to the five there are, while 0 and -2 pick
    // nothing. So -1 is a special value and not just one negative count among others.
    size_t picked;
  } cases[] = {{-1, 5}, {7, 5}, {5, 5}, {3, 3}, {1, 1}, {0, 0}, {-2, 0}};
  const Texts original{"1", "2", "3", "4", "5"};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.count);
    const List source = list({1, 2, 3, 4, 5});
    const List picked = ArrayUtil::getRandomElements(source, row.count);
    // This compares the lists themselves, not their contents: even when all five entries are
    // picked, the result must be another array.
    EXPECT_NE(picked, source);
    EXPECT_EQ(describe(source), original);
    Texts pickedTexts = describe(picked);
    ASSERT_EQ(pickedTexts.size(), row.picked);
    // Both adjacent_find, as used here, and includes need sorted input. Once sorted, a repeated
    // pick stands next to its twin, and includes then shows that every pick came from the source.
    std::sort(pickedTexts.begin(), pickedTexts.end());
    EXPECT_TRUE(std::adjacent_find(pickedTexts.begin(), pickedTexts.end()) == pickedTexts.end()) << "a repeat";
    EXPECT_TRUE(std::includes(original.begin(), original.end(), pickedTexts.begin(), pickedTexts.end()));
  }
  for (int32_t count : {-1, 0, 3}) EXPECT_EQ(ArrayUtil::getRandomElements(list({}), count, true)->length(), 0u);
}

TEST_F(ArrayUtilTest, RandomElementsTakenOutLeaveTheRestInTheirOrder) {
  // One draw could leave the survivors in order by luck, so twenty rounds try different picks.
  for (int round = 0; round < 20; ++round) {
    const List source = list({1, 2, 3, 4, 5, 6});
    const List picked = ArrayUtil::getRandomElements(source, 4, true);
    ASSERT_EQ(picked->length(), 4u);
    ASSERT_EQ(source->length(), 2u);
    // The source rises from 1 to 6, so the two entries left must rise as well: 2 and 5 may remain
    // as 2, 5 but not as 5, 2.
    EXPECT_LT(source->at(0).toNumber(), source->at(1).toNumber());
    // Picks and leftovers together must be exactly the six entries, which shows that none was
    // lost, doubled or left behind after being picked. Sorting them as texts is enough, since each
    // is a single digit.
    Texts all = describe(picked);
    for (const std::string& left : describe(source)) all.push_back(left);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Texts{"1", "2", "3", "4", "5", "6"}));
  }
}

TEST_F(ArrayUtilTest, ShuffleReturnsANewListOfTheSameEntriesWhateverTheCopyFlag) {
  const auto object = record({{"name", "o"}});
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy);
    // The entries include a repeated number, a text that looks like it, null, an object and
    // undefined, so an entry that is dropped, doubled or converted shows up in the sorted
    // descriptions.
    const List source = list({1, 1, "1", flash::null, object, Value()});
    const Texts before = describe(source);
    const List shuffled = ArrayUtil::shuffle(source, copy);
    // A new list is expected for both values of copy, and the source must keep its order even when
    // copy is false.
    EXPECT_NE(shuffled, source);
    EXPECT_EQ(describe(source), before);
    Texts sortedBefore = before, sortedAfter = describe(shuffled);
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
    // The descriptions know the object only by its name, so this looks for the very same object
    // and expects it once.
    EXPECT_EQ(std::count_if(shuffled->elements().begin(), shuffled->elements().end(),
                            [&](const Value& v) { return v.isObject() && v.object() == object; }),
              1);
  }
}

TEST_F(ArrayUtilTest, ShuffleGivesEveryOrderAboutEquallyOften) {
  const List source = list({"a", "b", "c"});
  std::map<Texts, int> orders;
  const int perOrder = 1000;
  // Three entries have 3! = 6 orders, so 6000 shuffles should give each about 1000 times. The
  // spread of such a count is about 29, and the allowed 200 is roughly seven times that.
  for (int i = 0; i < perOrder * 6; ++i) ++orders[describe(ArrayUtil::shuffle(source))];
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_NEAR(count, perOrder, perOrder / 5);
}

TEST_F(ArrayUtilTest, ARandomElementIsAnyEntryAndIsTakenOutOnlyWhenAsked) {
  // An empty list gives null here, not the undefined that the removal methods return when they
  // find nothing.
  EXPECT_TRUE(ArrayUtil::getRandomElement(list({})).isNull());
  EXPECT_TRUE(ArrayUtil::getRandomElement(list({}), true).isNull());

  const List source = list({"a", "b", "c"});
  std::map<std::string, int> counts;
  // Without the second argument nothing is taken out, so all 3000 draws see the same three entries
  // and each should come up about 1000 times.
  for (int i = 0; i < 3000; ++i) ++counts[describe(ArrayUtil::getRandomElement(source))];
  EXPECT_EQ(describe(source), (Texts{"\"a\"", "\"b\"", "\"c\""}));
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [element, count] : counts) EXPECT_NEAR(count, 1000, 150) << element;

  const Value taken = ArrayUtil::getRandomElement(source, true);
  Texts left = describe(source);
  ASSERT_EQ(left.size(), 2u);
  // The three entries differ from each other, so finding no trace of the returned one proves that
  // it is the one that was removed.
  EXPECT_EQ(std::count(left.begin(), left.end(), describe(taken)), 0);
}

// --- keys ---------------------------------------------------------------------------------------

TEST_F(ArrayUtilTest, KeysAreThePropertyNamesInOrderAndNoneForFalseValues) {
  // The names come back in the order they were set, not sorted, and m is listed although its value
  // is null.
  EXPECT_EQ(describe(ArrayUtil::getKeys(record({{"z", 1}, {"a", 2}, {"m", flash::null}}))),
            (Texts{"\"z\"", "\"a\"", "\"m\""}));
  const List withProperty = list({"x", "y"});
  withProperty->setProperty("extra", true);
  // For an array the keys are the indices, as texts, followed by the property added by name.
  EXPECT_EQ(describe(ArrayUtil::getKeys(withProperty)), (Texts{"\"0\"", "\"1\"", "\"extra\""}));
  // Besides the false values this covers 5 and "text", which are not false but still give no keys,
  // and a record without properties. The result is an empty list each time, never null, so its
  // length can be read directly.
  for (const Value& value : {Value(), Value(flash::null), Value(false), Value(0), Value(std::nan("")), Value(""),
                             Value(5), Value("text"), Value(record({}))}) {
    SCOPED_TRACE(describe(value));
    EXPECT_EQ(ArrayUtil::getKeys(value)->length(), 0u);
  }
}

// --- removals -----------------------------------------------------------------------------------

TEST_F(ArrayUtilTest, RemovalByReferenceTakesTheFirstStrictlyEqualEntry) {
  struct Case {
    const char* what;
    Value element;
    const char* removed;
    // A miss returns undefined and leaves the list whole, while removing a null entry returns that
    // null, so the two outcomes stay distinct. In the first row the leading 1 goes and the 1 at
    // the end stays.
    Texts left;
  } cases[] = {
      {"the first of two", 1, "1", {"\"1\"", "null", "1"}},
      {"a text is not a number", "2", "undefined", {"1", "\"1\"", "null", "1"}},
      {"a text", "1", "\"1\"", {"1", "null", "1"}},
      {"null", flash::null, "null", {"1", "\"1\"", "1"}},
      {"undefined is not null", Value(), "undefined", {"1", "\"1\"", "null", "1"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const List source = list({1, "1", flash::null, 1});
    EXPECT_EQ(describe(ArrayUtil::removeElementByReference(source, row.element)), row.removed);
    EXPECT_EQ(describe(source), row.left);
  }

  const auto lookalike = record({{"name", "a"}, {"id", 1}});
  // The lookalike has the same contents as a and stands before it. A comparison by contents would
  // take it out first, so its survival shows that identity decides.
  const List records = list({lookalike, a});
  EXPECT_EQ(ArrayUtil::removeElementByReference(records, a).object(), a);
  ASSERT_EQ(records->length(), 1u);
  EXPECT_EQ(records->at(0).object(), lookalike);
}

TEST_F(ArrayUtilTest, RemovalByEqualityTakesTheFirstEntryWithTheSameContents) {
  const auto first = record({{"name", "twin"}, {"id", 7}});
  const auto second = record({{"name", "twin"}, {"id", 7}});
  // The probe is a third object with the same contents and is not in the list itself, so only a
  // comparison by contents can find a match.
  const auto probe = record({{"name", "twin"}, {"id", 7}});
  const List source = list({a, first, second});
  const Value removed = ArrayUtil::removeElementByEquality(source, probe);
  ASSERT_TRUE(removed.isObject());
  EXPECT_EQ(removed.object(), first);  // the entry, not the probe
  ASSERT_EQ(source->length(), 2u);
  EXPECT_EQ(source->at(1).object(), second);

  // One twin is still in the list, but its id is 7 and not 8, so a single differing property is
  // enough to prevent a match.
  EXPECT_TRUE(ArrayUtil::removeElementByEquality(source, record({{"name", "twin"}, {"id", 8}})).isUndefined());
  EXPECT_EQ(source->length(), 2u);
}

TEST_F(ArrayUtilTest, RemoveElementsTakesAtMostCountInListOrder) {
  // The order of the list decides, not the order of the elements to remove. With a count of 2, the
  // first two a entries go although d is named first, which leaves b, c, a, d. A count of -1 sets
  // no limit, and -2 removes nothing.
  struct Case {
    int32_t count;
    int32_t removed;
    Texts left;
  } cases[] = {
      {-1, 4, {"<b>", "<c>"}},
      {2, 2, {"<b>", "<c>", "<a>", "<d>"}},
      {9, 4, {"<b>", "<c>"}},
      {0, 0, {"<a>", "<a>", "<b>", "<c>", "<a>", "<d>"}},
      {-2, 0, {"<a>", "<a>", "<b>", "<c>", "<a>", "<d>"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.count);
    // An index that moved on after a removal would skip the second a, because that entry slides
    // into the place of the first.
    const List source = list({a, a, b, c, a, d});  // two removable entries side by side
    EXPECT_EQ(ArrayUtil::removeElements(source, list({d, a}), row.count), row.removed);
    EXPECT_EQ(describe(source), row.left);
  }
  // The comparison is strict: the text "1" is removed and both numbers stay.
  const List mixed = list({1, "1", 1});
  EXPECT_EQ(ArrayUtil::removeElements(mixed, list({"1"})), 1);
  EXPECT_EQ(describe(mixed), (Texts{"1", "1"}));
}

// --- searches by property value ---------------------------------------------------------------

TEST_F(ArrayUtilTest, PropertySearchesCompareLooselyAndSkipMissingEntries) {
  const auto alsoOne = record({{"name", "one"}, {"id", "1"}});
  // Null, undefined and the number 5 come first, so a search has to get past entries that have no
  // id before it reaches a match.
  const List source = list({flash::null, Value(), 5, b, alsoOne, a});
  // The text "1" stands before the number 1, so the value 1 finds <one> first. True matches both
  // as well, since loose equality turns it into 1. With no match the single search gives null and
  // the other an empty list.
  struct Case {
    Value value;
    const char* first;
    Texts all;
  } cases[] = {
      {1, "<one>", {"<one>", "<a>"}},  // the number 1 finds the text "1"
      {"1", "<one>", {"<one>", "<a>"}}, {2, "<b>", {"<b>"}}, {true, "<one>", {"<one>", "<a>"}}, {4, "null", {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(describe(row.value));
    EXPECT_EQ(describe(ArrayUtil::getElementByPropertyValue(source, "id", row.value)), row.first);
    EXPECT_EQ(describe(ArrayUtil::getElementsByPropertyValue(source, "id", row.value)), row.all);
  }
  EXPECT_EQ(source->length(), 6u);
}

TEST_F(ArrayUtilTest, RemovalByPropertyValueTakesOutTheMatch) {
  const List source = list({a, b, c});
  // The number 2 finds b by its text id "2", so this removal compares as loosely as the searches
  // do.
  EXPECT_EQ(describe(ArrayUtil::removeElementByPropertyValue(source, "id", 2)), "<b>");
  EXPECT_EQ(describe(source), (Texts{"<a>", "<c>"}));
}

TEST_F(ArrayUtilTest, RemovalByPropertyValueWithNoMatchLeavesNullEntriesAlone) {
  struct Case {
    const char* what;
    Value value;
  } cases[] = {{"a value no entry has", 9}, {"null", flash::null}, {"undefined", Value()}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // The search for a single element answers null when nothing matches. Taking that answer as the
    // entry to remove would pull out the null in the middle, so the result has to be undefined and
    // all three entries must stay.
    const List source = list({a, flash::null, c});
    EXPECT_TRUE(ArrayUtil::removeElementByPropertyValue(source, "id", row.value).isUndefined());
    EXPECT_EQ(describe(source), (Texts{"<a>", "null", "<c>"}));
  }
  // A record without the property holds undefined there, which loosely equals null.
  const List withGap = list({flash::null, a, d});
  EXPECT_EQ(describe(ArrayUtil::removeElementByPropertyValue(withGap, "id", flash::null)), "<d>");
  EXPECT_EQ(describe(withGap), (Texts{"null", "<a>"}));
}

// --- reordering ---------------------------------------------------------------------------------

TEST_F(ArrayUtilTest, SwapAndMoveChangeTheListInPlace) {
  // For a move, the second index is where the entry ends up once it has been taken out. Moving 0
  // to 2 turns a, b, c, d into b, c, a, d, and moving 3 to 1 gives a, d, b, c.
  struct Case {
    const char* operation;
    uint32_t first, second;
    Texts expected;
  } cases[] = {
      {"swap", 1, 1, {"\"a\"", "\"b\"", "\"c\"", "\"d\""}}, {"swap", 0, 3, {"\"d\"", "\"b\"", "\"c\"", "\"a\""}},
      {"swap", 2, 1, {"\"a\"", "\"c\"", "\"b\"", "\"d\""}}, {"move", 0, 2, {"\"b\"", "\"c\"", "\"a\"", "\"d\""}},
      {"move", 3, 1, {"\"a\"", "\"d\"", "\"b\"", "\"c\""}}, {"move", 0, 3, {"\"b\"", "\"c\"", "\"d\"", "\"a\""}},
      {"move", 3, 0, {"\"d\"", "\"a\"", "\"b\"", "\"c\""}}, {"move", 2, 2, {"\"a\"", "\"b\"", "\"c\"", "\"d\""}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.operation << " " << row.first << " " << row.second);
    const List source = list({"a", "b", "c", "d"});
    const List result = std::string(row.operation) == "swap"
                            ? ArrayUtil::swapElements(source, row.first, row.second)
                            : ArrayUtil::changeElementIndex(source, row.first, row.second);
    // The returned list is the one passed in, not a copy.
    EXPECT_EQ(result, source);
    EXPECT_EQ(describe(source), row.expected);
  }
}

// --- property paths -----------------------------------------------------------------------------

TEST_F(ArrayUtilTest, PathsGiveNullWhereAStepMeetsAFalseValue) {
  const auto inner = record({{"name", "inner"}, {"size", 4}});
  const auto zero = record({{"name", "zero"}, {"child", 0}});
  const auto empty = record({{"name", "empty"}, {"child", ""}});
  const auto nested = record({{"name", "nested"}, {"child", inner}});
  // The result has one place per entry, even where the path fails. The entries fail in different
  // ways: a child of 0 or "", no child at all, and entries that are null, 0 or a plain number.
  const List source = list({nested, zero, empty, d, flash::null, 0, 7});

  // A false value at the last step becomes null too: the children 0 and "" are not handed back as
  // they are.
  EXPECT_EQ(describe(ArrayUtil::getElements(source, list({"child"}))),
            (Texts{"<inner>", "null", "null", "null", "null", "null", "null"}));
  EXPECT_EQ(describe(ArrayUtil::getElements(source, list({"child", "size"}))),
            (Texts{"4", "null", "null", "null", "null", "null", "null"}));
  // The path runs past the number 4, which has no property "more", and so ends in null.
  EXPECT_EQ(describe(ArrayUtil::getElements(list({nested}), list({"child", "size", "more"}))), (Texts{"null"}));
}

TEST_F(ArrayUtilTest, NoPathGivesACopy) {
  const List source = list({a, 0, flash::null});
  // A null path and an empty one behave alike. No step is taken, so the entry 0 stays 0 here,
  // whereas it turns into null as soon as there is a path.
  for (const List& path : {List(), list({})}) {
    const List copy = ArrayUtil::getElements(source, path);
    EXPECT_NE(copy, source);
    EXPECT_EQ(describe(copy), (Texts{"<a>", "0", "null"}));
  }
}

}  // namespace
