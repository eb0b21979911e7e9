// The start screen and its parental gate on their own, on the shipped movie: the art each needs,
// the trace lines and the back-end event of init, the corner layout on large and small devices, the
// Play button's press feedback and click, the other buttons' events, the read-out, and the gate's
// two targets with the link they open.

#include "com/brimwick/vantor/view/home/Home.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/Navigator.h"
#include "com/brimwick/vantor/view/home/Classes.h"
#include "com/brimwick/vantor/view/home/KidLock.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "flash/geom/Rectangle.h"
#include "flash/net/NavigateToURL.h"
#include "flash/text/TextField.h"
#include "game/GameFixture.h"
#include "player/Player.h"
#include "services/Flox.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::StageProxy;
using com::brimwick::vantor::view::Navigator;
using com::brimwick::vantor::view::home::Home;
using com::brimwick::vantor::view::home::KidLock;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::display::SimpleButton;
using flash::display::Sprite;
using flash::events::Event;
using flash::text::TextField;
using vantor_test::mainMovie;

// --- the art -------------------------------------------------------------------------------------

class HomeArtTest : public ::testing::Test {
 protected:
  // The registry entry has to be in place before the start, because the player is started with
  // that class name. The document is a bare Sprite, so nothing else is on the stage. The player
  // itself already exists here, since members are built before the constructor body runs.
  HomeArtTest() {
    com::brimwick::vantor::view::home::registerClasses();
    flash::display::ClassRegistry::instance().add("vantor_test.HomeDocument",
                                                  [] { return std::make_shared<Sprite>(); });
    player.start("vantor_test.HomeDocument");
  }
  player::Player player{mainMovie(), {1212, 767}};
};

TEST_F(HomeArtTest, TheNavigatorHasTheChildrenItNeeds) {
  auto navigator = flash::create<Navigator>();
  // The object has been neither initialised nor put on the stage, so these members must be filled
  // by creation alone.
  EXPECT_TRUE(navigator->exitButt);
  EXPECT_TRUE(navigator->wid);
  EXPECT_TRUE(navigator->guides);
}

TEST_F(HomeArtTest, TheStartScreenHasEveryChildOfItsClass) {
  auto home = flash::create<Home>();
  EXPECT_TRUE(home->playBut);
  EXPECT_TRUE(home->kidLock);
  EXPECT_TRUE(home->brim);
  EXPECT_TRUE(home->btnFb);
  EXPECT_TRUE(home->growBut);
  EXPECT_TRUE(home->versionText);
  // The Play button's clip runs while the screen is shown: it needs frames to run through.
  auto mc = flash::as<MovieClip>(home->playBut->getChildByName("mc"));
  // Stops the test here if the named child is absent or is no MovieClip, since the next line
  // dereferences it.
  ASSERT_TRUE(mc);
  EXPECT_GT(mc->totalFrames(), 1);
  // The corner layout places the corner buttons by their top-left corners.
  for (const DisplayObject* corner : {static_cast<const DisplayObject*>(home->growBut.get().get()),
                                      static_cast<const DisplayObject*>(home->brim.get().get()),
                                      static_cast<const DisplayObject*>(home->btnFb.get().get())}) {
    // Measured in the button's own coordinates, so x and y give how far the drawing lies from the
    // button's origin. Art that began well to the left of or above it would stick out past the
    // margin the layout leaves. Up to 2 units of overhang is accepted.
    const auto bounds = corner->getBounds(corner);
    EXPECT_GE(bounds.x, -2) << corner->name();
    EXPECT_GE(bounds.y, -2) << corner->name();
    EXPECT_GT(bounds.width, 0) << corner->name();
  }
}

TEST_F(HomeArtTest, TheGateHasTwoSeparateTargetsAndStartsClosed) {
  auto gate = flash::create<KidLock>();
  // Both targets are dereferenced below, so a missing one ends the test instead of crashing it.
  ASSERT_TRUE(gate->tru);
  ASSERT_TRUE(gate->bad);
  EXPECT_FALSE(gate->visible());
  // Both rectangles are taken in the gate's coordinates, which is what makes them comparable. If
  // they overlapped, one press could fall on the right and the wrong target at once.
  const auto tru = gate->tru->getBounds(gate.get());
  const auto bad = gate->bad->getBounds(gate.get());
  EXPECT_FALSE(tru.intersects(bad));
}

