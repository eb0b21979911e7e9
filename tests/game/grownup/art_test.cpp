// The parents' screens' art against what their code reaches: every named child, of the class the
// code uses it as, the exit buttons' second frame, a page that scrolls on any screen the game fits
// to, a knob track longer than the knob, and the promotion panel's two store buttons.

#include <memory>
#include <string>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/view/grownup/ForParentsWeb.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/grownup/More.h"
#include "flash/display/DisplayObject.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "game/grownup/ScreenFixture.h"
#include "main_mobile_fla/Clips.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::view::grownup::ForParentsWeb;
using com::brimwick::vantor::view::grownup::Grownup;
using com::brimwick::vantor::view::grownup::More;
using flash::display::DisplayObjectContainer;
using flash::display::InteractiveObject;
using flash::display::MovieClip;
using flash::display::SimpleButton;

class ArtTest : public grownup_test::ScreenTest {
 protected:
  static void expectExitButton(const flash::Ref<MovieClip>& exit) {
    ASSERT_TRUE(exit) << "no exit button";
    EXPECT_GE(exit->totalFrames(), 2);
  }
  template <class T>
  static void expectChild(const DisplayObjectContainer& parent, const std::string& name) {
    EXPECT_TRUE(flash::is<T>(parent.getChildByName(name).shared())) << name;
  }
};

TEST_F(ArtTest, GrownupHasItsPageKnobExitAndLinks) {
  const auto screen = flash::create<Grownup>();
  ASSERT_TRUE(screen->content);
  ASSERT_TRUE(screen->controlers);
  expectExitButton(screen->exitButt);
  EXPECT_TRUE(screen->FcButt);
  EXPECT_TRUE(screen->NpButt);
  EXPECT_TRUE(screen->RtButt);
  expectChild<InteractiveObject>(*screen->content.get(), "videoBut");
  expectChild<InteractiveObject>(*screen->content.get(), "brimBut");
  expectChild<main_mobile_fla::slider_27>(*screen->controlers.get(), "slider");
  const auto track = screen->controlers->getChildByName("sliderBg");
  ASSERT_TRUE(track);
  EXPECT_GT(track->height(), screen->controlers->getChildByName("slider")->height());

  // The page scrolls when it is taller than 682 - 100 - startY, and the top of the visible area
  // never lies above the screen's edge.
  EXPECT_GT(screen->content->height(), Constants::STAGE_HEIGHT - 100 - (Constants::SCREEN_Y + 50));
}

TEST_F(ArtTest, ForParentsWebHasItsExit) { expectExitButton(flash::create<ForParentsWeb>()->exitButt); }

TEST_F(ArtTest, MoreHasItsPanelWithTwoStoreButtonsAndItsExit) {
  Constants::MUSIC_XML = "no-such-document.xml";  // the screen asks for it as it is built
  const auto screen = flash::create<More>();
  ASSERT_TRUE(screen->content);
  expectExitButton(screen->exitButt);
  expectChild<InteractiveObject>(*screen->content.get(), "app1");
  expectChild<InteractiveObject>(*screen->content.get(), "app2");
}

}  // namespace
