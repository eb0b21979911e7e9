// The window's sound without a device: the placeholder synth, and the mixer fed with snapshots of the
// run's real channels, checked sample by sample on its output buffer. The mixer runs at 8 kHz here, so
// a millisecond is exactly 8 frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "flash/Runtime.h"
#include "flash/media/Audio.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"
#include "flash/media/SoundTransform.h"
#include "movie/Movie.h"
#include "player/AudioOutput.h"
#include "player/Synth.h"

namespace {

using flash::media::Sound;
using flash::media::SoundChannel;
using flash::media::SoundTransform;
using player::Mixer;
using player::Samples;
using player::Snapshot;
using player::Voice;

constexpr int kRate = 8000;
constexpr int kPerMs = kRate / 1000;

movie::Sound sound(std::string name, double duration, movie::Wave wave, std::vector<double> notes) {
  return {std::move(name), duration, wave, std::move(notes), "test.json"};
}

// Where the sign changes: twice per cycle of a sine.
int signChanges(const Samples& samples, size_t begin, size_t end) {
  int changes = 0;
  for (size_t i = begin + 1; i < end; ++i) changes += (samples[i - 1] < 0) != (samples[i] < 0);
  return changes;
}

float peak(const Samples& samples) {
  float result = 0;
  for (float s : samples) result = std::max(result, std::abs(s));
  return result;
}

// --- the synth -----------------------------------------------------------------------------------

TEST(SynthTest, EachWaveHasTheAskedLengthStartsAndEndsSilentAndPeaksAtTheSynthLevel) {
  for (const movie::Sound& s :
       {sound("Tone", 0.25, movie::Wave::Tone, {440}), sound("Noise", 0.3, movie::Wave::Noise, {}),
        sound("Tune", 0.9, movie::Wave::Melody, {392, 440, 494}), sound("Odd", 0.1234, movie::Wave::Tone, {1000})}) {
    SCOPED_TRACE(s.className);
    const Samples samples = player::synthesize(s, 48000);
    ASSERT_EQ(samples.size(), static_cast<size_t>(std::llround(s.duration * 48000)));
    // Silent at both ends, so a loop joins without a click.
    EXPECT_EQ(samples.front(), 0.0f);
    EXPECT_NEAR(samples.back(), 0.0f, 1e-6);
    EXPECT_NEAR(peak(samples), player::kSynthLevel, 0.01);
  }
}

TEST(SynthTest, ToneAndMelodySoundTheirNotes) {
  const Samples tone = player::synthesize(sound("A", 0.5, movie::Wave::Tone, {440}), 48000);
  EXPECT_NEAR(signChanges(tone, 0, tone.size()), 2 * 440 * 0.5, 2);

  // A melody gives each note an equal step of the duration.
  const std::vector<double> notes = {300, 600, 450};
  const Samples melody = player::synthesize(sound("Tune", 0.6, movie::Wave::Melody, notes), 48000);
  const size_t step = melody.size() / notes.size();
  for (size_t n = 0; n < notes.size(); ++n) {
    SCOPED_TRACE(notes[n]);
    EXPECT_NEAR(signChanges(melody, n * step, (n + 1) * step), 2 * notes[n] * 0.2, 2);
    EXPECT_NEAR(melody[n * step], 0.0f, 1e-6);  // each note starts from silence
  }
}

TEST(SynthTest, SameSoundGivesTheSameSamples) {
  for (const movie::Sound& s :
       {sound("Noise", 0.2, movie::Wave::Noise, {}), sound("Tune", 0.3, movie::Wave::Melody, {500, 700})}) {
    SCOPED_TRACE(s.className);
    const Samples first = player::synthesize(s, kRate);
    EXPECT_EQ(player::synthesize(s, kRate), first);
    player::SoundBank bank(kRate);
    EXPECT_EQ(*bank.samples(s), first);
    EXPECT_EQ(bank.samples(s), bank.samples(s));  // made once
  }
}

// --- the mixer on the run's channels -------------------------------------------------------------

// A run over a movie of three sounds: Beep (a 200 ms tone), Hiss (a 100 ms noise), Tune (a 400 ms
// melody), and a mixer that hears the run's channels through snapshots.
class MixerTest : public ::testing::Test {
 protected:
  static std::shared_ptr<movie::Library> library() {
    return movie::Library::loadTexts({{"sounds.json", R"({"sounds": [
        {"class": "Beep", "duration": 0.2, "wave": "tone", "notes": [440]},
        {"class": "Hiss", "duration": 0.1, "wave": "noise"},
        {"class": "Tune", "duration": 0.4, "wave": "melody", "notes": [523.25, 659.26, 783.99, 1046.5]}]})"}});
  }

