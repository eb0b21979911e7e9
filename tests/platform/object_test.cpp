/*
 * Exercises the runtime's base object: its class names, its ordered store of dynamic properties,
 * copying, creation through create and callbacks bound with weakly. Most tests pin one rule with a
 * few calls on an object of their own. One long randomised test instead replays each change on a
 * plain vector and compares the two after every step. Objects are made directly or with
 * make_shared where only names or properties matter, and with create where construct has to run.
 * No state passes between tests, so their order is free.
 */
#include "flash/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace flash {
namespace {

using Names = std::vector<std::string>;

class Main : public Object {
  FLASH_CLASS("com.brimwick.vantor.Main")
};

// A name with a colon and no dot: the short form has to be cut after the colon, which a split on
// dots alone would miss.
class WarmPurple : public Object {
  FLASH_CLASS("butterfly_minigame_fla:warmPurple_2")
};

// A class with an accessor of its own in front of the dynamic properties.
class WithScore : public Object {
  FLASH_CLASS("test.WithScore")
 public:
  // Answers for "score" from the field and leaves the rest to the base class; without that last
  // call, "extra" would read as lost.
  Value getProperty(std::string_view name) const override {
    return name == "score" ? Value(score) : Object::getProperty(name);
  }
  void setProperty(std::string_view name, const Value& value) override {
    if (name == "score")
      score = value.toNumber();
    else
      Object::setProperty(name, value);
  }
  double score = 0;
};

TEST(Object, ClassNamesAndTextForm) {
  const struct {
    std::shared_ptr<Object> object;
    std::string_view qualified, shortName;
    const char* text;
  } cases[] = {
      {std::make_shared<Object>(), "Object", "Object", "[object Object]"},
      {std::make_shared<Main>(), "com.brimwick.vantor.Main", "Main", "[object Main]"},
      {std::make_shared<WarmPurple>(), "butterfly_minigame_fla:warmPurple_2", "warmPurple_2", "[object warmPurple_2]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->className(), c.qualified);
    EXPECT_EQ(c.object->shortClassName(), c.shortName);
    EXPECT_EQ(c.object->toString(), c.text);
  }
}

// The empty list at the end shows that reading, asking for and deleting an absent name do not add
// it.
TEST(Object, MissingPropertyIsUndefined) {
  Object object;
  EXPECT_TRUE(object.getProperty("nothing").isUndefined());
  EXPECT_FALSE(object.hasOwnProperty("nothing"));
  EXPECT_FALSE(object.deleteProperty("nothing"));
  EXPECT_EQ(object.propertyNames(), Names{});
}

TEST(Object, DynamicPropertiesKeepInsertionOrder) {
  Object object;
  // Set out of alphabetical order on purpose: a store that sorted its names would list "alpha"
  // first and fail.
  object.setProperty("zeta", 1);
  object.setProperty("alpha", "two");
  object.setProperty("mid", null);
  EXPECT_EQ(object.propertyNames(), (Names{"zeta", "alpha", "mid"}));
  EXPECT_EQ(object.getProperty("zeta").toNumber(), 1);
  EXPECT_EQ(object.getProperty("alpha").toString(), "two");
  EXPECT_TRUE(object.getProperty("mid").isNull());
  EXPECT_TRUE(object.hasOwnProperty("mid"));  // set to null is still there
}

TEST(Object, OverwriteKeepsPosition) {
  Object object;
  object.setProperty("a", 1);
  object.setProperty("b", 2);
  // Setting an existing name replaces the value in place; a delete followed by an add would give
  // b, a.
  object.setProperty("a", 3);
  EXPECT_EQ(object.propertyNames(), (Names{"a", "b"}));
  EXPECT_EQ(object.getProperty("a").toNumber(), 3);
}

TEST(Object, DeleteRemovesAndReAddGoesLast) {
  Object object;
  object.setProperty("a", 1);
  object.setProperty("b", 2);
  object.setProperty("c", 3);
  EXPECT_TRUE(object.deleteProperty("b"));
  EXPECT_FALSE(object.hasOwnProperty("b"));
  EXPECT_TRUE(object.getProperty("b").isUndefined());
  EXPECT_FALSE(object.deleteProperty("b"));
  EXPECT_EQ(object.propertyNames(), (Names{"a", "c"}));
  object.setProperty("b", 4);
  EXPECT_EQ(object.propertyNames(), (Names{"a", "c", "b"}));
}

// Many properties, set, set again, deleted and set anew in long runs, so the object grows past a
// few properties and shrinks back again and again: after every step it agrees with a plain list of
// the properties in their order.
TEST(Object, ManyPropertiesAgreeWithAPlainListThroughGrowingAndShrinking) {
  // Four fixed names, then p0 to p55 to make 60.
  std::vector<std::string> pool = {"", "a", "constructor", "x y"};
  for (int i = 0; pool.size() < 60; ++i) pool.push_back("p" + std::to_string(i));
  std::vector<std::pair<std::string, double>> model;
  const auto inModel = [&](const std::string& name) {
    return std::find_if(model.begin(), model.end(), [&](const auto& property) { return property.first == name; });
  };

  Object object;
  // The fixed seed gives the same sequence on every run, so a failing step number can be
  // reproduced.
  std::mt19937 random(7);
  // Makes 40 runs: steps 0 to 499 delete with a chance of 20 %, steps 500 to 999 with 80 %, and so
  // on in turn.
  for (int step = 0; step < 20'000; ++step) {
    // Runs of 500 steps that mostly add, then mostly delete.
    const bool deleting = random() % 100 < (step / 500 % 2 ? 80u : 20u);
    const std::string& name = pool[random() % pool.size()];
    // Looked up before either side changes, so it tells whether the name was there. The erase or
    // emplace_back below may invalidate it, so it is not used after them.
    const auto found = inModel(name);
    if (deleting) {
      EXPECT_EQ(object.deleteProperty(name), found != model.end()) << step;
      if (found != model.end()) model.erase(found);
    } else {
      // The step number is the value, so a stale value left by an earlier set shows up as a
      // mismatch.
      object.setProperty(name, step);
      if (found != model.end())
        found->second = step;
      else
        model.emplace_back(name, step);
    }
    Names names;
    for (const auto& property : model) names.push_back(property.first);
    ASSERT_EQ(object.propertyNames(), names) << step;
    // Goes over the whole pool, not just the names present, so that a deleted property that can
    // still be found is caught too.
    for (const std::string& each : pool) {
      const auto expected = inModel(each);
      ASSERT_EQ(object.hasOwnProperty(each), expected != model.end()) << step << " " << each;
      if (expected != model.end())
        ASSERT_EQ(object.getProperty(each).number(), expected->second) << step;
      else
        ASSERT_TRUE(object.getProperty(each).isUndefined()) << step << " " << each;
    }
  }
}

TEST(Object, DeletedPropertiesLetGoOfTheirValuesAtOnce) {
  Object object;
  for (int i = 0; i < 20; ++i) object.setProperty("p" + std::to_string(i), create<Object>());
  // A weak pointer does not count as an owner, which leaves the property as the only holder of the
  // object.
  const std::weak_ptr<Object> watch = object.getProperty("p10").object();
  EXPECT_TRUE(object.deleteProperty("p10"));
  EXPECT_TRUE(watch.expired());
}

TEST(Object, ClassAccessorsComeBeforeDynamicProperties) {
  WithScore object;
  // The string is converted by the accessor, so the field holds the number 12 and no dynamic
  // property is made.
  object.setProperty("score", "12");
  object.setProperty("extra", true);
  EXPECT_EQ(object.score, 12);
  EXPECT_EQ(object.getProperty("score").toNumber(), 12);
  EXPECT_EQ(object.propertyNames(), Names{"extra"});
  EXPECT_FALSE(object.hasOwnProperty("score"));
}

TEST(Object, CopyStartsWithoutDynamicProperties) {
  Object object;
  object.setProperty("a", 1);
  const Object copy(object);
  EXPECT_EQ(copy.propertyNames(), Names{});
}

struct Built : Object {
  void construct() override { ++constructed; }
  int constructed = 0;
};

TEST(Object, CreateRunsConstructOnceAndSelfSharesOwnership) {
  auto object = create<Built>();
  EXPECT_EQ(object->constructed, 1);
  // The pointer from self must equal the one create returned: both name the same object.
  EXPECT_EQ(object->self<Built>(), object);
}

TEST(WeaklyTest, CallsTheObjectWhileItLivesAndNothingOnceItIsGone) {
  struct Counter : Object {
    int calls = 0;
  };
  auto counter = std::make_shared<Counter>();
  // Bound through a raw pointer; the callback's own argument, 2 or 5, arrives after the object as
  // step.
  const auto callback = weakly(counter.get(), [](Counter& c, int step) { c.calls += step; });
  callback(2);
  EXPECT_EQ(counter->calls, 2);
  const std::weak_ptr<Counter> watch = counter;
  counter.reset();
  EXPECT_TRUE(watch.expired()) << "the callback does not keep it alive";
  callback(5);  // does nothing
}

}  // namespace
}  // namespace flash
