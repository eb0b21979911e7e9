#include <functional>
#include <string>
#include <vector>

#include "MovieFixture.h"
#include "flash/desktop/NativeApplication.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"
#include "flash/system/System.h"

using flash::create;
using flash::display::DisplayObject;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::events::TouchEvent;
using Strings = std::vector<std::string>;

namespace {

// A 100 x 100 pad from the origin, a U (30 x 30, a 10-wide notch from y 10 down) and a plain shape.
const char* kSymbols = R"([
  { "class": "test.Pad", "base": "Sprite",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "fill": "#888" } ] },
  { "class": "test.U", "base": "Sprite",
    "shapes": [ { "type": "polygon", "points": [0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30],
                  "fill": "#0f0" } ] },
  { "class": "test.Dot", "base": "Shape",
    "shapes": [ { "type": "ellipse", "cx": 0, "cy": 0, "rx": 10, "ry": 10, "fill": "#00f" } ] }
])";

// On a 400 x 300 stage: "back" at 0,0 and "front" at 50,50 above it (pads); "group" (a plain sprite)
// at 200,0 holding the pad "inner"; "u" at 300,200; "dotHolder" (a plain sprite) at 350,50 holding a
// Shape "dot".
class InputTest : public moviefixture::MovieTest {
 protected:
  void SetUp() override {
    load(kSymbols);
    back = pad("back", 0, 0, stage());
    front = pad("front", 50, 50, stage());
    group = create<Sprite>();
    group->setName("group");
    group->setX(200);
    stage().addChild(group);
    inner = pad("inner", 0, 0, *group);
    u = make<Sprite>("test.U", "u");
    u->setX(300);
    u->setY(200);
    stage().addChild(u);
    dotHolder = create<Sprite>();
    dotHolder->setName("dotHolder");
    dotHolder->setX(350);
    dotHolder->setY(50);
    stage().addChild(dotHolder);
    dotHolder->addChild(make("test.Dot", "dot"));
    player->tick();  // the first tick
  }

  std::shared_ptr<Sprite> pad(const std::string& name, double x, double y, flash::display::DisplayObjectContainer& in) {
    auto p = make<Sprite>("test.Pad", name);
    p->setX(x);
    p->setY(y);
    in.addChild(p);
    return p;
  }

  // Logs "type target" for the listed events as they reach the stage (capture, so every target counts).
  void watchStage(std::initializer_list<const char*> types) {
    for (const char* type : types) {
      stage().addEventListener(
          type, [this](Event& e) { log.push_back(e.type() + " " + moviefixture::nameOf(e.target())); }, true);
      // An event targeted at the stage itself passes no capture phase.
      stage().addEventListener(type, [this](Event& e) {
        if (e.eventPhase() == flash::events::EventPhase::AtTarget) log.push_back(e.type() + " stage");
      });
    }
  }

  // Logs "type id [primary]" for each touch event reaching the stage.
  void watchTouchPoints(Strings& into) {
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END}) {
      stage().addEventListener(
          type,
          [&into](Event& e) {
            auto& t = dynamic_cast<TouchEvent&>(e);
            into.push_back(t.type() + " " + std::to_string(t.touchPointID) + (t.isPrimaryTouchPoint ? " primary" : ""));
          },
          true);
    }
  }

 public:
  using MovieTest::stage;
  std::shared_ptr<Sprite> back, front, group, inner, u, dotHolder;
};

struct TargetCase {
  const char* name;
  std::function<void(InputTest&)> setup;
  double x, y;
  const char* target;
};

class PressTargetTest : public InputTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(PressTargetTest, IsTheTopmostVisibleShapeUnderThePointRaisedToWhatTakesPresses) {
  const TargetCase& c = GetParam();
  if (c.setup) c.setup(*this);
  EXPECT_EQ(moviefixture::nameOf(player->targetAt(c.x, c.y)), c.target);

