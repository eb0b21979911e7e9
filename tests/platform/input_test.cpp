/*
 * Feeds a player pointer, touch, resize and activation input and checks which display object it
 * reaches, which events follow and in what order. Input calls only queue, so the tests call tick()
 * before they read the log or a position, whereas targetAt answers at once. A common fixture
 * builds one known scene; the tables of cases change it and probe a stage point, and a random test
 * compares the press search with a plain full search written here. Touch tests set the static
 * Multitouch::inputMode before they send input. Listeners are mostly added after the input that
 * only prepares a test, so that it stays out of the log.
 */
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MovieFixture.h"
#include "flash/desktop/NativeApplication.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"
#include "flash/system/System.h"
#include "flash/text/TextField.h"

using flash::create;
using flash::display::DisplayObject;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::events::TouchEvent;
using Strings = std::vector<std::string>;

namespace {

// A 100 x 100 pad from the origin, a U (30 x 30, a 10-wide notch from y 10 down) and a plain shape.
const char* kInputSymbols = R"([
  { "class": "test.Pad", "base": "Sprite",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "fill": "#888" } ] },
  { "class": "test.U", "base": "Sprite",
    "shapes": [ { "type": "polygon", "points": [0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30],
                  "fill": "#0f0" } ] },
  { "class": "test.Dot", "base": "Shape",
    "shapes": [ { "type": "ellipse", "cx": 0, "cy": 0, "rx": 10, "ry": 10, "fill": "#00f" } ] },
  { "class": "test.Grow", "frames": 2,
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#f00", "frames": [1, 1] },
                { "type": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "fill": "#f00", "frames": [2, 2] } ] },
  { "class": "test.Button", "base": "SimpleButton",
    "shapes": [ { "type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#0ff" } ],
    "hit": [ { "type": "rect", "x": -20, "y": -20, "w": 50, "h": 50, "fill": "#000" } ] }
])";

// On a 400 x 300 stage: "back" at 0,0 and "front" at 50,50 above it (pads); "group" (a plain sprite)
// at 200,0 holding the pad "inner"; "u" at 300,200; "dotHolder" (a plain sprite) at 350,50 holding a
// Shape "dot".
class InputTest : public moviefixture::MovieTest {
 protected:
  void SetUp() override {
    // The symbols have to be loaded before pad and make ask for their classes.
    load(kInputSymbols);
    back = pad("back", 0, 0, stage());
    // Added after back, so it lies above it where the two overlap, at 50..100 both ways: a press
    // at 75,75 goes to front, one at 25,25 to back.
    front = pad("front", 50, 50, stage());
    // Has no art of its own, so a press reaches it only when raised from something inside it.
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
    // The circle has radius 10 around the holder's origin, so on the stage it stays within
    // 340..360 x 40..60.
    dotHolder->addChild(make("test.Dot", "dot"));
    player->tick();  // the first tick
  }

  // Logs "type target" for the listed events as they reach the stage (capture, so every target counts).
  void watchStage(std::initializer_list<const char*> types) {
    for (const char* type : types) {
      // The capture phase passes the stage on the way to any target below it, whatever the depth
      // and whether or not the event bubbles.
      stage().addEventListener(
          type, [this](Event& e) { log.push_back(e.type() + " " + moviefixture::nameOf(e.target())); }, true);
      // An event targeted at the stage itself passes no capture phase.
      stage().addEventListener(type, [this](Event& e) {
        // This listener also hears events that bubble up from below, which the capture listener
        // has already logged. The phase check keeps them from being logged twice.
        if (e.eventPhase() == flash::events::EventPhase::AtTarget) log.push_back(e.type() + " stage");
      });
    }
  }