  std::shared_ptr<SoundChannel> play(const char* name, double volume = 1, double pan = 0, double startTime = 0,
                                     int loops = 0) {
    return Sound::ofClass(name)->play(startTime, loops, flash::create<SoundTransform>(volume, pan));
  }
  const Samples& samples(const char* name) { return *bank.samples(*runtime.library()->sound(name)); }

  // Hands the mixer what the run sounds now, as the output does after a tick.
  void update() { mixer.update(player::snapshotOf(1, flash::media::Audio::current().playing(), runtime.now(), bank)); }
  // The next `ms` of output, left and right interleaved.
  std::vector<float> render(int ms) {
    std::vector<float> out(2 * ms * kPerMs, 99.0f);
    mixer.render(out.data(), out.size() / 2);
    return out;
  }
  static bool silent(const std::vector<float>& out) {
    return std::all_of(out.begin(), out.end(), [](float s) { return s == 0; });
  }

  flash::Runtime runtime{library(), 100, 100};
  player::SoundBank bank{kRate};
  Mixer mixer{kRate};
};

// Each side of the output is the sound's samples, from `from`, at that side's gain.
#define EXPECT_PLAYS(out, sound, from, left, right)                                                      \
  for (size_t i = 0; i < (out).size() / 2; ++i) {                                                        \
    ASSERT_FLOAT_EQ((out)[2 * i], (sound)[(from) + i] * static_cast<float>(left)) << "frame " << i;      \
    ASSERT_FLOAT_EQ((out)[2 * i + 1], (sound)[(from) + i] * static_cast<float>(right)) << "frame " << i; \
  }

TEST_F(MixerTest, ChannelPlaysAtItsVolumeOnBothSidesWhenCentred) {
  for (double volume : {1.0, 0.5, 0.2, 0.0}) {
    SCOPED_TRACE(volume);
    mixer = Mixer(kRate);
    auto channel = play("Beep", volume);
    update();
    const std::vector<float> out = render(150);
    EXPECT_PLAYS(out, samples("Beep"), 0, volume, volume);
    channel->stop();
  }
}

TEST_F(MixerTest, PanTakesTheOtherSideDown) {
  struct Case {
    double pan, left, right;
  };
  for (const Case c : {Case{-1, 1, 0}, Case{1, 0, 1}, Case{0.5, 0.5, 1}, Case{-0.25, 1, 0.75}}) {
    SCOPED_TRACE(c.pan);
    mixer = Mixer(kRate);
    auto channel = play("Beep", 0.8, c.pan);
    update();
    const std::vector<float> out = render(100);
    EXPECT_PLAYS(out, samples("Beep"), 0, 0.8 * c.left, 0.8 * c.right);
    channel->stop();
  }
}

TEST_F(MixerTest, ChannelsAdd) {
  play("Beep", 0.5);
  play("Hiss", 1, -1);
  update();
  const std::vector<float> out = render(150);
  const Samples& beep = samples("Beep");
  const Samples& hiss = samples("Hiss");
  for (size_t i = 0; i < out.size() / 2; ++i) {
    const float h = i < hiss.size() ? hiss[i] : 0;  // the hiss is over after 100 ms
    ASSERT_FLOAT_EQ(out[2 * i], beep[i] * 0.5f + h) << i;
    ASSERT_FLOAT_EQ(out[2 * i + 1], beep[i] * 0.5f) << i;
  }
}

TEST_F(MixerTest, SumIsClampedToFullScale) {
  const auto loud = std::make_shared<const Samples>(Samples(800, 0.7f));
  mixer.update({1, 0, {Voice{1, loud, 0, 100, 0, 0, 1, 0}, Voice{2, loud, 0, 100, 0, 0, 1, -1}}});
  const std::vector<float> out = render(10);
  for (size_t i = 0; i < out.size() / 2; ++i) {
    ASSERT_EQ(out[2 * i], 1.0f);
    ASSERT_FLOAT_EQ(out[2 * i + 1], 0.7f);
  }
}

TEST_F(MixerTest, StoppedChannelIsSilentFromTheNextSnapshot) {
  auto channel = play("Beep");
  auto other = play("Hiss");
  update();
  render(20);
  runtime.setNow(20);
  channel->stop();
  other->stop();
  update();
  EXPECT_TRUE(silent(render(200)));
}

TEST_F(MixerTest, MutedChannelIsSilentAndComesBack) {
  auto channel = play("Beep");
  update();
  render(20);
  channel->setSoundTransform(flash::create<SoundTransform>(0));
  update();
  render(10);  // glides down
  EXPECT_TRUE(silent(render(50)));
  channel->setSoundTransform(flash::create<SoundTransform>(1));
  update();
  render(10);  // glides up
  const std::vector<float> out = render(50);
  EXPECT_PLAYS(out, samples("Beep"), 90 * kPerMs, 1, 1);
}

TEST_F(MixerTest, VolumeChangeGlidesOverOneBufferThenHolds) {
  auto channel = play("Beep", 1);
  update();
  render(40);
  channel->setSoundTransform(flash::create<SoundTransform>(0.25));
  update();
  const std::vector<float> glide = render(20);
  const Samples& beep = samples("Beep");
  const size_t from = 40 * kPerMs, count = glide.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    const float gain = 1 - 0.75f * static_cast<float>(i + 1) / static_cast<float>(count);
    ASSERT_NEAR(glide[2 * i], beep[from + i] * gain, 1e-6) << i;
  }
  const std::vector<float> held = render(20);
  EXPECT_PLAYS(held, beep, 60 * kPerMs, 0.25, 0.25);
}