  watchStage({MouseEvent::MOUSE_DOWN});
  player->pointerDown(c.x, c.y);
  player->tick();
  EXPECT_EQ(log, (Strings{std::string("mouseDown ") + c.target}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PressTargetTest,
    ::testing::Values(TargetCase{"Back", {}, 25, 25, "back"}, TargetCase{"TopmostOfTwo", {}, 75, 75, "front"},
                      TargetCase{"NothingThere", {}, 170, 250, "stage"},
                      TargetCase{"HiddenIsNotHit", [](InputTest& scene) { scene.front->setVisible(false); }, 75, 75,
                                 "back"},
                      TargetCase{"HiddenParentHidesItsChildren",
                                 [](InputTest& scene) { scene.group->setVisible(false); }, 210, 10, "stage"},
                      TargetCase{"AlphaZeroIsHit", [](InputTest& scene) { scene.front->setAlpha(0); }, 75, 75, "front"},
                      TargetCase{"ChildOfAPlainSprite", {}, 210, 10, "inner"},
                      TargetCase{"DisabledChildRaisedToParent",
                                 [](InputTest& scene) { scene.inner->setMouseEnabled(false); }, 210, 10, "group"},
                      TargetCase{"ParentWithoutMouseChildrenTakesIt",
                                 [](InputTest& scene) { scene.group->setMouseChildren(false); }, 210, 10, "group"},
                      TargetCase{"OutermostWithoutMouseChildrenTakesIt",
                                 [](InputTest& scene) {
                                   auto outer = create<Sprite>();
                                   outer->setName("outer");
                                   scene.stage().addChild(outer);
                                   outer->addChild(scene.group);
                                   outer->setMouseChildren(false);
                                   scene.group->setMouseChildren(false);
                                 },
                                 210, 10, "outer"},
                      TargetCase{"ShapeRaisedToItsSprite", {}, 355, 45, "dotHolder"},
                      TargetCase{"ShapeNotBox", {}, 358, 58, "stage"}, TargetCase{"ConcaveArm", {}, 305, 225, "u"},
                      TargetCase{"ConcaveNotch", {}, 315, 225, "stage"},
                      TargetCase{"ThroughTransforms",
                                 [](InputTest& scene) {
                                   scene.group->setScaleX(2);
                                   scene.group->setRotation(90);  // inner covers x 100..200, y 0..200
                                 },
                                 150, 150, "inner"}),
    [](const ::testing::TestParamInfo<TargetCase>& c) { return std::string(c.param.name); });

struct ClickCase {
  const char* name;
  double downX, downY, upX, upY;
  Strings events;
};

class ClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ComesOnlyWhenPressAndReleaseHitTheSameObject) {
  const ClickCase& c = GetParam();
  watchStage({MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  player->pointerDown(c.downX, c.downY);
  player->pointerUp(c.upX, c.upY);
  player->tick();
  EXPECT_EQ(log, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTest,
    ::testing::Values(ClickCase{"SameObject", 75, 75, 80, 90, {"mouseDown front", "mouseUp front", "click front"}},
                      ClickCase{"OtherObject", 75, 75, 25, 25, {"mouseDown front", "mouseUp back"}},
                      ClickCase{"Stage", 170, 250, 175, 250, {"mouseDown stage", "mouseUp stage", "click stage"}},
                      ClickCase{"ObjectThenStage", 25, 25, 170, 250, {"mouseDown back", "mouseUp stage"}}),
    [](const ::testing::TestParamInfo<ClickCase>& c) { return std::string(c.param.name); });

TEST_F(InputTest, MovingBetweenObjectsSendsMouseOutThenMouseOver) {
  player->pointerMove(25, 25);
  player->tick();
  watchStage({MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_MOVE});
  std::shared_ptr<flash::Object> related;
  front->addEventListener(MouseEvent::MOUSE_OVER,
                          [&](Event& e) { related = dynamic_cast<MouseEvent&>(e).relatedObject; });

  player->pointerMove(30, 30);
  player->pointerMove(75, 75);
  player->pointerMove(170, 250);
  player->tick();

  EXPECT_EQ(log, (Strings{"mouseMove back", "mouseOut back", "mouseOver front", "mouseMove front", "mouseOut front",
                          "mouseOver stage", "mouseMove stage"}));
  EXPECT_EQ(related, back);
}

TEST_F(InputTest, InTouchPointModeTouchEventsComeEachBeforeThePrimaryPointsMouseEvent) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  Strings touches;
  watchTouchPoints(touches);
  watchStage({TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN,
              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP});

  player->pointerDown(75, 75, 3);
  player->pointerMove(80, 80, 3);
  player->pointerUp(80, 80, 3);
  player->tick();
  EXPECT_EQ(log, (Strings{"touchBegin front", "mouseDown front", "touchMove front", "mouseMove front", "touchEnd front",
                          "mouseUp front"}));
  EXPECT_EQ(touches, (Strings{"touchBegin 3 primary", "touchMove 3 primary", "touchEnd 3 primary"}));
}

TEST_F(InputTest, ASecondTouchPointGivesTouchEventsOnly) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  Strings touches;
  watchTouchPoints(touches);
  player->pointerDown(25, 25, 0);
  player->tick();
  watchStage({TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN,
              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT,
              MouseEvent::CLICK});
  touches.clear();

  player->pointerDown(75, 75, 1);
  player->pointerMove(210, 10, 1);
  player->pointerUp(210, 10, 1);
  player->tick();

  EXPECT_EQ(log, (Strings{"touchBegin front", "touchMove inner", "touchEnd inner"}));
  EXPECT_EQ(touches, (Strings{"touchBegin 1", "touchMove 1", "touchEnd 1"}));
  // The pointer is still where the primary point went down.
  EXPECT_EQ(stage().mouseX(), 25);
  EXPECT_EQ(stage().mouseY(), 25);
}

TEST_F(InputTest, WithoutTouchPointModeThereAreNoTouchEvents) {
  watchStage({TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP});
  player->pointerDown(75, 75);
  player->pointerUp(75, 75);
  player->tick();
  EXPECT_EQ(log, (Strings{"mouseDown front", "mouseUp front"}));
}

TEST_F(InputTest, MouseXAndMouseYAreTheLastPointerPositionInTheObjectsCoordinates) {
  group->setScaleX(2);
  group->setY(10);
  player->pointerMove(240, 50);
  player->tick();
  EXPECT_EQ(stage().mouseX(), 240);
  EXPECT_EQ(stage().mouseY(), 50);
  EXPECT_EQ(group->mouseX(), 20);
  EXPECT_EQ(group->mouseY(), 40);
  EXPECT_EQ(front->mouseX(), 190);
  EXPECT_EQ(front->mouseY(), 0);

  player->pointerDown(100, 20);
  player->pointerUp(110, 30);
  player->tick();
  EXPECT_EQ(group->mouseX(), -45);
  EXPECT_EQ(group->mouseY(), 20);
}

TEST_F(InputTest, StartTouchDragMovesTheSpriteWithThePointKeepingItsOffsetUntilStopped) {
  group->setScaleX(2);  // inner moves in group's space: half the stage distance in x
  inner->setX(10);
  inner->setY(20);
  inner->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { inner->startTouchDrag(0); });
  player->pointerDown(260, 50);
  player->tick();