  // Logs "type id [primary]" for each touch event reaching the stage.
  void watchTouchPoints(Strings& into) {
    // Listens in the capture phase only, so touches whose target is the stage itself are not
    // recorded. The listeners keep a reference to the vector passed in, which therefore has to
    // live through the ticks that follow.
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
  using MovieTest::make;
  using MovieTest::player;
  using MovieTest::stage;
  // Public, like the names above it, because the case lambdas and the free helper functions reach
  // the scene from outside the class. The new pad goes above what the container already holds.
  std::shared_ptr<Sprite> pad(const std::string& name, double x, double y, flash::display::DisplayObjectContainer& in) {
    auto p = make<Sprite>("test.Pad", name);
    p->setX(x);
    p->setY(y);
    in.addChild(p);
    return p;
  }
  std::shared_ptr<Sprite> back, front, group, inner, u, dotHolder;
};

// One scene change and one probe, used by two suites. The point is in stage coordinates and the
// target is an object's name, or "stage" where nothing is hit. The setup may be empty in the first
// suite, which checks for that, but not in the second, which calls it unconditionally.
struct TargetCase {
  const char* name;
  std::function<void(InputTest&)> setup;
  double x, y;
  const char* target;
};

// Puts a pad "cover" into "group" at x, y (above "inner" when at 0, 0), holding a small pad "knob" that
// covers 50..70 of it, and sets the cover's two flags.
void cover(InputTest& scene, bool mouseEnabled, bool mouseChildren, double x = 0, double y = 0) {
  auto overlay = scene.pad("cover", x, y, *scene.group);
  auto knob = scene.pad("knob", 50, 50, *overlay);
  // The pad is 100 wide, so a scale of 0.2 leaves 20. With the cover at 0,0 in group, the knob
  // lies at 250..270 x 50..70 on the stage: the cases probe 260,60 for the knob and 210,10 for the
  // cover's own art.
  knob->setScaleX(0.2);
  knob->setScaleY(0.2);
  overlay->setMouseEnabled(mouseEnabled);
  overlay->setMouseChildren(mouseChildren);
}

class PressTargetTest : public InputTest, public ::testing::WithParamInterface<TargetCase> {};

// Asks twice, once through targetAt and once through a real press, so the direct query and the
// dispatched event have to agree. Comparing the whole log also shows that exactly one mouseDown
// was sent.
TEST_P(PressTargetTest, IsTheTopmostVisibleShapeUnderThePointRaisedToWhatTakesPresses) {
  const TargetCase& c = GetParam();
  if (c.setup) c.setup(*this);
  EXPECT_EQ(moviefixture::nameOf(player->targetAt(c.x, c.y)), c.target);

  watchStage({MouseEvent::MOUSE_DOWN});
  player->pointerDown(c.x, c.y);
  player->tick();
  EXPECT_EQ(log, (Strings{std::string("mouseDown ") + c.target}));
}

// The points for the odd shapes work out as follows. 355,45 is 5,-5 from the dot's centre and
// inside radius 10; 358,58 is 8,8 from it, inside its box but about 11.3 away, so it misses. In u,
// 305,225 is local 5,25, in the left arm, and 315,225 is local 15,25, in the notch.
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
                                   // The new container stays at 0,0, so moving group into it
                                   // leaves inner where it was on the stage. Both containers then
                                   // refuse presses for their children, and the outer one has to
                                   // win.
                                   auto outer = create<Sprite>();
                                   outer->setName("outer");
                                   scene.stage().addChild(outer);
                                   outer->addChild(scene.group);
                                   outer->setMouseChildren(false);
                                   scene.group->setMouseChildren(false);
                                 },
                                 210, 10, "outer"},
                      // An overlay that takes no presses and keeps them from its children lets them through
                      // to what lies beneath it; either flag alone does not.
                      TargetCase{"OverlayTakingNeitherOverASibling",
                                 [](InputTest& scene) { cover(scene, false, false); }, 210, 10, "inner"},
                      TargetCase{"OverlayTakingNeitherOverItsParentsDrawing",
                                 [](InputTest& scene) {
                                   // Lies inside front, at stage 60..160 both ways, so 75,75 falls
                                   // on the overlay first. What lies beneath it here is the
                                   // drawing of its own parent, not a sibling.
                                   auto overlay = scene.pad("cover", 10, 10, *scene.front);
                                   overlay->setMouseEnabled(false);
                                   overlay->setMouseChildren(false);
                                 },
                                 75, 75, "front"},
                      TargetCase{"OverlayTakingNeitherOverNothing",
                                 [](InputTest& scene) { cover(scene, false, false, 0, 150); }, 210, 160, "stage"},
                      TargetCase{"OverlayTakingNeitherOverAnotherBranch",
                                 [](InputTest& scene) { cover(scene, false, false, -190, 0); }, 25, 25, "back"},
                      TargetCase{"OverlayTakingNeitherLetsPressesOnItsChildrenThrough",
                                 [](InputTest& scene) { cover(scene, false, false); }, 260, 60, "inner"},
                      TargetCase{"OverlayTakingNeitherInsideAContainerTakingItsChildrensPresses",
                                 [](InputTest& scene) {
                                   // The cover lies at stage y 150..250, clear of inner, so
                                   // 210,160 falls on nothing else. The same overlay gives "stage"
                                   // while group lets its children take presses; with that flag
                                   // off, group takes the press itself.
                                   cover(scene, false, false, 0, 150);
                                   scene.group->setMouseChildren(false);
                                 },
                                 210, 160, "group"},
                      TargetCase{"OverlayWithoutMouseEnabledRaisesPressesOnItsOwnArt",
                                 [](InputTest& scene) { cover(scene, false, true); }, 210, 10, "group"},
                      TargetCase{"OverlayWithoutMouseEnabledLetsItsChildrenTakePresses",
                                 [](InputTest& scene) { cover(scene, false, true); }, 260, 60, "knob"},
                      TargetCase{"OverlayWithoutMouseChildrenTakesPressesOnItsChildren",
                                 [](InputTest& scene) { cover(scene, true, false); }, 260, 60, "cover"},
                      TargetCase{"OverlayTakingBothTakesPressesOnItsChildren",
                                 [](InputTest& scene) { cover(scene, true, true); }, 260, 60, "knob"},
                      TargetCase{"ShapeRaisedToItsSprite", {}, 355, 45, "dotHolder"},
                      TargetCase{"ShapeNotBox", {}, 358, 58, "stage"}, TargetCase{"ConcaveArm", {}, 305, 225, "u"},
                      TargetCase{"ConcaveNotch", {}, 315, 225, "stage"},
                      TargetCase{"ThroughTransforms",
                                 [](InputTest& scene) {
                                   // A point x,y of inner lands at 200 - y, 2x on the stage, since
                                   // the scale applies before the turn. The probe at 150,150 is
                                   // therefore inner's local 75,50.
                                   scene.group->setScaleX(2);
                                   scene.group->setRotation(90);  // inner covers x 100..200, y 0..200
                                 },
                                 150, 150, "inner"}),
    [](const ::testing::TestParamInfo<TargetCase>& c) { return std::string(c.param.name); });

// A press search skips what its kept bounds say it cannot hit: after any change, the objects must be
// found where they are now. Each case presses all over the stage first, so that every bound is kept,
// then changes the scene.
class PressTargetAfterChangeTest : public InputTest, public ::testing::WithParamInterface<TargetCase> {};

// Probes a grid of 20 columns by 15 rows, 300 points in all. It uses targetAt, so no events are
// queued and only the search itself runs.
void pressAllOver(InputTest& scene) {
  for (double y = 5; y < 300; y += 20) {
    for (double x = 5; x < 400; x += 20) scene.player->targetAt(x, y);
  }
}

