// The grown-ups screen: the page follows the finger between its two limits and the knob follows
// the page (also for a page that cannot scroll at all), leaving in the middle of a drag lets the
// screen go, the exit acts on the press, the five links read their address at the click and go
// through the guarded opener. Also the spare parents' web screen.

#include "com/brimwick/vantor/view/grownup/Grownup.h"

#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/view/grownup/ForParentsWeb.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/events/InputEvents.h"
#include "flash/net/NavigateToURL.h"
#include "game/grownup/ScreenFixture.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::StageProxy;
using com::brimwick::vantor::view::grownup::ForParentsWeb;
using com::brimwick::vantor::view::grownup::Grownup;
using flash::display::DisplayObject;
using flash::display::MovieClip;
using flash::events::MouseEvent;
using flash::geom::Point;

class GrownupTest : public grownup_test::ScreenTest {
 protected:
  DisplayObject& knob() { return *screen->controlers->getChildByName("slider"); }
  DisplayObject& track() { return *screen->controlers->getChildByName("sliderBg"); }
  // Where the knob stands for the page at y, by the track's proportion.
  double knobFor(double y) {
    const double lower = Constants::STAGE_HEIGHT - screen->content->height() - 100;
    return (screen->startY - y) / (screen->startY - lower) * (track().height() - knob().height());
  }
  // A point on the page's empty margin, clear of every button.
  static Point onPage(double y) { return {100, y}; }

  std::shared_ptr<Grownup> screen;
};

TEST_F(GrownupTest, InitPlacesThePageAtItsTopTheKnobAtZeroAndTheExitInTheCorner) {
  screen = show<Grownup>();
  EXPECT_EQ(screen->startY, -20 + 50);
  EXPECT_EQ(screen->content->y(), screen->startY);
  EXPECT_EQ(knob().y(), 0);
  EXPECT_EQ(screen->exitButt->x(), 1064 - 60);
  EXPECT_EQ(screen->exitButt->y(), -20 + 60);
  EXPECT_EQ(screen->exitButt->currentFrame(), 2);
  EXPECT_FALSE(screen->exitButt->isPlaying());
}

// Press at y 300, move to 300 + dy: the grabbed point stays under the finger within the limits.
TEST_F(GrownupTest, DragMovesThePageWithTheFingerBetweenItsLimits) {
  struct Case {
    const char* what;
    double dy;
  };
  for (const Case c : {Case{"up a little", -150}, Case{"down past the top", 200}, Case{"up past the bottom", -3000},
                       Case{"up exactly to the bottom", 0}}) {
    SCOPED_TRACE(c.what);
    screen = show<Grownup>();
    const double startY = screen->startY;
    const double lower = Constants::STAGE_HEIGHT - screen->content->height() - 100;
    ASSERT_LT(lower, startY) << "the page must be taller than the window";
    const double dy = c.dy == 0 ? lower - startY : c.dy;
    const double expected = std::clamp(startY + dy, lower, startY);

    press(onPage(300));
    moveTo(onPage(300 + dy));
    EXPECT_DOUBLE_EQ(screen->content->y(), expected);
    EXPECT_DOUBLE_EQ(knob().y(), knobFor(expected));
    release(onPage(300 + dy));
    moveTo(onPage(700));
    EXPECT_DOUBLE_EQ(screen->content->y(), expected) << "the page moved after the finger was lifted";
    screen->destroy();
    document->removeChild(screen);
  }
}

TEST_F(GrownupTest, KnobReachesTheEndsOfItsTrackAtTheLimits) {
  screen = show<Grownup>();
  drag(onPage(300), onPage(-3000));
  EXPECT_DOUBLE_EQ(knob().y(), track().height() - knob().height());
  drag(onPage(100), onPage(5000));
  EXPECT_EQ(knob().y(), 0);
}

// The lower limit is 682 - height - 100; a page of 350 with its top at 232 cannot scroll at all.
TEST_F(GrownupTest, PageExactlyAsTallAsTheWindowKeepsTheKnobOnTop) {
  StageProxy::window->y = 182;
  auto page = flash::create<Grownup>();
  page->content->setScaleY(0.25);
  ASSERT_EQ(page->content->height(), 350);
  document->addChild(page);
  page->init();
  screen = page;
  EXPECT_EQ(knob().y(), 0);
  for (const double dy : {-200.0, 0.0, 200.0}) {
    drag(onPage(400), onPage(400 + dy));
    EXPECT_EQ(screen->content->y(), 232);
    EXPECT_EQ(knob().y(), 0) << "drag by " << dy;
  }
}

TEST_F(GrownupTest, ShortPageSnapsToTheLowerLimitForTargetsBelowItAndToTheTopOtherwise) {
  auto page = flash::create<Grownup>();
  page->content->setScaleY(0.25);  // 350 tall: lower limit 232, below the top limit 30
  document->addChild(page);
  page->init();
  screen = page;
  press(onPage(300));
  moveTo(onPage(300 + 100));  // target 130: above the lower limit, below the top
  EXPECT_EQ(screen->content->y(), 232);
  moveTo(onPage(300 + 500));  // target 530: below both
  EXPECT_EQ(screen->content->y(), 232);
  release(onPage(800));
}