TEST_F(MixerTest, LoopWrapsToItsStartTimeAndEndsAfterTheLastPlay) {
  // Three plays of the last 300 ms of the tune.
  play("Tune", 1, 0, 100, 3);
  update();
  const std::vector<float> out = render(1000);
  const Samples& tune = samples("Tune");
  const size_t first = 100 * kPerMs, span = 300 * kPerMs;
  for (size_t i = 0; i < out.size() / 2; ++i) {
    const float expected = i < 3 * span ? tune[first + i % span] : 0;
    ASSERT_EQ(out[2 * i], expected) << "frame " << i;
  }
}

TEST_F(MixerTest, ChannelThatEndedByItselfPlaysOutWhatTheDeviceHasNotPlayed) {
  play("Hiss");
  update();
  const std::vector<float> before = render(40);
  runtime.setNow(150);  // the run has it ended; the device is 40 ms into it
  ASSERT_TRUE(flash::media::Audio::current().playing().empty());
  update();
  const std::vector<float> after = render(100);
  const Samples& hiss = samples("Hiss");
  EXPECT_PLAYS(before, hiss, 0, 1, 1);
  const std::vector<float> rest(after.begin(), after.begin() + 2 * 60 * kPerMs);
  EXPECT_PLAYS(rest, hiss, 40 * kPerMs, 1, 1);
  EXPECT_TRUE(silent({after.begin() + 2 * 60 * kPerMs, after.end()}));
  EXPECT_TRUE(silent(render(50)));
}

TEST_F(MixerTest, ChannelThatTheDevicePlayedToItsEndDoesNotStartAgain) {
  play("Hiss");
  update();
  render(120);  // the device runs ahead of the run's clock
  runtime.setNow(90);
  ASSERT_EQ(flash::media::Audio::current().playing().size(), 1u);
  update();
  EXPECT_TRUE(silent(render(50)));
}

TEST_F(MixerTest, ChannelFirstSeenLateJoinsWhereItIs) {
  play("Beep");
  runtime.setNow(60);
  update();
  const std::vector<float> out = render(100);
  EXPECT_PLAYS(out, samples("Beep"), 60 * kPerMs, 1, 1);
}

TEST_F(MixerTest, NewRunSilencesTheOldOneAndItsChannelNumbersStartOver) {
  const auto a = std::make_shared<const Samples>(Samples(800, 0.1f));
  const auto b = std::make_shared<const Samples>(Samples(800, 0.3f));
  mixer.update({1, 50, {Voice{1, a, 0, 100, 0, 0, 1, 0}}});
  render(10);
  // The next run's first channel is number 1 again, at its clock's start.
  mixer.update({2, 0, {Voice{1, b, 0, 100, 0, 0, 1, 0}}});
  const std::vector<float> out = render(100);
  EXPECT_PLAYS(out, *b, 0, 1, 1);
  mixer.update({3, 0, {}});
  EXPECT_TRUE(silent(render(10)));
}

// --- the device ------------------------------------------------------------------------------

TEST(AudioOutputTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "vantor-no-such-driver", 1);
  flash::Runtime runtime(nullptr, 100, 100);
  player::AudioOutput output;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(output.open());
  output.update();
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(output.isOpen());
  EXPECT_NE(said.find("silent"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
}

}  // namespace