TEST_P(PressTargetAfterChangeTest, FindsWhatMovedGrewOrCameSinceThePreviousPress) {
  const TargetCase& c = GetParam();
  // Has to come before the change: without bounds kept from the old scene there would be nothing
  // out of date for the search to trip over.
  pressAllOver(*this);
  c.setup(*this);
  EXPECT_EQ(moviefixture::nameOf(player->targetAt(c.x, c.y)), c.target);
}

// Most points lie where the target was not before the change, so a search going by old bounds
// would skip it. For ChildMoved, inner goes from stage x 200..300 to 300..400 and the probe is at
// 310. For ChildTurned, it swings to x 100..200 and the probe is at 180.
INSTANTIATE_TEST_SUITE_P(
    Changes, PressTargetAfterChangeTest,
    ::testing::Values(
        TargetCase{"ChildMoved", [](InputTest& scene) { scene.inner->setX(100); }, 310, 10, "inner"},
        TargetCase{"ChildTurned", [](InputTest& scene) { scene.inner->setRotation(90); }, 180, 20, "inner"},
        TargetCase{"ChildMovedTwoLevelsDown",
                   [](InputTest& scene) {
                     auto outer = create<Sprite>();
                     outer->setY(100);
                     scene.stage().addChild(outer);
                     outer->addChild(scene.group);  // inner now at 200,100
                     // Probes again because the new container has only just been put in; its
                     // bounds must be kept as well before the grandchild moves.
                     pressAllOver(scene);
                     // Only the innermost object changes, yet both containers above it have to
                     // notice. Inner now covers stage 200..300 x 200..300, which holds the probe
                     // at 250,250.
                     scene.inner->setY(100);
                   },
                   250, 250, "inner"},
        TargetCase{"ParentMoved", [](InputTest& scene) { scene.group->setY(150); }, 250, 200, "inner"},
        TargetCase{"ParentTurnedByMatrix",
                   [](InputTest& scene) {
                     // Sets the position without going through setX, setY or setRotation. The
                     // matrix sends x,y to 200 - y, 150 + x, so the probe at 150,200 is local
                     // 50,50.
                     scene.group->transform().setMatrix({0, 1, -1, 0, 200, 150});
                   },
                   150, 200, "inner"},
        TargetCase{"ChildAdded", [](InputTest& scene) { scene.pad("late", -50, 220, *scene.group); }, 170, 250, "late"},
        TargetCase{"ChildMovedIntoAnotherParent",
                   [](InputTest& scene) {
                     scene.inner->setY(200);
                     // Adding to a new parent also takes it out of group. The probe at 390,290 is
                     // far outside what dotHolder covered before, which was only the dot around
                     // 350,50.
                     scene.dotHolder->addChild(scene.inner);  // dotHolder is at 350,50: inner now at 350,250
                   },
                   390, 290, "inner"},
        TargetCase{"ChildRemoved", [](InputTest& scene) { scene.stage().removeChild(scene.front); }, 75, 75, "back"},
        TargetCase{"ClipGrewOnItsNextFrame",
                   [](InputTest& scene) {
                     auto clip = scene.make<flash::display::MovieClip>("test.Grow", "grow");
                     // Frame 1 has the 10 x 10 art, which covers stage 100..110 x 160..170 and
                     // misses the probe at 150,200. Frame 2 has the 100 x 100 art, which holds it.
                     clip->gotoAndStop(1);
                     clip->setX(100);
                     clip->setY(160);
                     scene.stage().addChild(clip);
                     scene.player->targetAt(150, 200);  // the small art is kept as its bounds
                     // Neither the position nor the children's places change here, only the frame,
                     // so the frame change itself has to renew the bounds.
                     clip->gotoAndStop(2);
                   },
                   150, 200, "grow"},
        TargetCase{"TextFieldWidened",
                   [](InputTest& scene) {
                     auto text = create<flash::text::TextField>();
                     text->setName("text");
                     text->setY(160);
                     scene.stage().addChild(text);
                     scene.player->targetAt(50, 200);
                     // A text field is 100 x 100 by default in Flash, so the probe at x 220 is
                     // inside only after the widening. At y 200 it is 40 below the field's top,
                     // within the height that is left as it is.
                     text->setWidth(250);
                   },
                   220, 200, "text"},
        TargetCase{"ButtonHitAreaBeyondItsArt",
                   [](InputTest& scene) {
                     // The hit area covers -20..30 in the button's own space, so stage 130..180 x
                     // 180..230, while its art covers only 150..160 x 200..210. The probe at
                     // 132,182 is in the first alone, so bounds made from the art would lose it.
                     auto button = scene.make("test.Button", "button");
                     button->setX(150);
                     button->setY(200);
                     scene.stage().addChild(button);
                   },
                   132, 182, "button"},
        // A shape squeezed to nothing at its parent's origin is not hit anywhere else in the parent.
        TargetCase{"SqueezedToNothing", [](InputTest& scene) { scene.back->setScaleX(0); }, 25, 25, "stage"}),
    [](const ::testing::TestParamInfo<TargetCase>& c) { return std::string(c.param.name); });

