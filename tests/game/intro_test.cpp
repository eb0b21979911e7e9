// The intro and the small clips of the main movie, played through the player on the shipped movie:
// the intro drives its clown by label, each clip stops on its scripted frames, and the intro's last
// frame stops it and reports a grandparent that is not the game's document as an uncaught error.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Runtime.h"
#include "flash/Value.h"
#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "game/GameFixture.h"
#include "main_mobile_fla/Classes.h"
#include "main_mobile_fla/Clips.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace {

using flash::display::DisplayObjectContainer;
using flash::display::MovieClip;
using flash::display::Sprite;
using flash::events::Event;
using flash::events::UncaughtErrorEvent;
using main_mobile_fla::Intro_3;
using vantor_test::mainMovie;

// A started player over the shipped movie with a plain document in place of the game's, and the
// errors reported as uncaught.
class IntroTest : public ::testing::Test {
 protected:
  IntroTest() {
    main_mobile_fla::registerClasses();
    flash::display::ClassRegistry::instance().add("vantor_test.IntroDocument",
                                                  [] { return std::make_shared<Sprite>(); });
    document = std::static_pointer_cast<Sprite>(player.start("vantor_test.IntroDocument"));
    player.runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        UncaughtErrorEvent::UNCAUGHT_ERROR,
        [this](Event& event) { uncaught.push_back(static_cast<UncaughtErrorEvent&>(event).error); });
  }

  // An instance of a symbol of the main movie, as the timeline builds one.
  template <class T>
  std::shared_ptr<T> make(std::string_view symbol) {
    const movie::Symbol* s = mainMovie()->symbol(symbol);
    if (!s) throw std::runtime_error("no symbol " + std::string(symbol));
    auto object = std::dynamic_pointer_cast<T>(flash::display::instantiate(*s));
    if (!object) throw std::runtime_error("symbol " + std::string(symbol) + " is not built as its class");
    return object;
  }

  // The document's intro holder, added to the test's document; returns the intro inside it.
  std::shared_ptr<Intro_3> introInHolder() {
    const movie::Symbol& main = *mainMovie()->symbol(mainMovie()->documentClass());
    for (const movie::TimelineChild& child : main.children) {
      if (child.name != "preloaderMc") continue;
      auto holder = make<DisplayObjectContainer>(child.symbol->className);
      document->addChild(holder);
      for (const auto& inside : holder->children()) {
        if (auto intro = std::dynamic_pointer_cast<Intro_3>(inside)) return intro;
      }
    }
    throw std::runtime_error("no intro in the intro holder");
  }

  // Ticks until the clip is on the frame, or has stopped short of it.
  // Ticks until the clip reaches the frame, or for as long as the intro could take.
  void playTo(const MovieClip& clip, int frame) {
    for (int i = 0; i < 200 && clip.currentFrame() < frame; ++i) player.tick();
  }

  static int32_t errorIdOf(const flash::Value& error) {
    auto e = error.as<flash::errors::Error>();
    return e ? e->errorID : 0;
  }

  player::Player player{mainMovie(), {1212, 767, 1}};
  std::shared_ptr<Sprite> document;
  std::vector<flash::Value> uncaught;
};

TEST_F(IntroTest, FrameScriptsDriveTheClownByItsLabels) {
  auto intro = introInHolder();
  auto clown = intro->clown.get();
  ASSERT_TRUE(clown);
  const movie::Symbol& art = *clown->symbol();
  // The clown's frame n frames of playing after the label's (wrapping past its last frame).
  auto after = [&](std::string_view label, int n) { return (art.frameOfLabel(label) - 1 + n) % art.frames + 1; };
  struct Step {
    int introFrame;
    int clownFrame;
    bool playing;
  };
  const Step steps[] = {
      {8, 8, true},  // playing along, not driven yet
      {9, after("eyes", 0), true},
      {65, after("eyes", 56), true},
      {66, after("after", 0), false},
      {79, after("after", 0), false},
      {80, after("fall", 0), false},
      {89, after("fall", 0), false},
      {90, after("smile", 0), true},
      {137, after("smile", 47), true},
  };
  for (const Step& step : steps) {
    playTo(*intro, step.introFrame);
    ASSERT_EQ(intro->currentFrame(), step.introFrame);
    EXPECT_EQ(clown->currentFrame(), step.clownFrame) << "intro frame " << step.introFrame;
    EXPECT_EQ(clown->isPlaying(), step.playing) << "intro frame " << step.introFrame;
  }
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(IntroTest, MissingClownIsReportedAndTheIntroPlaysOn) {
  auto intro = introInHolder();
  intro->removeChild(intro->clown.get());
  playTo(*intro, 10);
  EXPECT_EQ(intro->currentFrame(), 10);
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(errorIdOf(uncaught[0]), 1009);
}

TEST_F(IntroTest, SmallClipsStopOnTheirScriptedFrames) {
  struct Case {
    std::string_view name;
    std::vector<int> stops;  // in turn; each later one is reached by playing on from the frame after the last
  };
  const Case cases[] = {
      {"main_mobile_fla:introBall_18", {26}}, {"main_mobile_fla:introKlounascopy_4", {1, 7, 28}},
      {"main_mobile_fla:introPlay2_19", {7}}, {"main_mobile_fla:burbuliukai_73", {1}},
      {"main_mobile_fla:slider_27", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = make<MovieClip>(c.name);
    ASSERT_EQ(clip->className(), c.name);
    document->addChild(clip);
    for (size_t i = 0; i < c.stops.size(); ++i) {
      if (i > 0) clip->gotoAndPlay(c.stops[i - 1] + 1);
      // Long enough to come round to the frame after again, had it not stopped.
      player.run(clip->totalFrames() + 2);
      EXPECT_EQ(clip->currentFrame(), c.stops[i]);
      EXPECT_FALSE(clip->isPlaying());
    }
  }
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(IntroTest, LastFrameStopsTheIntroAndReportsAGrandparentThatIsNotTheGame) {
  struct Case {
    const char* where;
    std::function<std::shared_ptr<Intro_3>()> place;
  };
  const Case cases[] = {
      {"in the intro holder of another document", [&] { return introInHolder(); }},
      {"directly in the document",
       [&] {
         auto intro = make<Intro_3>(Intro_3::qualifiedName);
         document->addChild(intro);
         return intro;
       }},
      {"off the display list", [&] { return make<Intro_3>(Intro_3::qualifiedName); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    uncaught.clear();
    auto intro = c.place();
    playTo(*intro, 138);
    EXPECT_EQ(intro->currentFrame(), 138);
    EXPECT_FALSE(intro->isPlaying());
    ASSERT_EQ(uncaught.size(), 1u);
    EXPECT_EQ(errorIdOf(uncaught[0]), 1009);
    // It holds its last frame, and the frame's script does not run again.
    player.run(5);
    EXPECT_EQ(intro->currentFrame(), 138);
    EXPECT_EQ(uncaught.size(), 1u);
  }
}

}  // namespace
