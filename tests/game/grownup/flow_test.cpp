// The grown-ups screen in the running game, fitted to a stage of another size than the design:
// the start screen's button opens it with "Tevams", the page follows a finger in stage pixels, a
// link opens through the opener and the exit press returns to the start screen with "Paukstukai"
// from its beginning, letting the screen go.

#include <memory>
#include <string>
#include <vector>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/view/Navigator.h"
#include "com/brimwick/vantor/view/grownup/Grownup.h"
#include "com/brimwick/vantor/view/home/Home.h"
#include "flash/display/SimpleButton.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "flash/net/NavigateToURL.h"
#include "game/GameFixture.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::view::grownup::Grownup;
using flash::display::DisplayObject;
using flash::media::Audio;

class GrownupFlowTest : public vantor_test::GameTest {
 protected:
  void SetUp() override {
    start(1280, 800);
    tick(2);
    main->preloaderEnded();
    ASSERT_TRUE(main->navigator && main->navigator->home);
  }

  struct Spot {
    double x, y;
  };
  Spot centreOf(const DisplayObject& object) {
    const auto bounds = object.getBounds(&stage());
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
  void click(Spot at) {
    player->pointerDown(at.x, at.y);
    player->pointerUp(at.x, at.y);
    tick();
  }
  static std::vector<std::string> playing() {
    std::vector<std::string> names;
    for (const auto* channel : Audio::current().playing()) names.push_back(channel->sound().className);
    return names;
  }
  const Audio::Entry& lastStart() const {
    const auto& entries = sounds.entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
      if (entry->kind == Audio::Entry::Start) return *entry;
    throw std::runtime_error("nothing started");
  }
};

TEST_F(GrownupFlowTest, OpenScrollFollowALinkAndLeave) {
  click(centreOf(*main->navigator->home->growBut.get()));
  std::shared_ptr<Grownup> screen = main->navigator->grownup;
  ASSERT_TRUE(screen);
  EXPECT_EQ(playing(), std::vector<std::string>{"Tevams"});

  // Stage pixels are design units times the fit's scale: the page moves by the finger's distance in
  // its own units.
  const double scale = screen->content->getBounds(&stage()).height / screen->content->height();
  const Spot rate = centreOf(*screen->RtButt.get());
  const double y = screen->content->y();
  player->pointerDown(rate.x, rate.y);
  player->pointerMove(rate.x, rate.y - 200 * scale);
  player->pointerUp(rate.x, rate.y - 200 * scale);
  tick();
  EXPECT_NEAR(screen->content->y(), y - 200, 1e-6);

  Constants::RATE = "https://www.example.com/rate";
  click(centreOf(*screen->RtButt.get()));
  EXPECT_EQ(flash::net::openedLinks(), std::vector<std::string>{"https://www.example.com/rate"});

  const std::weak_ptr<Grownup> gone = screen;
  const Spot exit = centreOf(*screen->exitButt.get());
  screen.reset();
  player->pointerDown(exit.x, exit.y);
  tick();
  EXPECT_FALSE(main->navigator->grownup);
  EXPECT_EQ(playing(), std::vector<std::string>{"Paukstukai"});
  EXPECT_EQ(lastStart().startTime, 0);
  player->pointerUp(exit.x, exit.y);
  tick();
  EXPECT_TRUE(gone.expired()) << "the left screen is still held";
  EXPECT_TRUE(uncaught.empty());
}

}  // namespace