// The topmost visible object whose own art holds the stage point, looking inside every object: what
// the press search must find, whatever it skips.
DisplayObject* hitByFullSearch(DisplayObject& object, double lx, double ly) {
  // The point is given in the object's own space. Hiding an object hides all below it, so the
  // search ends here for the whole branch. Mouse flags and button hit areas are not considered, so
  // a scene compared with this search must not depend on them.
  if (!object.visible()) return nullptr;
  if (auto* container = dynamic_cast<flash::display::DisplayObjectContainer*>(&object)) {
    const auto& children = container->children();
    // Goes from the last child, which is on top, to the first. The decrement inside the condition
    // lets an unsigned index stop at zero: three children give 2, 1, 0, and none gives no round at
    // all.
    for (size_t i = children.size(); i-- > 0;) {
      const flash::geom::Matrix m = children[i]->matrix();
      // Such a matrix has no inverse, so the point could not be taken into the child's space.
      if (m.determinant() == 0) continue;  // squeezed to nothing
      const flash::geom::Point p = m.inverted().transformPoint({lx, ly});
      if (DisplayObject* hit = hitByFullSearch(*children[i], p.x, p.y)) return hit;
    }
  }
  // The object's own art lies beneath its children, so it is asked only after none of them was
  // hit.
  return object.ownShapesContain(lx, ly) ? &object : nullptr;
}

TEST_F(InputTest, PressTargetsMatchAFullSearchThroughRandomChangesOfTheScene) {
  // Sprites and two-frame clips, nested, moved, turned, squeezed, hidden, taken away and put back,
  // with presses between the changes; every object takes presses itself.
  std::mt19937 random(16);
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other numbers with another one.
  auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
  // Gives an index from 0 to n - 1. It needs n above 0, since n - 1 would wrap round for an
  // unsigned zero.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  std::vector<std::shared_ptr<Sprite>> objects{back, front, group, inner, u};
  for (int i = 0; i < 12; ++i) {
    // Results are compared by name, so each clip needs a name of its own.
    auto clip = make<flash::display::MovieClip>("test.Grow", "grow" + std::to_string(i));
    clip->gotoAndStop(1);
    objects.push_back(clip);
    stage().addChild(clip);
  }
  stage().removeChild(dotHolder);  // its shape would raise hits to it
  int checked = 0;
  for (int step = 0; step < 400; ++step) {
    Sprite& o = *objects[pick(objects.size())];
    switch (pick(8)) {
      case 0: o.setX(uniform(-50, 400)); break;
      case 1: o.setY(uniform(-50, 300)); break;
      case 2: o.setRotation(uniform(-180, 180)); break;
      // About one time in six the width becomes zero, which makes the matrix singular and hides
      // the object with all it holds. A later step can widen it again.
      case 3: o.setScaleX(pick(6) == 0 ? 0 : uniform(0.2, 2.5)); break;
      case 4: o.setVisible(pick(4) != 0); break;
      case 5: {
        // Shows frame 1 or 2, so the art switches between 10 x 10 and 100 x 100. Plain sprites
        // have no frames and are left as they are.
        if (auto* clip = dynamic_cast<flash::display::MovieClip*>(&o)) clip->gotoAndStop(int32_t(1 + pick(2)));
        break;
      }
      case 6: {
        // Into another object (not one of its own descendants) or onto the stage.
        Sprite& into = *objects[pick(objects.size())];
        // Putting an object into its own descendant would make a loop, so such a pick goes to the
        // stage instead. In ActionScript contains is also true of the object itself, which covers
        // picking the same one twice.
        if (pick(3) == 0 || o.contains(into.self<DisplayObject>())) {
          stage().addChild(o.self<DisplayObject>());
        } else {
          into.addChild(o.self<DisplayObject>());
        }
        break;
      }
      case 7: {
        // The object stays in the vector, so later steps may change it while it is off the list,
        // then put it back. One without a parent is left alone.
        if (auto parent = o.parent()) parent->removeChild(o.self<DisplayObject>());
        break;
      }
    }
    // Eight points after each of the 400 steps make 3200 comparisons. The searches also leave
    // bounds behind, so the next change meets a scene that has already been searched.
    for (int k = 0; k < 8; ++k) {
      const double x = uniform(0, 400), y = uniform(0, 300);
      DisplayObject* expected = hitByFullSearch(stage(), x, y);
      auto target = player->targetAt(x, y);
      // Stops at the first difference, as later steps build on the same scene. A full search that
      // finds nothing gives null, which stands for the stage here.
      ASSERT_EQ(moviefixture::nameOf(target), expected ? expected->name() : "stage")
          << "step " << step << " at " << x << ", " << y;
      checked += expected != nullptr;
    }
  }
  // Guards against a run in which nearly all points fell on the empty stage, where the two
  // searches would agree without showing much.
  EXPECT_GT(checked, 200);  // enough presses fell on something
}

TEST_F(InputTest, APressFindsTheInnermostOfAChainTenThousandDeepAndTheChainGoesWithoutRecursion) {
  // Built from the inside out (each link a pad), then put into "group" at once.
  std::shared_ptr<Sprite> innermost = make<Sprite>("test.Pad", "link9999"), outermost = innermost;
  // Adds 9999 links around the innermost, numbered down to link0, which makes 10,000 in all.
  for (int i = 9'998; i >= 0; --i) {
    auto link = make<Sprite>("test.Pad", "link" + std::to_string(i));
    // Each link is set a little to the right of its parent, which adds up to about 10 over the
    // chain. The innermost so starts near stage x 210 and still holds the probe at 250,50.
    outermost->setX(0.001);
    link->addChild(outermost);
    outermost = link;
  }
  group->addChild(outermost);
  EXPECT_EQ(moviefixture::nameOf(player->targetAt(250, 50)), "link9999");
  innermost->setY(1000);  // out of reach: its parent is hit
  EXPECT_EQ(moviefixture::nameOf(player->targetAt(250, 50)), "link9998");
  group->removeChild(outermost);
  // The right-hand assignment runs first and lets go of the chain from its outer end, while
  // innermost still holds link9999; that one goes last. Destroying each child from within its
  // parent's destructor would nest 10,000 levels deep on the stack.
  innermost = outermost = nullptr;  // the whole chain goes here
}

