// Sounds of the movie, their channels and the run's recording audio engine, on the virtual clock
// (tick N of the run at (N - 1) / 30 s).

#include "flash/media/Sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "flash/Runtime.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "flash/media/SoundMixer.h"
#include "flash/media/SoundTransform.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "support/SoundRecording.h"

namespace {

using flash::media::Audio;
using flash::media::Sound;
using flash::media::SoundChannel;
using flash::media::SoundMixer;
using flash::media::SoundTransform;
using Kind = Audio::Entry::Kind;

std::shared_ptr<movie::Library> soundLibrary() {
  return movie::Library::loadTexts({{"sounds.json", R"({"sounds": [
      {"class": "Click", "duration": 0.1, "wave": "noise"},
      {"class": "Camera", "duration": 0.5},
      {"class": "Tune", "duration": 1, "wave": "melody", "notes": [392, 440, 494]}]})"}});
}

// A started player over a movie of three sounds: Click (100 ms), Camera (500 ms), Tune (1000 ms).
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    startDocument();
    player->runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](flash::events::Event&) { ++uncaught; });
  }
  ~SoundTest() override { EXPECT_EQ(uncaught, 0); }

  static Audio& audio() { return Audio::current(); }
  double now() { return player->runtime().now(); }

  // Counts the channel's soundComplete events into `completions`, with the tick each came in.
  void count(SoundChannel& channel) {
    channel.addEventListener(flash::events::Event::SOUND_COMPLETE,
                             [this](flash::events::Event&) { completions.push_back(player->ticks()); });
  }

  const std::vector<Audio::Entry>& entries() const { return sounds.entries(); }
  // The entries as "kind sound channel time" lines.
  std::vector<std::string> recording() const {
    static const char* kinds[] = {"start", "volume", "stop", "end"};
    std::vector<std::string> lines;
    for (const Audio::Entry& e : entries()) {
      std::ostringstream line;
      line << kinds[e.kind] << ' ' << e.sound << ' ' << e.channel << ' ' << e.time;
      lines.push_back(line.str());
    }
    return lines;
  }

  // Registers the empty document class with the player's run and starts it; listens to its sounds.
  void startDocument() {
    flash::display::ClassRegistry::instance().add("vantor_test.Document",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    player->start("vantor_test.Document");
    sounds.listen();
  }

  std::unique_ptr<player::Player> player = std::make_unique<player::Player>(soundLibrary(), player::Player::Options{});
  vantor_test::SoundRecording sounds;
  std::vector<uint64_t> completions;  // the tick of each soundComplete
  int uncaught = 0;
};

TEST_F(SoundTest, SoundsComeFromTheMovieByClass) {
  const auto camera = Sound::ofClass("Camera");
  EXPECT_EQ(camera->className(), "Camera");
  EXPECT_DOUBLE_EQ(camera->length(), 500);

  try {
    Sound::ofClass("Missing");
    FAIL() << "no error";
  } catch (const flash::errors::ReferenceError& e) {
    EXPECT_EQ(e.errorID, 1065);
    EXPECT_NE(e.message.find("Missing"), std::string::npos) << e.message;
  }

  // A sound with no data has no length and gives no channel.
  const auto empty = flash::create<Sound>();
  EXPECT_EQ(empty->className(), "flash.media.Sound");
  EXPECT_EQ(empty->length(), 0);
  EXPECT_EQ(empty->play(), nullptr);
  EXPECT_TRUE(entries().empty());
}

// A channel sounds for max(1, loops) plays of the sound from its start time on, then completes once,
// in the first tick at or after its end.
TEST_F(SoundTest, ChannelsEndAfterTheirPlaysAndCompleteOnce) {
  struct Case {
    double startTime;
    int32_t loops;
    double endsAt;         // ms
    uint64_t completesIn;  // ticks after the start
  };
  const Case cases[] = {
      {0, 0, 1000, 30},    // plays once
      {0, 1, 1000, 30},    // once too
      {0, -3, 1000, 30},   // a negative count plays once
      {0, 3, 3000, 90},    // three times
      {400, 0, 600, 18},   // the rest of the sound
      {400, 3, 1800, 54},  // the rest of the sound, three times
      {1000, 2, 0, 1},     // nothing left to play: ends at once, completes in the next tick
      {-50, 0, 1000, 30},  // before the beginning: from the beginning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "startTime " << c.startTime << " loops " << c.loops);
    player = nullptr;  // a fresh run for each case
    player = std::make_unique<player::Player>(soundLibrary(), player::Player::Options{});
    startDocument();
    completions.clear();
    const uint64_t started = player->ticks();

    const auto channel = Sound::ofClass("Tune")->play(c.startTime, c.loops);
    ASSERT_NE(channel, nullptr);
    count(*channel);
    EXPECT_DOUBLE_EQ(channel->endsAt(), c.endsAt);
    player->run(static_cast<int>(c.completesIn) - 1);
    EXPECT_TRUE(completions.empty()) << "completed early";
    player->run(200);
    EXPECT_EQ(completions, std::vector<uint64_t>{started + c.completesIn});

    ASSERT_EQ(entries().size(), 2u);
    const Audio::Entry& end = entries()[1];
    EXPECT_EQ(end.kind, Kind::End);
    EXPECT_DOUBLE_EQ(end.time, c.endsAt);
    EXPECT_DOUBLE_EQ(channel->position(), 1000);
    channel->stop();  // after the end: nothing
    EXPECT_EQ(entries().size(), 2u);
  }
}