// --- the start screen ------------------------------------------------------------------------------

// A start screen made and wired as the navigator does it, on a stage the size of the design space,
// with the back-end started so that its events are written.
class HomeTest : public ::testing::Test {
 protected:
  HomeTest() {
    com::brimwick::vantor::view::home::registerClasses();
    flash::display::ClassRegistry::instance().add("vantor_test.HomeDocument",
                                                  [] { return std::make_shared<Sprite>(); });
    // Set before the screen is created, so lines traced during its construction are collected too
    // and would show up in the exact comparison of the init test.
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    document = std::static_pointer_cast<Sprite>(player.start("vantor_test.HomeDocument"));
    // Counts errors that no handler caught. Tests that expect handlers to cope compare the count
    // with zero at their end.
    player.runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](Event&) { ++uncaught; });
    // A 4:3 stage: the visible part of the design space runs from x 94 to 1118.
    StageProxy::window = flash::create<flash::geom::Rectangle>(94, -0.5, 1118, 767.5);
    // The larger side, 7.75, is above the limit of 4 used in the device cases, so the corner
    // buttons keep scale 1 unless a test sets other sizes before show().
    StageProxy::realWidth = 7.75;
    StageProxy::realHeight = 5.8125;
    StageProxy::screen_width = 1024;
    StageProxy::screenScale = 1.5;
    StageProxy::scale = 1.5;
    services::Flox::init("id", "key", "1");
    home = flash::create<Home>();
    // Records the type of each screen request in order, so a test can compare the whole list and
    // notice a missing, extra or repeated event. The check inside the handler also requires that
    // the event does not bubble.
    for (const char* type : {Home::SHOW_TREE, Home::SHOW_GROWNUP, Home::SHOW_VOVOZAVO}) {
      home->addEventListener(type, [this](Event& event) {
        EXPECT_FALSE(event.bubbles());
        events.push_back(event.type());
      });
    }
  }
  // The sink captures this fixture, so it must be removed before the members it writes to are
  // destroyed.
  ~HomeTest() override { flash::setTraceSink(nullptr); }

  // Tests that need other Constants or StageProxy values from the start must set them before
  // calling this. A later change of the window takes effect in the layout through another
  // stageUpdate().
  void show() {
    home->init();
    document->addChild(home);
    home->stageUpdate();
  }

  // The centre of an object's bounds on the stage.
  flash::geom::Point centreOf(const DisplayObject& object) {
    // Bounds are taken relative to the stage because the pointer calls take stage positions. This
    // also works for nested objects such as the gate's targets.
    const auto bounds = object.getBounds(&player.stage());
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
  // Presses the object and lifts the finger a tick later, where it pressed.
  void press(const DisplayObject& object) {
    // The point is worked out once, before the press, because the press may scale or hide the
    // object. The release then lands exactly where the press did.
    const auto at = centreOf(object);
    player.pointerDown(at.x, at.y);
    player.tick();
    afterPress();
    player.pointerUp(at.x, at.y);
    player.tick();
  }
  // Runs between press and release, so a derived fixture can record what the press alone has
  // caused.
  virtual void afterPress() {}
  // Press and release come in the same tick, and afterPress() is not called. Use press() where the
  // state between the two matters.
  void click(const DisplayObject& object) {
    const auto at = centreOf(object);
    player.pointerDown(at.x, at.y);
    player.pointerUp(at.x, at.y);
    player.tick();
  }

  // Reads the whole log again on each call, one JSON object per line. If the file can't be opened
  // the result is empty, so callers must check that before using back(). A malformed line makes
  // the parser throw.
  std::vector<nlohmann::json> backend() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data.path() / "backend.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // Must stay declared before the player, whose initialiser uses its path. Members are destroyed
  // in reverse order, so the directory also outlives the player.
  vantor_test::TempDir data;
  player::Player player{mainMovie(), {1212, 767, 1, false, {}, data.path()}};
  std::shared_ptr<Sprite> document;
  std::shared_ptr<Home> home;
  std::vector<std::string> traces;
  std::vector<std::string> events;
  int uncaught = 0;
};

