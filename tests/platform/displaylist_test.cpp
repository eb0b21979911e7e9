/*
 * Checks a display container's child list: which events a change sends and in what order, where
 * children end up, which errors bad arguments raise, and whether indexes stay right through long
 * runs of changes. Most tests build a small tree of named sprites, attach logging listeners, make
 * one change and compare the log. The listeners have to be attached after the tree is built, or
 * the set-up would be logged too. The error cases share the fixture and run one body over a table,
 * while the last test mirrors each change in a plain vector and compares the two.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MovieFixture.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"

using flash::create;
using flash::display::DisplayObject;
using flash::display::Sprite;
using flash::events::Event;
using Strings = std::vector<std::string>;

namespace {

std::shared_ptr<Sprite> sprite(const std::string& name) {
  auto s = create<Sprite>();
  s->setName(name);
  return s;
}

class DisplayListTest : public moviefixture::MovieTest {
 protected:
  void SetUp() override { load("[]"); }

  // Logs the display-list events at the object: "at/target type", with where the child was then.
  void watch(DisplayObject& at, const std::string& label) {
    // An entry names both the listening object and the event's target, because they differ when an
    // event bubbles: "parent/child added in parent" is the child's event heard at the parent. The
    // parent is looked up while the listener runs, which shows whether the link already or still
    // exists at that moment. The label is captured by value, as the listeners outlive this call.
    for (const char* type : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE}) {
      at.addEventListener(type, [this, label](Event& e) {
        auto* target = dynamic_cast<DisplayObject*>(e.target().get());
        const auto* parent = target->parentRaw();
        log.push_back(label + "/" + target->name() + " " + e.type() + " in " + (parent ? parent->name() : "-"));
      });
    }
  }
};

// The added event bubbles, so child and parent both log it. The addedToStage event goes to each
// object that arrives on the stage, first the child and then its descendant, and the parent,
// itself on the stage before, logs none.
TEST_F(DisplayListTest, AddingToAParentOnTheStageBubblesAddedThenSendsAddedToStageDownTheTree) {
  auto parent = sprite("parent");
  stage().addChild(parent);
  auto child = sprite("child");
  auto grandchild = sprite("grandchild");
  child->addChild(grandchild);
  watch(*parent, "parent");
  watch(*child, "child");
  watch(*grandchild, "grandchild");

  parent->addChild(child);

  EXPECT_EQ(log, (Strings{"child/child added in parent", "parent/child added in parent",
                          "child/child addedToStage in parent", "grandchild/grandchild addedToStage in child"}));
}

// The parent is never put on the stage, so nothing below it arrives there and addedToStage is left
// out.
TEST_F(DisplayListTest, AddingToAParentOffTheStageSendsOnlyAdded) {
  auto parent = sprite("parent");
  auto child = sprite("child");
  child->addChild(sprite("grandchild"));
  watch(*parent, "parent");
  watch(*child, "child");

  parent->addChild(child);

  EXPECT_EQ(log, (Strings{"child/child added in parent", "parent/child added in parent"}));
}

// The events go out before the link is cut: each entry still names the old parent, and the child
// still has a stage while it hears removedFromStage. Code that clears the link first would log "-"
// in place of the parent.
TEST_F(DisplayListTest, RemovingSendsRemovedThenRemovedFromStageWhileTheChildIsStillInTheList) {
  auto parent = sprite("parent");
  stage().addChild(parent);
  auto child = sprite("child");
  auto grandchild = sprite("grandchild");
  child->addChild(grandchild);
  parent->addChild(child);
  watch(*parent, "parent");
  watch(*child, "child");
  watch(*grandchild, "grandchild");
  // Starts true and is only ever cleared, so one call without a stage is enough to fail. That the
  // listener's event was sent at all is shown by the log.
  bool onStageThroughout = true;
  child->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { onStageThroughout &= bool(child->stage()); });

  parent->removeChild(child);

  EXPECT_EQ(log,
            (Strings{"child/child removed in parent", "parent/child removed in parent",
                     "child/child removedFromStage in parent", "grandchild/grandchild removedFromStage in child"}));
  EXPECT_TRUE(onStageThroughout);
  EXPECT_EQ(child->parentRaw(), nullptr);
  EXPECT_EQ(parent->numChildren(), 0);
  // The grandchild was not detached from the child; it lost the stage because its ancestor left
  // it.
  EXPECT_FALSE(grandchild->stage());
}

// With two children, b already sits at index 1, the last one, so both addChild and addChildAt(b,
// 1) leave it in place and must not send a removal and a new add.
TEST_F(DisplayListTest, ReAddingTheTopmostChildDispatchesNothing) {
  auto parent = sprite("parent");
  stage().addChild(parent);
  auto a = sprite("a"), b = sprite("b");
  parent->addChild(a);
  parent->addChild(b);
  watch(*b, "b");

  parent->addChild(b);
  parent->addChildAt(b, 1);

  // The message is evaluated only when the check fails, and then the log has a first entry.
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(parent->getChildIndex(b), 1);
}

// The child is moved, not listed twice: a, b, c becomes b, c, a and the count stays 3.
TEST_F(DisplayListTest, ReAddingAChildMovesItToTheTop) {
  auto parent = sprite("parent");
  auto a = sprite("a"), b = sprite("b"), c = sprite("c");
  for (const auto& s : {a, b, c}) parent->addChild(s);

  parent->addChild(a);

  ASSERT_EQ(parent->numChildren(), 3);
  EXPECT_EQ(parent->getChildAt(0), b);
  EXPECT_EQ(parent->getChildAt(1), c);
  EXPECT_EQ(parent->getChildAt(2), a);
}

// Both removal events are sent while the child is still in the old parent, and only then do the
// two add events follow from the new one. Both parents are on the stage, so the child leaves the
// stage and comes back to it within a single call.
TEST_F(DisplayListTest, AddingAChildOfAnotherParentRemovesItFromTheOldParentFirst) {
  auto oldParent = sprite("old");
  auto newParent = sprite("new");
  stage().addChild(oldParent);
  stage().addChild(newParent);
  auto child = sprite("child");
  oldParent->addChild(child);
  watch(*child, "child");

  newParent->addChild(child);

  EXPECT_EQ(log, (Strings{"child/child removed in old", "child/child removedFromStage in old",
                          "child/child added in new", "child/child addedToStage in new"}));
  EXPECT_EQ(oldParent->numChildren(), 0);
  EXPECT_EQ(newParent->getChildAt(0), child);
}

// Ancestors' listeners are looked up anew for each object in the walk, not collected at its start.
// The listener that the first sprite adds on the parent thus hears "second" and "leaf", which come
// later, but neither child nor first, whose turns had already begun. It is a capture listener,
// since these events do not bubble.
TEST_F(DisplayListTest, AListenerAddedOnAnAncestorDuringTheWalkHearsTheDescendantsStillToCome) {
  for (const char* type : {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE}) {
    auto parent = sprite("parent");
    stage().addChild(parent);
    auto child = sprite("child"), first = sprite("first"), second = sprite("second");
    child->addChild(first);
    child->addChild(second);
    second->addChild(sprite("leaf"));
    // Compared as a std::string, so the text decides and not the address of the constant.
    const bool adding = type == std::string(Event::ADDED_TO_STAGE);
    // To be removed, the child has to be on the stage first.
    if (!adding) parent->addChild(child);
    Strings heard;
    first->addEventListener(type, [&, type](Event&) {
      parent->addEventListener(
          type, [&](Event& e) { heard.push_back(dynamic_cast<DisplayObject&>(*e.target()).name()); }, true);
    });

    adding ? parent->addChild(child) : parent->removeChild(child);

    EXPECT_EQ(heard, (Strings{"second", "leaf"})) << type;
    stage().removeChild(parent);
  }
}

// While the walk is at the first sprite, its listener moves the second to another parent. The
// second is still visited afterwards, and its event must travel through the parent it has by then,
// not the one it had when the walk began.
TEST_F(DisplayListTest, AnObjectMovedByAListenerDuringTheWalkHearsAddedToStageThroughItsNewAncestors) {
  auto parent = sprite("parent"), other = sprite("other");
  stage().addChild(parent);
  stage().addChild(other);
  auto child = sprite("child"), first = sprite("first"), second = sprite("second");
  child->addChild(first);
  child->addChild(second);
  first->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { other->addChild(second); });
  const Event* seenByOther = nullptr;
  // Remembers the address of the event passing through in the capture phase; the target's listener
  // below compares it with its own event to tell whether the same one came this way.
  other->addEventListener(
      Event::ADDED_TO_STAGE, [&](Event& e) { seenByOther = &e; }, true);
  second->addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) {
    log.push_back("second in " + second->parentRaw()->name() + (seenByOther == &e ? ", seen by other" : ", missed"));
    // Forgotten after each delivery, so that the next one counts as seen only if it passed through
    // the other parent itself.
    seenByOther = nullptr;
  });

  parent->addChild(child);

  // Once as it goes into `other`, once from the walk, which had listed it among child's children.
  EXPECT_EQ(log, (Strings{"second in other, seen by other", "second in other, seen by other"}));
}

// One bad call and the error it must raise. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits and underscores. The call gets four sprites: parent holds
// child, child holds grandchild, and stranger belongs to nobody.
struct ErrorCase {
  const char* name;
  std::function<void(Sprite& parent, Sprite& child, Sprite& grandchild, Sprite& stranger)> call;
  const char* errorClass;
  int32_t errorID;
};

class DisplayListErrorTest : public DisplayListTest, public ::testing::WithParamInterface<ErrorCase> {};

// Each call must fail before it changes or announces anything: no event reaches the parent, and
// the links are those made above.
TEST_P(DisplayListErrorTest, ThrowsTheRuntimeErrorAndLeavesTheListAsItWas) {
  auto parent = sprite("parent");
  auto child = sprite("child");
  auto grandchild = sprite("grandchild");
  auto stranger = sprite("stranger");
  parent->addChild(child);
  child->addChild(grandchild);
  watch(*parent, "parent");

  try {
    GetParam().call(*parent, *child, *grandchild, *stranger);
    // Reached only when the call returned normally.
    FAIL() << "no error";
  } catch (const flash::errors::Error& e) {
    EXPECT_EQ(e.className(), GetParam().errorClass);
    EXPECT_EQ(e.errorID, GetParam().errorID);
  }
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(parent->numChildren(), 1);
  EXPECT_EQ(parent->getChildAt(0), child);
  EXPECT_EQ(grandchild->parentRaw(), child.get());
  EXPECT_EQ(stranger->parentRaw(), nullptr);
}

// The parent has one child, which sets the index limits: addChildAt accepts 0 and 1, so 2 is the
// first index past the end, whereas removeChildAt and setChildIndex accept only 0 and already fail
// at 1. Adding an object to itself has its own error, different from adding an ancestor to a
// descendant. An object that is not a direct child gives the same error whether it is a stranger
// or a grandchild.
INSTANTIATE_TEST_SUITE_P(
    Errors, DisplayListErrorTest,
    ::testing::Values(
        ErrorCase{"AddNull", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.addChild(nullptr); }, "TypeError", 2007},
        ErrorCase{"AddAtNull", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.addChildAt(nullptr, 0); }, "TypeError",
                  2007},
        ErrorCase{"RemoveNull", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.removeChild(nullptr); }, "TypeError",
                  2007},
        ErrorCase{"AddSelf", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.addChild(p.self<Sprite>()); },
                  "ArgumentError", 2024},
        ErrorCase{"AddParent", [](Sprite& p, Sprite& c, Sprite&, Sprite&) { c.addChild(p.self<Sprite>()); },
                  "ArgumentError", 2150},
        ErrorCase{"AddGrandparent", [](Sprite& p, Sprite&, Sprite& g, Sprite&) { g.addChild(p.self<Sprite>()); },
                  "ArgumentError", 2150},
        ErrorCase{"RemoveStranger", [](Sprite& p, Sprite&, Sprite&, Sprite& s) { p.removeChild(s.self<Sprite>()); },
                  "ArgumentError", 2025},
        ErrorCase{"RemoveGrandchild", [](Sprite& p, Sprite&, Sprite& g, Sprite&) { p.removeChild(g.self<Sprite>()); },
                  "ArgumentError", 2025},
        ErrorCase{"IndexOfStranger", [](Sprite& p, Sprite&, Sprite&, Sprite& s) { p.getChildIndex(s.self<Sprite>()); },
                  "ArgumentError", 2025},
        ErrorCase{"AddAtPastTheEnd", [](Sprite& p, Sprite&, Sprite&, Sprite& s) { p.addChildAt(s.self<Sprite>(), 2); },
                  "RangeError", 2006},
        ErrorCase{"AddAtNegative", [](Sprite& p, Sprite&, Sprite&, Sprite& s) { p.addChildAt(s.self<Sprite>(), -1); },
                  "RangeError", 2006},
        ErrorCase{"RemoveAtPastTheEnd", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.removeChildAt(1); }, "RangeError",
                  2006},
        ErrorCase{"GetAtNegative", [](Sprite& p, Sprite&, Sprite&, Sprite&) { p.getChildAt(-1); }, "RangeError", 2006},
        ErrorCase{"SetIndexPastTheEnd",
                  [](Sprite& p, Sprite& c, Sprite&, Sprite&) { p.setChildIndex(c.self<Sprite>(), 1); }, "RangeError",
                  2006}),
    [](const ::testing::TestParamInfo<ErrorCase>& c) { return std::string(c.param.name); });

// Of two children with the same name the one lower in the list wins. The search does not go into
// grandchildren, and a name that is not found gives null, not an error.
TEST_F(DisplayListTest, GetChildByNameFindsTheFirstChildOfThatNameOnlyAmongChildren) {
  auto parent = sprite("parent");
  auto first = sprite("twin"), second = sprite("twin"), other = sprite("other");
  parent->addChild(first);
  parent->addChild(second);
  parent->addChild(other);
  other->addChild(sprite("deep"));

  EXPECT_EQ(parent->getChildByName("twin"), first);
  EXPECT_EQ(parent->getChildByName("other"), other);
  EXPECT_EQ(parent->getChildByName("deep"), nullptr);
  EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(DisplayListTest, SetChildIndexMovesTheChildAndKeepsTheOthersInOrder) {
  struct Case {
    int from, to;
    Strings order;
  };
  // The target is the index the child has after the move: from 0 to 3, a ends last and gives b, c,
  // d, a; from 1 to 2, b only changes places with c. A move within one parent sends no events, and
  // moving to the same index changes nothing.
  for (const Case& c : {Case{0, 3, {"b", "c", "d", "a"}}, Case{3, 0, {"d", "a", "b", "c"}},
                        Case{1, 2, {"a", "c", "b", "d"}}, Case{2, 2, {"a", "b", "c", "d"}}}) {
    auto parent = sprite("parent");
    for (const char* n : {"a", "b", "c", "d"}) parent->addChild(sprite(n));
    watch(*parent, "parent");
    parent->setChildIndex(parent->getChildAt(c.from), c.to);
    Strings order;
    for (const auto& child : parent->children()) order.push_back(child->name());
    EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    EXPECT_TRUE(log.empty());
  }
}

// An object contains itself, the search goes down through several levels, and null gives false
// where the add and remove calls raise an error.
TEST_F(DisplayListTest, ContainsIsTrueForItselfAndItsDescendantsOnly) {
  auto parent = sprite("parent");
  auto child = sprite("child");
  auto grandchild = sprite("grandchild");
  auto sibling = sprite("sibling");
  parent->addChild(child);
  child->addChild(grandchild);
  stage().addChild(parent);
  stage().addChild(sibling);

  EXPECT_TRUE(parent->contains(parent));
  EXPECT_TRUE(parent->contains(child));
  EXPECT_TRUE(parent->contains(grandchild));
  EXPECT_FALSE(child->contains(parent));
  EXPECT_FALSE(parent->contains(sibling));
  EXPECT_FALSE(parent->contains(nullptr));
  EXPECT_TRUE(stage().contains(grandchild));
}

// Children go in and out at the front, the back and in between, are moved and swapped, in long and short
// lists; every index and every child at an index reads as in a plain list of them kept beside.
TEST_F(DisplayListTest, IndexesStayExactWhateverGoesInOrOutWhere) {
  struct Case {
    const char* what;
    int start;  // children to begin with
    std::function<int32_t(int32_t count, uint32_t random)> where;  // where the next change happens
  };
  const std::vector<Case> cases = {
      {"at the front", 0, [](int32_t, uint32_t) { return 0; }},
      {"at the back", 0, [](int32_t count, uint32_t) { return count; }},
      {"anywhere", 0, [](int32_t count, uint32_t random) { return int32_t(random % uint32_t(count + 1)); }},
      {"near either end of a long list", 300,
       [](int32_t count, uint32_t random) { return random % 2 ? int32_t(random % 5) : count - int32_t(random % 5); }},
  };
  for (const Case& c : cases) {
    auto parent = sprite("parent");
    std::vector<std::shared_ptr<DisplayObject>> model;
    uint32_t seed = 7;
    // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run, so the
    // step in a failure message can be reached again. The lowest 8 bits are dropped because they
    // repeat after few steps: the lowest one merely alternates.
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    for (int i = 0; i < c.start; ++i) model.push_back(parent->addChild(sprite("s")).shared());
    for (int step = 0; step < 2000; ++step) {
      const auto count = int32_t(model.size());
      const uint32_t random = next();
      // The chosen place may lie outside a short list: with 2 children and a random value of 4,
      // count - 4 is -2, which becomes 0. The upper limit is count itself, valid for an insertion
      // only.
      const int32_t at = std::clamp(c.where(count, random), 0, count);
      // Four of eight values insert, two remove, one moves and one swaps, so a list gains about
      // one child every four steps.
      switch (random % 8) {
        case 0: case 1: case 2: case 3: {  // a new child in
          auto child = sprite("s");
          parent->addChildAt(child, at);
          model.insert(model.begin() + at, child);
          break;
        }
        case 4: case 5:  // one out
          // Leaves only the switch; the comparison after it still runs for this step.
          if (count == 0) break;
          // An index equal to count names no child, so it is pulled back to the last one.
          parent->removeChildAt(std::min(at, count - 1));
          model.erase(model.begin() + std::min(at, count - 1));
          break;
        case 6: {  // one moved
          if (count == 0) break;
          const int32_t to = int32_t(next() % uint32_t(count));
          // A copy of the pointer, still needed after the model's entry is erased.
          auto moving = model[size_t(std::min(at, count - 1))];
          parent->setChildIndex(moving, to);
          // The model takes the child out before putting it in at the target, the same meaning of
          // the index as setChildIndex has.
          model.erase(std::find(model.begin(), model.end(), moving));
          model.insert(model.begin() + to, moving);
          break;
        }
        case 7:  // two swapped
          if (count < 2) break;
          // May be the same index as the first one; swapping a child with itself must then change
          // nothing.
          const int32_t other = int32_t(next() % uint32_t(count));
          parent->swapChildren(model[size_t(std::min(at, count - 1))], model[size_t(other)]);
          std::swap(model[size_t(std::min(at, count - 1))], model[size_t(other)]);
          break;
      }
      ASSERT_EQ(parent->numChildren(), int32_t(model.size())) << c.what << ", step " << step;
      // Lists of up to 40 children are compared in full at every step, longer ones only at steps
      // 0, 50, 100 and so on.
      if (step % 50 != 0 && model.size() > 40) continue;  // long lists: every index now and then
      for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(parent->getChildAt(int32_t(i)).get(), model[i].get()) << c.what << ", step " << step;
        ASSERT_EQ(parent->getChildIndex(model[i]), int32_t(i)) << c.what << ", step " << step;
      }
    }
    // Emptied from the front: nothing is left, and what went has no parent.
    while (parent->numChildren() > 0) parent->removeChildAt(0);
    // The model still owns the children, so they can be asked for their parent after the container
    // let them go.
    for (const auto& child : model) EXPECT_EQ(child->parent(), nullptr) << c.what;
  }
}

}  // namespace