TEST_F(SoundTest, PositionRunsWithTheClockAndRepeatsFromTheStartTime) {
  const auto channel = Sound::ofClass("Tune")->play(400, 3);
  EXPECT_DOUBLE_EQ(channel->position(), 400);
  player->run(9);  // 300 ms
  EXPECT_DOUBLE_EQ(channel->position(), 700);
  player->run(12);  // 700 ms: 100 ms into the second play
  EXPECT_DOUBLE_EQ(channel->position(), 500);
  channel->stop();
  player->run(30);
  EXPECT_DOUBLE_EQ(channel->position(), 500) << "a stopped channel holds its position";
}

TEST_F(SoundTest, AStoppedChannelNeverCompletes) {
  const auto channel = Sound::ofClass("Camera")->play();
  count(*channel);
  player->run(10);
  channel->stop();
  channel->stop();
  player->run(60);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(recording(), (std::vector<std::string>{"start Camera 1 0", "stop Camera 1 333.333"}));
  EXPECT_TRUE(audio().playing().empty());
}

// Stopped after its end but before the tick that would complete it, a channel does not complete and
// records no stop: it had already ended.
TEST_F(SoundTest, StoppingAfterTheEndCancelsTheCompletion) {
  const auto channel = Sound::ofClass("Click")->play();
  count(*channel);
  player->runtime().setNow(120);
  channel->stop();
  player->run(10);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(recording(), (std::vector<std::string>{"start Click 1 0", "end Click 1 100"}));
}

// The recording is in time order: channels that end in the same tick are recorded in the order they
// ended, and before whatever happens after their end in that tick.
TEST_F(SoundTest, TheRecordingIsInTimeOrder) {
  const auto click = Sound::ofClass("Click")->play();       // ends at 100 ms
  const auto camera = Sound::ofClass("Camera")->play(420);  // ends at 80 ms
  std::vector<std::string> completed;
  const auto logs = [&](std::string name) { return [&, name](flash::events::Event&) { completed.push_back(name); }; };
  click->addEventListener(flash::events::Event::SOUND_COMPLETE, logs("click"));
  camera->addEventListener(flash::events::Event::SOUND_COMPLETE, logs("camera"));
  player->run(2);
  // Pressed during tick 3 (100 ms), before its timers run.
  player->stage().addEventListener(flash::events::MouseEvent::MOUSE_DOWN,
                                   [](flash::events::Event&) { Sound::ofClass("Tune")->play(); });
  player->pointerDown(10, 10);
  player->run(1);

  EXPECT_EQ(recording(), (std::vector<std::string>{"start Click 1 0", "start Camera 2 0", "end Camera 2 80",
                                                   "end Click 1 100", "start Tune 3 100"}));
  EXPECT_EQ(completed, (std::vector<std::string>{"camera", "click"}));
}

TEST_F(SoundTest, AtMostTheLimitOfChannelsSound) {
  audio().setChannelLimit(2);
  const auto click = Sound::ofClass("Click")->play();
  const auto tune = Sound::ofClass("Tune")->play();
  EXPECT_EQ(Sound::ofClass("Camera")->play(), nullptr);
  EXPECT_EQ(entries().size(), 2u) << "a refused play records nothing";

  player->run(3);  // Click has ended: its place is free
  const auto camera = Sound::ofClass("Camera")->play();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(audio().playing(), (std::vector<const SoundChannel*>{tune.get(), camera.get()}));
  EXPECT_EQ(Sound::ofClass("Click")->play(), nullptr);

  tune->stop();  // so is a stopped channel's
  EXPECT_NE(Sound::ofClass("Click")->play(), nullptr);
}