  player->pointerMove(300, 70);
  player->tick();
  EXPECT_EQ(inner->x(), 30);
  EXPECT_EQ(inner->y(), 40);

  inner->stopTouchDrag(0);
  player->pointerMove(340, 90);
  player->tick();
  EXPECT_EQ(inner->x(), 30);
  EXPECT_EQ(inner->y(), 40);
}

TEST_F(InputTest, ResizeDispatchesResizeOnTheStageWithTheNewSizeInTheNextTick) {
  std::vector<std::string> seen;
  stage().addEventListener(Event::RESIZE, [&](Event& e) {
    seen.push_back(moviefixture::nameOf(e.target()) + " " + std::to_string(stage().stageWidth()) + "x" +
                   std::to_string(stage().stageHeight()));
  });
  player->resize(800, 600);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(stage().stageWidth(), 400);
  player->tick();
  EXPECT_EQ(seen, (Strings{"stage 800x600"}));
}

TEST_F(InputTest, ActivateAndDeactivateReachTheApplicationsListeners) {
  auto app = flash::desktop::NativeApplication::nativeApplication();
  record(*app, Event::ACTIVATE, "app");
  record(*app, Event::DEACTIVATE, "app");
  player->deactivate();
  player->activate();
  EXPECT_TRUE(log.empty());
  player->tick();
  EXPECT_EQ(log, (Strings{"app deactivate", "app activate"}));
}

TEST_F(InputTest, InputIsDeliveredAtTheStartOfTheNextTickBeforeTimers) {
  watchStage({MouseEvent::MOUSE_DOWN});
  player->runtime().setTimeout([this] { log.push_back("timer"); }, 0);
  record(*front, Event::ENTER_FRAME, "front");
  player->pointerDown(75, 75);
  EXPECT_TRUE(log.empty());
  player->tick();
  EXPECT_EQ(log, (Strings{"mouseDown front", "timer", "front enterFrame"}));
}

}  // namespace