struct ClickCase {
  const char* name;
  double downX, downY, upX, upY;
  Strings events;
};

class ClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

// Press and release are queued together and delivered in one tick, so the match between them has
// to be made per event and not per tick. When a click comes, it follows the mouseUp.
TEST_P(ClickTest, ComesOnlyWhenPressAndReleaseHitTheSameObject) {
  const ClickCase& c = GetParam();
  watchStage({MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  player->pointerDown(c.downX, c.downY);
  player->pointerUp(c.upX, c.upY);
  player->tick();
  EXPECT_EQ(log, c.events);
}

// The first case releases 5,15 away from the press and still clicks: the object has to match, not
// the point. The stage counts as an object too, so pressing and releasing on empty ground clicks
// it.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTest,
    ::testing::Values(ClickCase{"SameObject", 75, 75, 80, 90, {"mouseDown front", "mouseUp front", "click front"}},
                      ClickCase{"OtherObject", 75, 75, 25, 25, {"mouseDown front", "mouseUp back"}},
                      ClickCase{"Stage", 170, 250, 175, 250, {"mouseDown stage", "mouseUp stage", "click stage"}},
                      ClickCase{"ObjectThenStage", 25, 25, 170, 250, {"mouseDown back", "mouseUp stage"}}),
    [](const ::testing::TestParamInfo<ClickCase>& c) { return std::string(c.param.name); });

TEST_F(InputTest, MovingBetweenObjectsSendsMouseOutThenMouseOver) {
  // Puts the pointer over back before the listeners are added, so that entering back does not show
  // in the log.
  player->pointerMove(25, 25);
  player->tick();
  watchStage({MouseEvent::MOUSE_OUT, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_MOVE});
  std::shared_ptr<flash::Object> related;
  front->addEventListener(MouseEvent::MOUSE_OVER,
                          [&](Event& e) { related = dynamic_cast<MouseEvent&>(e).relatedObject; });

  // Stays within back, so it gives a mouseMove alone. The next two moves each change the object
  // and give mouseOut, mouseOver and then mouseMove.
  player->pointerMove(30, 30);
  player->pointerMove(75, 75);
  player->pointerMove(170, 250);
  player->tick();

  EXPECT_EQ(log, (Strings{"mouseMove back", "mouseOut back", "mouseOver front", "mouseMove front", "mouseOut front",
                          "mouseOver stage", "mouseMove stage"}));
  // For a mouseOver the related object is the one the pointer has just left.
  EXPECT_EQ(related, back);
}

TEST_F(InputTest, InTouchPointModeTouchEventsComeEachBeforeThePrimaryPointsMouseEvent) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  Strings touches;
  watchTouchPoints(touches);
  watchStage({TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN,
              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP});

  // The id 3 shows that being primary comes from being the first point down, not from having id 0.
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
  // Takes the primary role and is delivered before the stage is watched, so the log holds only
  // what the second point causes.
  player->pointerDown(25, 25, 0);
  player->tick();
  watchStage({TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END, MouseEvent::MOUSE_DOWN,
              MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT,
              MouseEvent::CLICK});
  // The touch listeners were already on when the first point went down, so its entry has to be
  // dropped.
  touches.clear();

  player->pointerDown(75, 75, 1);
  player->pointerMove(210, 10, 1);
  player->pointerUp(210, 10, 1);
  player->tick();

  EXPECT_EQ(log, (Strings{"touchBegin front", "touchMove inner", "touchEnd inner"}));
  EXPECT_EQ(touches, (Strings{"touchBegin 1", "touchMove 1", "touchEnd 1"}));
  // The pointer is still where the primary point went down.
  EXPECT_EQ(stage().mouseX(), 25);
  // The second point went as far as 210,10, yet the mouse position did not follow it.
  EXPECT_EQ(stage().mouseY(), 25);
}

TEST_F(InputTest, ThePrimaryPointIsTheFirstDownWhileNoneIsDownAndOnlyItGivesMouseEvents) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  Strings touches;
  watchTouchPoints(touches);
  watchStage({MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_UP});

  player->pointerDown(25, 25, 1);  // primary
  player->pointerDown(75, 75, 2);
  // Point 0 was never pressed, and it is not the primary while finger 1 is down, so the move
  // leaves no trace in either list.
  player->pointerMove(0, 0, 0);  // the mouse, hovering while a finger is down
  player->pointerUp(25, 25, 1);
  // The primary finger has lifted, but the role does not pass to finger 2 or to a newcomer while
  // another finger is down. It is free again only after both 2 and 3 have lifted.
  player->pointerDown(210, 10, 3);  // finger 2 is still down: not primary
  player->pointerMove(220, 20, 3);
  player->pointerUp(75, 75, 2);
  player->pointerUp(220, 20, 3);
  player->pointerDown(75, 75, 4);  // none is down: primary again
  player->tick();

  EXPECT_EQ(touches, (Strings{"touchBegin 1 primary", "touchBegin 2", "touchEnd 1 primary", "touchBegin 3",
                              "touchMove 3", "touchEnd 2", "touchEnd 3", "touchBegin 4 primary"}));
  // Only points 1 and 4 appear here. Nothing comes from fingers 2 and 3, not even in the time when
  // no primary point is down.
  EXPECT_EQ(log, (Strings{"mouseDown back", "mouseUp back", "mouseDown front"}));
  EXPECT_EQ(stage().mouseX(), 75);
  EXPECT_EQ(stage().mouseY(), 75);
}