TEST_F(HomeTest, InitTracesAndLogsTheBackEndEvent) {
  // Set before show(), because init writes this value to the trace.
  Constants::MORE = false;
  show();
  // Compares the complete list, so creating the screen, adding it to the stage and laying it out
  // must trace nothing more.
  EXPECT_EQ(traces, (std::vector<std::string>{"Home init", "INIT HOme 1.5", "Constants.MORE false"}));
  const auto lines = backend();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["operation"], "logEvent");
  EXPECT_EQ(lines.back()["name"], "HOME init");
  EXPECT_TRUE(lines.back()["properties"].empty());
}

TEST_F(HomeTest, CornerButtonsSitInTheCornersOfTheVisibleArea) {
  show();
  // The window's width and height are used as the right and bottom edges, not as extents. With the
  // fixture's window the right-hand buttons end at 1118 - 25 = 1093, the lower one ends at 767.5 -
  // 25 = 742.5, and the left one starts at 94 + 25 = 119.
  const auto& w = *StageProxy::window;
  EXPECT_DOUBLE_EQ(home->growBut->y(), w.y + 25);
  EXPECT_DOUBLE_EQ(home->growBut->x() + home->growBut->width(), w.width - 25);
  EXPECT_DOUBLE_EQ(home->brim->x() + home->brim->width(), w.width - 25);
  EXPECT_DOUBLE_EQ(home->brim->y() + home->brim->height(), w.height - 25);
  EXPECT_DOUBLE_EQ(home->btnFb->x(), w.x + 25);
  EXPECT_DOUBLE_EQ(home->btnFb->y(), w.y + 25);

  // A wider window moves them with its edges; the Play button stays where the art has it.
  const double playX = home->playBut->x();
  StageProxy::window = flash::create<flash::geom::Rectangle>(-50, 20, 1262, 747);
  home->stageUpdate();
  // The same sums for the new window: -50 + 25 = -25, 20 + 25 = 45, 1262 - 25 = 1237 and 747 - 25
  // = 722.
  EXPECT_DOUBLE_EQ(home->btnFb->x(), -25);
  EXPECT_DOUBLE_EQ(home->growBut->y(), 45);
  EXPECT_DOUBLE_EQ(home->growBut->x() + home->growBut->width(), 1237);
  EXPECT_DOUBLE_EQ(home->brim->y() + home->brim->height(), 722);
  EXPECT_EQ(home->playBut->x(), playX);
}

// One device size, with the scale its corner buttons are expected to get.
struct DeviceCase {
  double realWidth, realHeight;
  double cornerScale;
};

class HomeDeviceTest : public HomeTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(HomeDeviceTest, SmallDevicesGetLargerCornerButtonsPlacedByTheirEnlargedSize) {
  const auto [realWidth, realHeight, cornerScale] = GetParam();
  StageProxy::realWidth = realWidth;
  StageProxy::realHeight = realHeight;
  show();
  // Multiplying would show here as 1.4 * 1.4 = 1.96 on a small device.
  home->stageUpdate();  // once more: the scale is set, not multiplied
  for (const DisplayObject* corner : {static_cast<const DisplayObject*>(home->growBut.get().get()),
                                      static_cast<const DisplayObject*>(home->brim.get().get()),
                                      static_cast<const DisplayObject*>(home->btnFb.get().get())}) {
    EXPECT_DOUBLE_EQ(corner->scaleX(), cornerScale) << corner->name();
    EXPECT_DOUBLE_EQ(corner->scaleY(), cornerScale) << corner->name();
  }
  EXPECT_EQ(home->playBut->scaleX(), 1);
  // The height and width include the scale, so these sums hold only if the layout scales a button
  // before placing it by its right or bottom edge.
  EXPECT_DOUBLE_EQ(home->brim->y() + home->brim->height(), StageProxy::window->height - 25);
  EXPECT_DOUBLE_EQ(home->growBut->x() + home->growBut->width(), StageProxy::window->width - 25);
}

// The limit lies at a larger side of 4: exactly 4 keeps scale 1, while 3.99 gives 1.4. Both
// orientations are listed, so a rule that looked at the width alone would fail, as would one that
// used the smaller side.
INSTANTIATE_TEST_SUITE_P(LargerSide, HomeDeviceTest,
                         ::testing::Values(DeviceCase{4, 3, 1}, DeviceCase{3, 4, 1}, DeviceCase{3.99, 2, 1.4},
                                           DeviceCase{2, 3.99, 1.4}, DeviceCase{7.75, 5.8125, 1}));

