// What a run still holds of an object taken off the display list: each way the runtime could call
// into it or keep it alive is found, and what is undone, fired or only weakly held is not.

#include "support/Hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "platform/Fixture.h"
#include "tween/TweenLite.h"

namespace {

using flash::events::Event;
using flash::events::MouseEvent;

// The class name of its own shows in the lines the search returns: these sprites read [object
// Hooker], while the plain ones beside them read [object Sprite]. The empty method is there only
// to be registered as a listener.
class Hooker : public flash::display::Sprite {
  FLASH_CLASS("vantor_test.Hooker")

 public:
  void heard(Event&) {}
};

// What a case reaches of the run.
struct Scene {
  player::Player& player;
  flash::Runtime& runtime;
  flash::display::Stage& stage;
  flash::display::Sprite& document;
  std::shared_ptr<flash::display::Sprite> other;  // on the display list beside the dropped sprite
};

struct HookCase {
  const char* name;
  // Leaves (and maybe undoes) a hook of the dropped sprite or of its child.
  std::function<void(Scene&, Hooker& dropped, Hooker& child)> hook;
  const char* found;  // the one line found; null: nothing is found
};

class HooksTest : public vantor_test::PlayerTest, public ::testing::WithParamInterface<HookCase> {};

const HookCase kCases[] = {
    {"nothing", [](Scene&, Hooker&, Hooker&) {}, nullptr},
    {"a listener of its child on the stage",
     [](Scene& t, Hooker&, Hooker& child) { t.stage.addEventListener(MouseEvent::MOUSE_UP, &child, &Hooker::heard); },
     "a listener of [object Hooker] for mouseUp on [object Stage]"},
    {"a capture listener of its own on another object of the list",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // The last argument registers for the capture phase, which the line found spells out as
       // "(capture)". The quoted name comes from setName in the test body; the child is given
       // none, so its lines have no quoted part.
       t.other->addEventListener(MouseEvent::MOUSE_DOWN, &dropped, &Hooker::heard, true);
     },
     "a listener of [object Hooker] \"dropped\" for mouseDown (capture) on [object Sprite]"},
    {"a listener taken off again",
     [](Scene& t, Hooker& dropped, Hooker&) {
       t.stage.addEventListener(Event::RESIZE, &dropped, &Hooker::heard);
       // Removal has to name the same type, object and method as the registration, or the listener
       // would stay and be found.
       t.stage.removeEventListener(Event::RESIZE, &dropped, &Hooker::heard);
     },
     nullptr},
    {"a function listener on the stage that holds it",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // The closure owns a strong reference although no method of the sprite is registered, so
       // the line expected says "holding" instead of "of".
       t.stage.addEventListener(Event::RESIZE, [keep = dropped.self<Hooker>()](Event&) {});
     },
     "a listener holding [object Hooker] \"dropped\" for resize on [object Stage]"},
    {"a function listener on the stage made weakly",
     [](Scene& t, Hooker& dropped, Hooker&) {
       t.stage.addEventListener(Event::RESIZE, flash::weakly(&dropped, [](Hooker&, Event&) {}));
     },
     nullptr},
    {"its child listening for enterFrame",
     [](Scene&, Hooker&, Hooker& child) { child.addEventListener(Event::ENTER_FRAME, &child, &Hooker::heard); },
     "[object Hooker] listens for enterFrame"},
    {"its listener for exitFrame on an object off the list",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // Taking the other sprite off first leaves the listener on an object that a walk down from
       // the stage would not meet, yet the listener is expected to be found.
       t.document.removeChild(t.other);
       t.other->addEventListener(Event::EXIT_FRAME, &dropped, &Hooker::heard);
     },
     "a listener of [object Hooker] \"dropped\" for exitFrame on [object Sprite]"},
    {"a frameConstructed listener taken off again",
     [](Scene&, Hooker& dropped, Hooker&) {
       dropped.addEventListener(Event::FRAME_CONSTRUCTED, &dropped, &Hooker::heard);
       dropped.removeEventListener(Event::FRAME_CONSTRUCTED, &dropped, &Hooker::heard);
     },
     nullptr},
    {"a tween of its child",
     [](Scene&, Hooker&, Hooker& child) {
       // The tween's target is the child, which is still inside the dropped sprite, so a hook of a
       // descendant counts as one of the dropped object.
       com::greensock::TweenLite::to(child.self<Hooker>(), 1, {.to = {{"x", 9}}});
     },
     "a tween of [object Hooker]"},
    {"a tween of its child, killed",
     [](Scene&, Hooker&, Hooker& child) {
       com::greensock::TweenLite::to(child.self<Hooker>(), 1, {.to = {{"x", 9}}})->kill();
     },
     nullptr},
    {"a tween of its child that has ended",
     [](Scene& t, Hooker&, Hooker& child) {
       com::greensock::TweenLite::to(child.self<Hooker>(), 0.1, {.to = {{"x", 9}}});
       // The run has to outlast the 0.1 duration; a tween still going would be found as in the
       // case before last.
       t.player.run(5);
     },
     nullptr},
    {"a tween of another object whose completion holds it",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // The target is the sprite that stays, so the capture in the completion is the only way
       // from this tween to the dropped one.
       com::greensock::TweenLite::to(t.other, 1, {.to = {{"x", 9}}, .onComplete = [keep = dropped.self<Hooker>()] {}});
     },
     "a tween's completion holding [object Hooker] \"dropped\""},
    {"a tween of another object whose update holds its child",
     [](Scene& t, Hooker&, Hooker& child) {
       com::greensock::TweenLite::to(t.other, 1, {.to = {{"x", 9}}, .onUpdate = [keep = child.self<Hooker>()] {}});
     },
     "a tween's update holding [object Hooker]"},
    {"a delay that holds it",
     [](Scene& t, Hooker& dropped, Hooker&) { t.runtime.setTimeout([keep = dropped.self<Hooker>()] {}, 1000); },
     "a timer holding [object Hooker] \"dropped\""},
    {"a delay cleared",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // The capture is the same as in the case above. Clearing the timer by the id that
       // setTimeout returned must also end its hold.
       t.runtime.clearTimer(t.runtime.setTimeout([keep = dropped.self<Hooker>()] {}, 1000));
     },
     nullptr},
    {"a delay that has fired",
     [](Scene& t, Hooker& dropped, Hooker&) {
       // A delay of 0 fires within the short run that follows, after which neither the timer nor
       // its capture may count.
       t.runtime.setTimeout([keep = dropped.self<Hooker>()] {}, 0);
       t.player.run(2);
     },
     nullptr},
    {"a delay made weakly",
     [](Scene& t, Hooker& dropped, Hooker&) { t.runtime.setTimeout(flash::weakly(&dropped, [](Hooker&) {}), 1000); },
     nullptr},
    {"a delay of something else", [](Scene& t, Hooker&, Hooker&) { t.runtime.setTimeout([keep = t.other] {}, 1000); },
     nullptr},
};