TEST_F(InputTest, TheStageTellsWhetherATouchPointIsDownFromItsPressToItsLift) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  Strings heard;  // what a listener sees of the point its event is about
  for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END}) {
    stage().addEventListener(type, [this, &heard](Event& e) {
      const int32_t id = dynamic_cast<TouchEvent&>(e).touchPointID;
      // Asks the stage while the event is being delivered, so it shows when the state changes: a
      // point already counts as down in its touchBegin and no longer does in its touchEnd.
      heard.push_back(e.type() + " " + std::to_string(id) + (stage().touchPointDown(id) ? " down" : " up"));
    });
  }
  // Gives one character for each id from 0 to 3, the id itself when down and a dash when not:
  // "-12-" means that 1 and 2 are down.
  auto down = [this] {
    std::string ids;
    for (int32_t id = 0; id < 4; ++id) ids += stage().touchPointDown(id) ? std::to_string(id) : "-";
    return ids;
  };

  player->pointerMove(10, 10, 0);  // the mouse hovering: nothing is down
  player->tick();
  EXPECT_EQ(down(), "----");
  player->pointerDown(25, 25, 1);
  player->pointerDown(75, 75, 2);
  player->pointerMove(80, 80, 2);
  player->tick();
  EXPECT_EQ(down(), "-12-");
  player->pointerUp(25, 25, 1);
  // This gives a second touchBegin for point 2. Presses are not counted, as the single lift
  // further on is enough to release it.
  player->pointerDown(30, 30, 2);  // pressed again without a lift: still down
  player->tick();
  EXPECT_EQ(down(), "--2-");
  player->pointerUp(30, 30, 2);
  player->tick();
  EXPECT_EQ(down(), "----");
  EXPECT_EQ(heard, (Strings{"touchBegin 1 down", "touchBegin 2 down", "touchMove 2 down", "touchEnd 1 up",
                            "touchBegin 2 down", "touchEnd 2 up"}));
}

TEST_F(InputTest, TouchEventsCarryThePointsStagePositionAndTheTargetsLocalPosition) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  group->setScaleX(2);  // inner covers x 200..400 on the stage
  // Together with the scale this makes the local position differ from the stage position on both
  // axes: 250,50 becomes (250 - 200) / 2 = 25 and 50 - 10 = 40 in inner.
  group->setY(10);
  std::vector<std::string> seen;
  for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END}) {
    stage().addEventListener(type, [&](Event& e) {
      auto& t = dynamic_cast<TouchEvent&>(e);
      seen.push_back(t.type() + " " + moviefixture::nameOf(e.target()) + " " + std::to_string(t.touchPointID) +
                     " stage " + flash::numberToString(t.stageX) + "," + flash::numberToString(t.stageY) + " local " +
                     flash::numberToString(t.localX) + "," + flash::numberToString(t.localY));
    });
  }
  player->pointerDown(75, 75, 1);
  player->pointerDown(250, 50, 2);
  player->pointerMove(300, 30, 2);
  player->pointerUp(170, 250, 2);
  player->tick();
  // The last touch ends over empty ground, so its target is the stage, where the local and the
  // stage position are the same. Its local position follows the object under the lift, not the one
  // first pressed.
  EXPECT_EQ(seen,
            (Strings{"touchBegin front 1 stage 75,75 local 25,25", "touchBegin inner 2 stage 250,50 local 25,40",
                     "touchMove inner 2 stage 300,30 local 50,20", "touchEnd stage 2 stage 170,250 local 170,250"}));
}

struct TapCase {
  const char* name;
  int32_t id;  // 1 went down first (primary) on back, 2 after it on front
  double upX, upY;
  Strings events;
  Strings taps;  // the touchTap events' "id [primary]"
};

class TouchTapTest : public InputTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TouchTapTest, ComesAfterTouchEndWhenTheTouchBeganAndEndedOnTheSameObject) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  player->pointerDown(25, 25, 1);
  player->pointerDown(75, 75, 2);
  // Delivers both presses before the stage is watched, so the lists hold only what the lift
  // causes.
  player->tick();
  watchStage({TouchEvent::TOUCH_END, TouchEvent::TOUCH_TAP, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  Strings taps;
  stage().addEventListener(TouchEvent::TOUCH_TAP, [&](Event& e) {
    auto& t = dynamic_cast<TouchEvent&>(e);
    taps.push_back(std::to_string(t.touchPointID) + (t.isPrimaryTouchPoint ? " primary" : ""));
  });
  const TapCase& c = GetParam();
  player->pointerUp(c.upX, c.upY, c.id);
  player->tick();
  EXPECT_EQ(log, c.events);
  EXPECT_EQ(taps, c.taps);
}

// For the primary point touch and mouse events alternate: touchEnd, mouseUp, touchTap, click. In
// the last case finger 2 lifts over back, which finger 1 had pressed, and no tap comes: each point
// is matched with its own press.
INSTANTIATE_TEST_SUITE_P(
    Taps, TouchTapTest,
    ::testing::Values(
        TapCase{"Primary", 1, 30, 30, {"touchEnd back", "mouseUp back", "touchTap back", "click back"}, {"1 primary"}},
        TapCase{"PrimaryElsewhere", 1, 170, 250, {"touchEnd stage", "mouseUp stage"}, {}},
        TapCase{"Second", 2, 80, 80, {"touchEnd front", "touchTap front"}, {"2"}},
        TapCase{"SecondElsewhere", 2, 25, 25, {"touchEnd back"}, {}}),
    [](const ::testing::TestParamInfo<TapCase>& c) { return std::string(c.param.name); });

TEST_F(InputTest, APointMovingOffWhatItPressedGetsTouchOutThenTouchOver) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  // The press is delivered before watching starts, so the first events logged come from leaving
  // front.
  player->pointerDown(75, 75, 1);
  player->tick();
  watchStage({TouchEvent::TOUCH_OUT, TouchEvent::TOUCH_OVER, TouchEvent::TOUCH_MOVE});
  player->pointerMove(25, 25, 1);
  player->pointerMove(170, 250, 1);
  player->pointerMove(175, 250, 1);
  player->tick();
  // The over and out events come before the touchMove of the same step, and the last move, which
  // stays on the stage, gives a touchMove alone.
  EXPECT_EQ(log, (Strings{"touchOut front", "touchOver back", "touchMove back", "touchOut back", "touchOver stage",
                          "touchMove stage", "touchMove stage"}));
}