TEST_F(SoundTest, TheSoundTransformIsACopy) {
  auto given = flash::create<SoundTransform>(0.5, -1);
  const auto channel = Sound::ofClass("Tune")->play(0, 0, given);
  given->volume = 0.1;  // the channel took the values, not the object
  EXPECT_EQ(channel->volume(), 0.5);

  const auto copy = channel->soundTransform();
  EXPECT_EQ(copy->volume, 0.5);
  EXPECT_EQ(copy->pan, -1);
  copy->volume = 0.25;
  copy->pan = 1;
  EXPECT_EQ(channel->soundTransform()->volume, 0.5);
  EXPECT_EQ(entries().size(), 1u);

  channel->setSoundTransform(copy);
  EXPECT_EQ(channel->soundTransform()->volume, 0.25);
  EXPECT_EQ(channel->soundTransform()->pan, 1);
  copy->volume = 0;
  EXPECT_EQ(channel->volume(), 0.25);

  // Only a change of volume while the channel sounds is recorded.
  channel->setSoundTransform(flash::create<SoundTransform>(0.25, 0));
  channel->stop();
  channel->setSoundTransform(flash::create<SoundTransform>(0.75));
  EXPECT_EQ(channel->volume(), 0.75);
  ASSERT_EQ(entries().size(), 3u);
  EXPECT_EQ(entries()[1].kind, Kind::Volume);
  EXPECT_EQ(entries()[1].volume, 0.25);
  EXPECT_EQ(entries()[2].kind, Kind::Stop);

  try {
    channel->setSoundTransform(nullptr);
    FAIL() << "no error";
  } catch (const flash::errors::TypeError& e) { EXPECT_EQ(e.errorID, 1009); }
}

TEST_F(SoundTest, StopAllStopsEveryChannel) {
  const auto a = Sound::ofClass("Tune")->play();
  const auto b = Sound::ofClass("Camera")->play();
  count(*a);
  count(*b);
  player->run(3);
  SoundMixer::stopAll();
  player->run(60);
  EXPECT_TRUE(completions.empty());
  EXPECT_TRUE(audio().playing().empty());
  EXPECT_EQ(recording(),
            (std::vector<std::string>{"start Tune 1 0", "start Camera 2 0", "stop Tune 1 100", "stop Camera 2 100"}));
}

// A new run starts silent, with an empty recording and the mixer's mode back to its default; a
// channel kept from an earlier run is harmless and holds its position.
TEST_F(SoundTest, EachRunStartsSilent) {
  SoundMixer::audioPlaybackMode = flash::media::AudioPlaybackMode::AMBIENT;
  static std::shared_ptr<SoundChannel> kept;
  kept = Sound::ofClass("Tune")->play();
  player->run(6);  // 200 ms

  player = nullptr;
  EXPECT_DOUBLE_EQ(kept->position(), 200);
  player = std::make_unique<player::Player>(soundLibrary(), player::Player::Options{});
  startDocument();
  EXPECT_EQ(SoundMixer::audioPlaybackMode, "media");
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(audio().playing().empty());

  const auto current = Sound::ofClass("Tune")->play();
  kept->stop();
  kept->setSoundTransform(flash::create<SoundTransform>(0));
  EXPECT_DOUBLE_EQ(kept->position(), 200);
  EXPECT_EQ(kept->volume(), 0);
  EXPECT_EQ(audio().playing(), std::vector<const SoundChannel*>{current.get()});
  EXPECT_EQ(entries().size(), 1u);
  kept = nullptr;
}

// Each entry is in the file as soon as it is recorded. A sound played by its own play() is marked direct;
// one the game's mixer plays is not.
TEST_F(SoundTest, TheLogFileHasALinePerEntry) {
  const std::string start =
      R"({"time":0.0,"sound":"Click","channel":1,"event":"start","volume":0.5,"startTime":20.0,"loops":2,"direct":true})"
      "\n";
  const std::string volume = R"({"time":0.0,"sound":"Click","channel":1,"event":"volume","volume":0.25})"
                             "\n";
  const std::string end = R"({"time":160.0,"sound":"Click","channel":1,"event":"end","volume":0.25})"
                          "\n";
  vantor_test::TempDir dir;
  audio().setLogFile(dir.path() / "run" / "sounds.jsonl");  // its folder is made
  const auto channel = Sound::ofClass("Click")->play(20, 2, flash::create<SoundTransform>(0.5));
  EXPECT_EQ(dir.read("run/sounds.jsonl"), start);
  channel->setSoundTransform(flash::create<SoundTransform>(0.25));
  player->run(10);
  EXPECT_EQ(dir.read("run/sounds.jsonl"), start + volume + end);
  {
    const flash::media::Audio::Mixing mixing;
    EXPECT_TRUE(Sound::ofClass("Click")->play());
  }
  const std::string mixed =
      R"({"time":333.3333333333333,"sound":"Click","channel":2,"event":"start","volume":1.0,"startTime":0.0,"loops":0})"
      "\n";
  EXPECT_EQ(dir.read("run/sounds.jsonl"), start + volume + end + mixed);
}

}  // namespace