TEST_F(HomeTest, ThePlayButtonSwellsOnPressAndShrinksWhenTheFingerSlidesOff) {
  show();
  const auto at = centreOf(*home->playBut.get());
  player.pointerDown(at.x, at.y);
  // Eight ticks are enough for the scale to settle at its end value, which is then compared as a
  // number and not as a trend.
  player.run(8);
  EXPECT_DOUBLE_EQ(home->playBut->scaleX(), 1.3);
  EXPECT_DOUBLE_EQ(home->playBut->scaleY(), 1.3);
  player.pointerMove(20, 700);
  player.pointerUp(20, 700);
  player.run(8);
  EXPECT_DOUBLE_EQ(home->playBut->scaleX(), 1);
  EXPECT_DOUBLE_EQ(home->playBut->scaleY(), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(HomeTest, ThePlayButtonOpensTheTreeWhenReleasedOverIt) {
  show();
  const auto at = centreOf(*home->playBut.get());
  player.pointerDown(at.x, at.y);
  // The finger lifts after 3 ticks, sooner than the 8 allowed for the full swell, and the button
  // must still return to exactly 1.
  player.run(3);
  player.pointerUp(at.x, at.y);
  player.run(8);
  EXPECT_EQ(events, std::vector<std::string>{"showTree"});
  EXPECT_DOUBLE_EQ(home->playBut->scaleX(), 1);
}

// Tried in both directions, so neither the button pressed first nor the one under the release may
// send its event.
TEST_F(HomeTest, AClickNeedsPressAndReleaseOnTheSameButton) {
  show();
  const auto play = centreOf(*home->playBut.get());
  const auto grown = centreOf(*home->growBut.get());
  player.pointerDown(play.x, play.y);
  player.pointerMove(grown.x, grown.y);
  player.pointerUp(grown.x, grown.y);
  player.run(2);
  player.pointerDown(grown.x, grown.y);
  player.pointerMove(play.x, play.y);
  player.pointerUp(play.x, play.y);
  player.run(2);
  EXPECT_TRUE(events.empty());
}

TEST_F(HomeTest, EachButtonAsksForItsScreen) {
  show();
  const std::vector<std::pair<const DisplayObject*, std::string>> cases = {
      {home->playBut.get().get(), "showTree"},
      {home->growBut.get().get(), "showGrownup"},
      {home->brim.get().get(), "showVovozavo"},
  };
  for (const auto& [button, type] : cases) {
    // Cleared for each button, so the comparison demands exactly one event per click.
    events.clear();
    click(*button);
    EXPECT_EQ(events, std::vector<std::string>{type}) << button->name();
  }
  EXPECT_EQ(uncaught, 0);
}

TEST_F(HomeTest, TheReadOutShowsTheDeviceOnceAndALineForEachPlay) {
  show();
  EXPECT_EQ(home->versionText->text(), "Native-: 7.75:5.8125");
  for (int i = 0; i < 3; ++i) click(*home->playBut.get());
  // Each click on Play appends one line with the screen width, 1024, and the scale, 1.5. The
  // device line at the top is not repeated.
  EXPECT_EQ(home->versionText->text(), "Native-: 7.75:5.8125\n 1024   1.5\n 1024   1.5\n 1024   1.5");

  // On the stage a second time, the read-out is left as it is.
  document->removeChild(home);
  // Changed while the screen is off the stage, so that a read-out written afresh would start with
  // 3 instead of 7.75 and fail the comparison.
  StageProxy::realWidth = 3;
  document->addChild(home);
  EXPECT_EQ(home->versionText->text(), "Native-: 7.75:5.8125\n 1024   1.5\n 1024   1.5\n 1024   1.5");
}

// --- the parental gate ---------------------------------------------------------------------------

class KidLockTest : public HomeTest {
 protected:
  // The base constructor has already made the screen, so it can be shown here and each test starts
  // with it on the stage. The opener stands in for really opening a page: it records the address
  // and whether the gate was still visible at that moment.
  KidLockTest() {
    show();
    flash::net::setOpener([this](const std::string& url) {
      opened.push_back(url);
      gateOpenWhenOpening = gate()->visible();
    });
  }
  KidLock* gate() { return home->kidLock.get().get(); }
  // The targets act on the press, before the finger is lifted.
  void afterPress() override {
    closedOnPress = !gate()->visible();
    openedOnPress = opened.size();
  }
  // A failed assertion here only leaves this helper. The calling test is marked as failed but
  // carries on.
  void openGate() {
    click(*home->btnFb.get());
    ASSERT_TRUE(gate()->visible());
  }

  std::vector<std::string> opened;
  // The starting values are the opposite of what the tests expect, so a check can't pass when the
  // opener or afterPress() never ran.
  bool gateOpenWhenOpening = true;
  bool closedOnPress = false;
  size_t openedOnPress = 0;
};

TEST_F(KidLockTest, TheSocialButtonOpensTheGateAboveEverythingElse) {
  EXPECT_FALSE(gate()->visible());
  // The gate starts below at least one other child, so the last index found after opening proves
  // that opening raised it.
  EXPECT_LT(home->getChildIndex(home->kidLock.get()), home->numChildren() - 1);
  openGate();
  EXPECT_EQ(home->getChildIndex(home->kidLock.get()), home->numChildren() - 1);
  EXPECT_TRUE(opened.empty());
}

TEST_F(KidLockTest, ThePressOutsideBothTargetsDoesNothingAndReachesNoButtonBeneath) {
  openGate();
  for (const DisplayObject* beneath : {static_cast<const DisplayObject*>(home->playBut.get().get()),
                                       static_cast<const DisplayObject*>(home->growBut.get().get())})
    click(*beneath);
  // A point away from those two buttons, to show that the gate also stays open when a press lands
  // elsewhere.
  player.pointerDown(20, 20);
  player.pointerUp(20, 20);
  player.tick();
  EXPECT_TRUE(gate()->visible());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(KidLockTest, TheWrongTargetClosesTheGateOnPressAndOpensNothing) {
  openGate();
  press(*gate()->bad.get());
  EXPECT_TRUE(closedOnPress);
  EXPECT_FALSE(gate()->visible());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(flash::net::openedLinks().empty());
}

TEST_F(KidLockTest, TheRightTargetClosesTheGateFirstThenOpensThePageOnPress) {
  openGate();
  press(*gate()->tru.get());
  EXPECT_TRUE(closedOnPress);
  // Counted before the finger lifts. The list compared below, taken after the release, still holds
  // one address, so the release opens nothing more.
  EXPECT_EQ(openedOnPress, 1u);
  EXPECT_FALSE(gate()->visible());
  EXPECT_EQ(opened, std::vector<std::string>{Constants::BRIM_FACEBOOK});
  EXPECT_FALSE(gateOpenWhenOpening);
}

TEST_F(KidLockTest, TheAddressIsReadAtThePress) {
  openGate();
  // Changed after the gate has opened, so an address remembered at init or at opening would give
  // the old link.
  Constants::BRIM_FACEBOOK = "https://social.example.org/brim-changed";
  press(*gate()->tru.get());
  EXPECT_EQ(opened, std::vector<std::string>{"https://social.example.org/brim-changed"});
}

TEST_F(KidLockTest, AClosedGateOpensAgainReadyToBePressed) {
  openGate();
  press(*gate()->bad.get());
  openGate();
  // If the second opening added the press handler again, this press would open two links instead
  // of the one expected.
  press(*gate()->tru.get());
  EXPECT_FALSE(gate()->visible());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(KidLockTest, AnAddressThatCannotBeOpenedIsCaughtAndTraced) {
  for (const char* address : {"", "javascript:alert(1)", "file:///etc/passwd"}) {
    Constants::BRIM_FACEBOOK = address;
    openGate();
    // Cleared after the gate has opened, so only lines traced by the press are compared.
    traces.clear();
    press(*gate()->tru.get());
    // The gate closes before the link is tried, so a failure still leaves it closed and the next
    // round can open it again.
    EXPECT_FALSE(gate()->visible()) << address;
    EXPECT_EQ(traces, std::vector<std::string>{"Error occurred!"}) << address;
  }
  // The refused addresses never reach the opener, and the zero count below shows that the error is
  // handled before it becomes an uncaught one.
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(uncaught, 0);
}

}  // namespace