TEST_F(InputTest, WithoutTouchPointModeThereAreNoTouchEvents) {
  // The input mode is static and is not set here, so the test needs it not to be TOUCH_POINT when
  // it starts.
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
  // Worked out from the pointer at 240,50: (240 - 200) / 2 = 20 and 50 - 10 = 40 in group. In
  // front, which sits at 50,50, it is 190,0.
  EXPECT_EQ(group->mouseX(), 20);
  EXPECT_EQ(group->mouseY(), 40);
  EXPECT_EQ(front->mouseX(), 190);
  EXPECT_EQ(front->mouseY(), 0);

  // Presses and lifts move the pointer as well. After the lift at 110,30, group sees (110 - 200) /
  // 2 = -45, so positions outside an object may be negative.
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
  // The press is sent without an id and the drag names point 0, so 0 has to be the id that
  // pointerDown uses by default.
  inner->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { inner->startTouchDrag(0); });
  player->pointerDown(260, 50);
  player->tick();

  player->pointerMove(300, 70);
  player->tick();
  // The point moved by 40,20 on the stage, which is 20,20 in group's doubled space, so inner goes
  // from 10,20 to 30,40. Its origin does not jump to the point.
  EXPECT_EQ(inner->x(), 30);
  EXPECT_EQ(inner->y(), 40);

  inner->stopTouchDrag(0);
  player->pointerMove(340, 90);
  player->tick();
  EXPECT_EQ(inner->x(), 30);
  EXPECT_EQ(inner->y(), 40);
}

// Each of inner (stage 200..300 x 0..100) and u (300..330 x 200..230) follows the touch point that
// begins on it.
class TouchDragTest : public InputTest {
 protected:
  void SetUp() override {
    // Has to run first, as it creates the sprites that get their listeners here.
    InputTest::SetUp();
    flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
    for (Sprite* s : {inner.get(), u.get()}) {
      // The drag starts inside touchBegin, when the point already counts as down, which a drag
      // needs. The raw pointer avoids a sprite that holds itself through its own listener; the
      // fixture's members keep both sprites alive.
      s->addEventListener(TouchEvent::TOUCH_BEGIN,
                          [s](Event& e) { s->startTouchDrag(dynamic_cast<TouchEvent&>(e).touchPointID); });
    }
  }

  static std::string at(const DisplayObject& o) {
    return flash::numberToString(o.x()) + "," + flash::numberToString(o.y());
  }
};

TEST_F(TouchDragTest, TwoFingersEachDragTheirOwnSpriteAndALiftedFingerStopsOnlyItsOwn) {
  player->pointerDown(210, 10, 1);
  player->pointerDown(305, 205, 2);
  player->tick();
  player->pointerMove(230, 40, 1);
  player->pointerMove(315, 225, 2);
  player->tick();
  // Inner was taken at 10,10 from its corner, so the point at 230,40 puts it at 20,30 within
  // group. u was taken at 5,5 from its corner and goes to 310,220.
  EXPECT_EQ(at(*inner), "20,30");
  EXPECT_EQ(at(*u), "310,220");

  player->pointerUp(240, 50, 1);  // inner comes along to where the finger lifts
  player->pointerMove(325, 235, 2);
  player->tick();
  EXPECT_EQ(at(*inner), "30,40");
  EXPECT_EQ(at(*u), "320,230");

  // A new finger with the lifted one's id (the window reuses ids) drags nothing that it did not touch.
  player->pointerDown(20, 290, 1);
  player->pointerMove(40, 280, 1);
  player->pointerMove(335, 245, 2);
  player->tick();
  EXPECT_EQ(at(*inner), "30,40");
  EXPECT_EQ(at(*u), "330,240");

  player->pointerUp(335, 245, 2);
  // Point 1 is still down and moving, but the drag of u ended when its own finger lifted.
  player->pointerMove(100, 100, 1);
  player->tick();
  EXPECT_EQ(at(*u), "330,240");
}

TEST_F(TouchDragTest, StopTouchDragStopsOnlyThatPointsDragOfThatSprite) {
  player->pointerDown(210, 10, 1);
  player->pointerDown(305, 205, 2);
  player->tick();
  u->stopTouchDrag(1);      // u is not dragged by point 1
  inner->stopTouchDrag(2);  // nor inner by point 2
  player->pointerMove(220, 20, 1);
  player->pointerMove(310, 210, 2);
  player->tick();
  // Both sprites followed their fingers, so the two mismatched stops had no effect: a stop counts
  // only when sprite and point belong together.
  EXPECT_EQ(at(*inner), "10,10");
  EXPECT_EQ(at(*u), "305,205");

  inner->stopTouchDrag(1);
  player->pointerMove(230, 30, 1);
  player->pointerMove(320, 220, 2);
  player->tick();
  EXPECT_EQ(at(*inner), "10,10");
  EXPECT_EQ(at(*u), "315,215");
}

