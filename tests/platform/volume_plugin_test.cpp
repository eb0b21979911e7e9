// Tweening a sound channel's volume, on the virtual clock (tick N of the run at (N - 1) / 30 s).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flash/Object.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/media/Audio.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"
#include "flash/media/SoundTransform.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "support/SoundRecording.h"
#include "tween/TweenMax.h"
#include "tween/VolumePlugin.h"

namespace {

using com::greensock::TweenMax;
using com::greensock::plugins::VolumePlugin;
using flash::media::Audio;
using flash::media::Sound;
using flash::media::SoundChannel;
using flash::media::SoundTransform;

// A started player over a movie with one long sound, and a channel of it at volume 0.8, panned left.
class VolumePluginTest : public ::testing::Test {
 protected:
  // The order matters: the plugin is activated before any tween is made, the document class is
  // registered before start asks for it by name, and the recording listens before the sound plays.
  VolumePluginTest() {
    VolumePlugin::activate();
    flash::display::ClassRegistry::instance().add("vantor_test.Document",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    player.start("vantor_test.Document");
    sounds.listen();
    channel = Sound::ofClass("Music")->play(0, 0, flash::create<SoundTransform>(0.8, -0.5));
  }

  // The volumes the recording saw change, in order.
  std::vector<double> volumeChanges() const {
    std::vector<double> volumes;
    for (const Audio::Entry& e : sounds.entries())
      if (e.kind == Audio::Entry::Volume) volumes.push_back(e.volume);
    return volumes;
  }

  // The sound lasts 60 s and the longest test runs for about 4 s, so it does not end during a
  // tween. The player is declared before the recording and the channel, so it is built first and
  // destroyed last.
  player::Player player{
      movie::Library::loadTexts({{"sounds.json", R"({"sounds": [{"class": "Music", "duration": 60}]})"}}), {}};
  vantor_test::SoundRecording sounds;
  std::shared_ptr<SoundChannel> channel;
  std::vector<std::string> log;
};

TEST_F(VolumePluginTest, TweensTheVolumeThroughTheTransform) {
  TweenMax::to(channel, 2, {.to = {{"volume", 0.1}}, .onComplete = [this] { log.push_back("done"); }});
  player.run(30);  // 1 s: half the time, three quarters of the change with the default ease
  // Halfway through, the ease has covered 1 - 0.5 * 0.5 = 0.75 of the way, so the volume is 0.8 -
  // 0.525 = 0.275. Rounding in the steps calls for the tolerant comparison here.
  EXPECT_DOUBLE_EQ(channel->volume(), 0.8 - 0.7 * 0.75);
  EXPECT_EQ(channel->pan(), -0.5) << "the pan is kept";
  EXPECT_TRUE(log.empty());

  player.run(30);
  EXPECT_EQ(channel->volume(), 0.1) << "the last write is the end value exactly";
  EXPECT_EQ(log, std::vector<std::string>{"done"});
  const auto volumes = volumeChanges();
  EXPECT_EQ(volumes.size(), 60u) << "one change a tick";
  // Sorted when read backwards means that the volume does not rise at any step of the fade.
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
  EXPECT_EQ(volumes.back(), 0.1);

  // Running on past the end shows that a finished tween neither writes the volume again nor
  // repeats its callback.
  player.run(30);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(volumeChanges().size(), 60u);
}

// With useFrames the duration of 10 means ten ticks. Taken as seconds it would need 300 ticks at
// 30 a second, and the volume would still be above 0 after the tenth.
TEST_F(VolumePluginTest, UseFramesCountsTicks) {
  TweenMax::to(channel, 10,
               {.to = {{"volume", 0}}, .useFrames = true, .onComplete = [this] { log.push_back("done"); }});
  player.run(9);
  EXPECT_GT(channel->volume(), 0);
  EXPECT_TRUE(log.empty());
  player.run(1);
  EXPECT_EQ(channel->volume(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(VolumePluginTest, ANewerTweenTakesTheVolumeOver) {
  TweenMax::to(channel, 2, {.to = {{"volume", 0}}, .onComplete = [this] { log.push_back("fade out"); }});
  player.run(15);
  // A quarter of the way into the fade the ease has covered 1 - 0.75 * 0.75 = 0.4375, so the
  // volume stands near 0.45.
  const double reached = channel->volume();
  TweenMax::to(channel, 0.5, {.to = {{"volume", 1}}, .onComplete = [this] { log.push_back("fade in"); }});
  player.run(1);
  EXPECT_GT(channel->volume(), reached) << "the newer tween starts from where the older left it";
  // Long enough for both tweens to have ended. Had the older one lived on, it would have pulled
  // the volume back to 0 and logged "fade out".
  player.run(100);
  EXPECT_EQ(channel->volume(), 1);
  EXPECT_EQ(log, std::vector<std::string>{"fade in"});
}

// The same property name on an object that is no sound channel is tweened as an ordinary property,
// even with the plugin active. The channel from the fixture must stay untouched.
TEST_F(VolumePluginTest, OtherTargetsTweenAPlainProperty) {
  const auto object = flash::create<flash::Object>();
  object->setProperty("volume", 1.0);
  TweenMax::to(object, 1, {.to = {{"volume", 0.5}}});
  player.run(30);
  EXPECT_EQ(object->getProperty("volume").toNumber(), 0.5);
  EXPECT_TRUE(volumeChanges().empty());
}

}  // namespace