// The drag's stage listeners are strong: left in place they would keep the screen alive and keep
// scrolling a page nobody sees.
TEST_F(GrownupTest, DestroyInTheMiddleOfADragEndsItAndLetsTheScreenGo) {
  screen = show<Grownup>();
  press(onPage(300));
  moveTo(onPage(250));
  const double y = screen->content->y();
  screen->destroy();
  moveTo(onPage(100));
  EXPECT_EQ(screen->content->y(), y);
  EXPECT_FALSE(player.stage().hasEventListener(MouseEvent::MOUSE_MOVE));
  EXPECT_FALSE(player.stage().hasEventListener(MouseEvent::MOUSE_UP));
  EXPECT_FALSE(player.stage().hasEventListener(MouseEvent::MOUSE_DOWN));

  document->removeChild(screen);
  const std::weak_ptr<Grownup> gone = screen;
  screen.reset();
  release(onPage(100));
  EXPECT_TRUE(gone.expired()) << "something still holds the destroyed screen";
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(GrownupTest, ExitIsDispatchedOnThePressNotTheClick) {
  screen = show<Grownup>();
  const auto exits = countExits(*screen);
  const Point exit = centreOf(*screen->exitButt.get());
  press(exit);
  EXPECT_EQ(*exits, 1);
  release(exit);
  EXPECT_EQ(*exits, 1);
}

TEST_F(GrownupTest, AfterAResizeOnlyTheExitButtonMoves) {
  screen = show<Grownup>();
  drag(onPage(300), onPage(200));
  const double y = screen->content->y();
  *StageProxy::window = flash::geom::Rectangle(-100, -60, 1120, 740);
  screen->stageUpdate();
  EXPECT_EQ(screen->exitButt->x(), 1120 - 60);
  EXPECT_EQ(screen->exitButt->y(), -60 + 60);
  EXPECT_EQ(screen->startY, -20 + 50);
  EXPECT_EQ(screen->content->y(), y);
}

// Each button opens the address Constants holds at the moment of the click; the page is scrolled
// up first so that both of its buttons are on the stage.
class GrownupLinkTest : public GrownupTest {
 protected:
  struct Link {
    const char* button;
    std::string* address;
  };
  std::vector<Link> links() {
    return {{"FcButt", &Constants::BRIM_FACEBOOK},
            {"NpButt", &Constants::BRIM_NEWSLETTER},
            {"RtButt", &Constants::RATE},
            {"videoBut", &Constants::VIDEO_URL},
            {"brimBut", &Constants::BRIM_WEB}};
  }
  Point buttonAt(const std::string& name) {
    const flash::Ref<DisplayObject> onScreen = screen->getChildByName(name);
    return centreOf(onScreen ? *onScreen : *screen->content->getChildByName(name));
  }
  void SetUp() override {
    screen = show<Grownup>();
    drag(onPage(700), onPage(100));
  }
};

TEST_F(GrownupLinkTest, EachButtonOpensTheAddressHeldAtTheClick) {
  for (const Link& link : links()) *link.address = "https://old.example.com/";
  for (const Link& link : links()) {
    *link.address = std::string("https://www.example.com/") + link.button;
    click(buttonAt(link.button));
  }
  std::vector<std::string> expected;
  for (const Link& link : links()) expected.push_back(std::string("https://www.example.com/") + link.button);
  EXPECT_EQ(flash::net::openedLinks(), expected);
  EXPECT_EQ(count("Error occurred!"), 0);
}

TEST_F(GrownupLinkTest, AnEmptyOrRefusedAddressOnlyTracesTheError) {
  const std::vector<std::string> refused{"", "javascript:alert(1)", "file:///etc/passwd", "-x", "http://a b"};
  for (const Link& link : links()) {
    for (const std::string& address : refused) {
      SCOPED_TRACE(std::string(link.button) + " with \"" + address + "\"");
      traces.clear();
      *link.address = address;
      click(buttonAt(link.button));
      EXPECT_EQ(traces, std::vector<std::string>{"Error occurred!"});
    }
  }
  EXPECT_TRUE(flash::net::openedLinks().empty());
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(GrownupLinkTest, PressOnALinkThatEndsElsewhereScrollsAndOpensNothing) {
  Constants::VIDEO_URL = "https://www.example.com/video";
  const double y = screen->content->y();
  const Point video = buttonAt("videoBut");
  press(video);
  moveTo({video.x - 250, video.y + 80});  // the page follows; the finger leaves the button sideways
  release({video.x - 250, video.y + 80});
  EXPECT_EQ(screen->content->y(), y + 80);
  EXPECT_TRUE(flash::net::openedLinks().empty());
}

class ForParentsWebTest : public grownup_test::ScreenTest {};

TEST_F(ForParentsWebTest, InitTurnsTheStageUprightAndShowsTheExitAtItsSecondFrame) {
  player.stage().setOrientation("rotatedLeft");
  const auto screen = show<ForParentsWeb>();
  EXPECT_EQ(player.stage().orientation(), flash::display::StageOrientation::DEFAULT);
  EXPECT_EQ(screen->exitButt->currentFrame(), 2);
  EXPECT_FALSE(screen->exitButt->isPlaying());
}

TEST_F(ForParentsWebTest, ExitNeedsAFullClickAndResizesLeaveTheScreenAlone) {
  const auto screen = show<ForParentsWeb>();
  const auto exits = countExits(*screen);
  const Point exit = centreOf(*screen->exitButt.get());
  const double x = screen->exitButt->x();

  press(exit);
  moveTo({exit.x - 300, exit.y + 300});
  release({exit.x - 300, exit.y + 300});
  EXPECT_EQ(*exits, 0) << "slid off before lifting";
  press(exit);
  EXPECT_EQ(*exits, 0) << "left on the press";
  release(exit);
  EXPECT_EQ(*exits, 1);

  *StageProxy::window = flash::geom::Rectangle(-100, -60, 1120, 740);
  screen->stageUpdate();
  EXPECT_EQ(screen->exitButt->x(), x);
}

}  // namespace