TEST_F(TouchDragTest, ASpriteHasOneDragAStartByAnotherPointOrTheMouseReplacesIt) {
  player->pointerDown(210, 10, 1);
  // The touchBegin listener of inner runs a second time and starts a drag with point 2, now held
  // at 50,50 from its corner. Point 1 stays down but no longer moves the sprite.
  player->pointerDown(250, 50, 2);  // inner again: point 2 takes it over
  player->tick();
  player->pointerMove(200, 0, 1);
  player->tick();
  EXPECT_EQ(at(*inner), "0,0");
  player->pointerMove(260, 70, 2);
  player->tick();
  // Follows from the new offset: 260 - 200 - 50 = 10 and 70 - 50 = 20.
  EXPECT_EQ(at(*inner), "10,20");
  inner->stopTouchDrag(1);  // point 1 has no drag of it any more: nothing changes
  player->pointerMove(270, 80, 2);
  player->tick();
  EXPECT_EQ(at(*inner), "20,30");

  // startDrag takes it from the touch point: it follows the primary point (1) now.
  inner->startDrag();
  player->pointerMove(200, 0, 2);
  player->pointerMove(220, 10, 1);
  player->tick();
  // Point 1 was at 200,0 when startDrag was called, with inner's corner at stage 220,30. Its move
  // by 20,10 takes inner from 20,30 to 40,40, and the move of point 2 counts for nothing.
  EXPECT_EQ(at(*inner), "40,40");
}

TEST_F(TouchDragTest, APointThatIsNotDownStartsNoDrag) {
  inner->startTouchDrag(5);
  // Lands on empty ground, so the listener on inner cannot start the drag by itself. The earlier
  // call must not be remembered and take effect once the point goes down.
  player->pointerDown(20, 290, 5);
  player->pointerMove(60, 280, 5);
  player->tick();
  EXPECT_EQ(at(*inner), "0,0");
}

TEST_F(InputTest, StartDragFollowsThePrimaryPointWhateverItsIdWithinTheBoundsUntilStopped) {
  flash::ui::Multitouch::inputMode = flash::ui::MultitouchInputMode::TOUCH_POINT;
  const flash::geom::Rectangle bounds(0, 0, 50, 40);
  // The first argument makes the sprite's origin jump to the point instead of keeping the offset.
  // The bounds limit that origin in the parent's space, here x 0..50 and y 0..40.
  inner->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { inner->startDrag(true, &bounds); });
  player->pointerDown(210, 10, 3);  // the first finger: primary
  player->pointerDown(300, 200, 4);
  player->tick();
  struct Step {
    int32_t id;
    double x, y;
    const char* at;
  };
  // With group at x 200, the point at 230,25 gives 30,25. The one at 400,290 would give 200,290
  // and is held to 50,40; -10,5 would give -210,5 and is held to 0,5. Finger 4 is not primary and
  // changes nothing.
  for (const Step& step :
       {Step{3, 230, 25, "30,25"}, Step{4, 100, 100, "30,25"}, Step{3, 400, 290, "50,40"}, Step{3, -10, 5, "0,5"}}) {
    player->pointerMove(step.x, step.y, step.id);
    player->tick();
    EXPECT_EQ(flash::numberToString(inner->x()) + "," + flash::numberToString(inner->y()), step.at)
        << step.id << " at " << step.x << "," << step.y;
  }
  inner->stopDrag();
  player->pointerMove(220, 20, 3);
  player->tick();
  // Without the stop, the point at 220,20 would have put inner at 20,20.
  EXPECT_EQ(inner->x(), 0);
  EXPECT_EQ(inner->y(), 5);
}

TEST_F(InputTest, ResizeDispatchesResizeOnTheStageWithTheNewSizeInTheNextTick) {
  std::vector<std::string> seen;
  stage().addEventListener(Event::RESIZE, [&](Event& e) {
    // Reads the size from the stage while the event is delivered, so the new size has to be in
    // place before the listeners run.
    seen.push_back(moviefixture::nameOf(e.target()) + " " + std::to_string(stage().stageWidth()) + "x" +
                   std::to_string(stage().stageHeight()));
  });
  player->resize(800, 600);
  EXPECT_TRUE(seen.empty());
  // Until the tick the stage keeps its old size, so code running between ticks does not see it
  // change.
  EXPECT_EQ(stage().stageWidth(), 400);
  player->tick();
  EXPECT_EQ(seen, (Strings{"stage 800x600"}));
}

TEST_F(InputTest, ActivateAndDeactivateReachTheApplicationsListeners) {
  auto app = flash::desktop::NativeApplication::nativeApplication();
  record(*app, Event::ACTIVATE, "app");
  record(*app, Event::DEACTIVATE, "app");
  // Both calls come before one tick and end in the state they began with, yet each is delivered,
  // in the order called.
  player->deactivate();
  player->activate();
  EXPECT_TRUE(log.empty());
  player->tick();
  EXPECT_EQ(log, (Strings{"app deactivate", "app activate"}));
}

TEST_F(InputTest, InputIsDeliveredAtTheStartOfTheNextTickBeforeTimers) {
  watchStage({MouseEvent::MOUSE_DOWN});
  // Set before the press is queued and due at once, so the order in the log comes from the phases
  // of the tick and not from the order of these calls.
  player->runtime().setTimeout([this] { log.push_back("timer"); }, 0);
  record(*front, Event::ENTER_FRAME, "front");
  player->pointerDown(75, 75);
  EXPECT_TRUE(log.empty());
  player->tick();
  EXPECT_EQ(log, (Strings{"mouseDown front", "timer", "front enterFrame"}));
}

}  // namespace