// Builds dropped with its child on the display list, lets the case leave its hook there, takes
// dropped off and only then searches. A hook is thus made while the object is in normal use, and
// what remains after its removal is what counts.
TEST_P(HooksTest, WhatARunStillHoldsOfADroppedObjectIsFound) {
  Scene scene{player, runtime(), stage(), *document, flash::create<flash::display::Sprite>()};
  document->addChild(scene.other);
  auto dropped = flash::create<Hooker>();
  dropped->setName("dropped");
  auto child = flash::create<Hooker>();
  dropped->addChild(child);
  document->addChild(dropped);
  GetParam().hook(scene, *dropped, *child);
  // The check for a parent leaves a hook free to take the sprite off the list itself.
  if (dropped->parent()) document->removeChild(dropped);

  const auto hooks = vantor_test::hooksLeftBy(runtime(), *dropped);
  if (!GetParam().found) {
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(hooks.empty()) << hooks.front();
    return;
  }
  // When this fails the list holds either nothing or at least two lines, so hooks[1] exists
  // whenever the message reads it.
  ASSERT_EQ(hooks.size(), 1u) << (hooks.empty() ? "nothing found" : hooks[0] + " and " + hooks[1]);
  EXPECT_EQ(hooks[0], GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Hooks, HooksTest, ::testing::ValuesIn(kCases), [](const auto& param) {
  std::string name = param.param.name;
  // GoogleTest takes only letters, digits and underscores in these names, so "a delay cleared"
  // becomes a_delay_cleared. Case names that differ only in punctuation would clash. The cast is
  // needed because isalnum is undefined for negative char values.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

// A fixture without parameters, because GoogleTest does not let TEST_F and TEST_P share one suite.
class HookOwnersTest : public vantor_test::PlayerTest {};

// Only what leads to the object counts, however much else the run holds; all of it is found.
TEST_F(HookOwnersTest, EveryHookOfTheObjectIsFoundAndNoneOfAnother) {
  // Has no hook at all, so a line reported for it could only come from a hook of the other sprite.
  const auto dropped = flash::create<Hooker>();
  const auto kept = flash::create<Hooker>();
  document->addChild(kept);
  stage().addEventListener(MouseEvent::MOUSE_UP, kept.get(), &Hooker::heard);
  kept->addEventListener(Event::ENTER_FRAME, kept.get(), &Hooker::heard);
  com::greensock::TweenLite::to(kept, 1, {.to = {{"x", 9}}});
  runtime().setTimeout([kept] {}, 1000);
  EXPECT_TRUE(vantor_test::hooksLeftBy(runtime(), *dropped).empty());
  // The four are the stage's mouseUp listener, the sprite's own enterFrame listener, the tween and
  // the timer's capture. The sprite is still on the display list here, and that does not count as
  // a fifth.
  EXPECT_EQ(vantor_test::hooksLeftBy(runtime(), *kept).size(), 4u);
}

}  // namespace
