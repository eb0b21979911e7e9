// The sound mixer on the recording audio engine and the virtual clock (tick N at (N - 1) / 30 s).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "com/brimwick/vantor/utils/Time.h"
#include "flash/Trace.h"
#include "flash/errors/Error.h"
#include "flash/media/Audio.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "support/SoundRecording.h"
#include "tween/VolumePlugin.h"

namespace {

using flash::media::Audio;
using flash::media::Sound;
using lt::qo::lib::sound::SoundManager;
using Entry = Audio::Entry;

// The function-local static is built on the first call and shared by every run in this file. The
// durations matter to the tests: Tune at 4 s outlasts the longest fade of 2 s, the 8 s classes
// outlast a whole group test, and the one-second effects are short enough to end by themselves
// within a test.
std::shared_ptr<const movie::Library> soundLibrary() {
  static const std::shared_ptr<const movie::Library> library = movie::Library::loadTexts({{"sounds.json", R"({
    "sounds": [
      {"class": "Tune", "duration": 4},
      {"class": "Music", "duration": 8, "wave": "melody", "notes": [262, 330]},
      {"class": "Effect", "duration": 8, "wave": "noise"},
      {"class": "Voice", "duration": 8, "notes": [220]},
      {"class": "Theme", "duration": 8, "wave": "melody", "notes": [392, 440]},
      {"class": "Beep", "duration": 1, "notes": [880]},
      {"class": "Boop", "duration": 1, "notes": [660]},
      {"class": "Camera", "duration": 0.3, "wave": "noise"},
      {"class": "Hello", "duration": 1, "notes": [330]}
    ]})"}});
  return library;
}

// A run over the test sounds, past its first tick, with the trace captured.
class MixerTest : public ::testing::Test {
 protected:
  // Recording starts before anything is played, so entry 0 is the first thing a test does. The
  // volume plugin has to be active for tweens of a channel's volume, which the fades rely on. The
  // one tick puts the clock at 0 ms, so a later tick(n) lands on n / 30 s.
  MixerTest() {
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    com::greensock::plugins::VolumePlugin::activate();
    sounds.listen();
    player.tick();
  }
  // The sink holds a pointer to this fixture, so it is taken out here, while the traces vector it
  // writes to still exists.
  ~MixerTest() override { flash::setTraceSink(nullptr); }

  static std::shared_ptr<Sound> sound(std::string_view className) { return Sound::ofClass(className); }
  void tick(int n = 1) { player.run(n); }

  // This refers to the growing log itself, not a copy: an index stays good after later plays,
  // while a reference to one entry may dangle once another is added.
  const std::vector<Entry>& entries() const { return sounds.entries(); }
  // The classes sounding now, in start order.
  static std::vector<std::string> sounding() {
    std::vector<std::string> classes;
    for (const auto* channel : Audio::current().playing()) classes.push_back(channel->sound().className);
    return classes;
  }
  // The volume of each channel of the class sounding now, in start order.
  static std::vector<double> volumes(std::string_view className) {
    // A name played twice can have two channels, so the result is a list: {1, 0} means the older
    // channel is at full volume and the newer is silent. An empty list means no channel of the
    // class sounds.
    std::vector<double> found;
    for (const auto* channel : Audio::current().playing())
      if (channel->sound().className == className) found.push_back(channel->volume());
    return found;
  }
  // What happened to the class's channels, in order.
  std::vector<Entry::Kind> kinds(std::string_view className) const {
    // Volume writes count as well as starts and stops, so a mute or a fade between them shows up
    // in the list.
    std::vector<Entry::Kind> found;
    for (const Entry& entry : entries())
      if (entry.sound == className) found.push_back(entry.kind);
    return found;
  }

  std::vector<std::string> traces;
  // Members are built in declaration order, and that order is needed: the mixer belongs to the
  // current run, so the player must exist before getInstance is called below.
  player::Player player{soundLibrary(), {400, 300, 1}};
  vantor_test::SoundRecording sounds;
  std::shared_ptr<SoundManager> mixer = SoundManager::getInstance();
};

// --- the one instance -------------------------------------------------------------------------------

TEST_F(MixerTest, GetInstanceGivesOneMixerAndDirectConstructionFails) {
  EXPECT_EQ(SoundManager::getInstance(), mixer);
  EXPECT_EQ(SoundManager::mgr(), mixer);
  try {
    // The cast only drops the unused result. Getting past this line means no exception came, and
    // FAIL then ends the test.
    static_cast<void>(flash::create<SoundManager>());
    FAIL() << "constructed outside getInstance";
  } catch (const flash::errors::Error& error) { EXPECT_EQ(error.message, "Use Singleton.getInstance()"); }
  // The refused construction must not have replaced or cleared the instance that was already
  // there.
  EXPECT_EQ(SoundManager::getInstance(), mixer);
}

// A plain TEST, since the fixture would hold one player for the whole test and this one needs two
// in a row.
TEST(MixerRuns, EachRunHasAFreshMixer) {
  std::vector<std::string> traces;
  flash::setTraceSink([&](std::string_view line) { traces.emplace_back(line); });
  std::shared_ptr<SoundManager> first;
  {
    // The inner block ends the first run, and with it this player, before the second one is made.
    player::Player run(soundLibrary(), {400, 300, 1});
    // The pointer declared outside the block keeps the old mixer alive, so the new one cannot be
    // given the same address and the comparison further down is meaningful.
    first = SoundManager::getInstance();
    first->addSfx(Sound::ofClass("Beep"), "beep");
  }
  player::Player run(soundLibrary(), {400, 300, 1});
  vantor_test::SoundRecording sounds;
  sounds.listen();
  const auto second = SoundManager::getInstance();
  EXPECT_NE(second, first);
  second->play("beep");
  EXPECT_TRUE(sounds.entries().empty());
  // "undefined" shows that the sound registered as "beep" in the first run is unknown to the
  // second mixer, so nothing could start either.
  EXPECT_EQ(traces, std::vector<std::string>{"SOUNDPLAY:: beep undefined"});
  // The sink writes to a local vector by reference and has to go before that vector does.
  flash::setTraceSink(nullptr);
}

// --- every group alike ------------------------------------------------------------------------------

// One group's operations, for the table of group x operation.
struct GroupOps {
  // Tells the groups apart, prints in failure messages and becomes the suffix of each generated
  // test name.
  const char* group;
  void (SoundManager::*add)(std::shared_ptr<Sound>, std::string_view);
  // The arguments are name, start time in ms, loop count and volume. A call through a member
  // pointer gets no default arguments, so all four must be passed.
  void (SoundManager::*play)(std::string_view, int32_t, int32_t, double);
  void (SoundManager::*stop)(std::string_view);
  void (SoundManager::*stopAll)();
  void (SoundManager::*changeVolume)(std::string_view, double);
  // This and the next two fields share one type, as do stopAll and these: swapping two of them in
  // a table below would still compile, so check the order by eye.
  void (SoundManager::*mute)();
  void (SoundManager::*unmute)();
  void (SoundManager::*toggleMute)();
  double (SoundManager::*master)() const;
  void (SoundManager::*setMaster)(double);
  // The arguments are name, target volume, duration, whether the duration counts frames instead of
  // seconds, and whether to stop the channel at the end.
  void (SoundManager::*fade)(std::string_view, double, double, bool, bool);
  void (SoundManager::*fadeAll)(double, double, bool, bool);
};

// The initialisers are matched to the fields of GroupOps by position. A new field needs a value at
// the same place in all three tables.
const GroupOps musicOps{"music",
                        &SoundManager::addMusic,
                        &SoundManager::playMusic,
                        &SoundManager::stopMusic,
                        &SoundManager::stopAllMusic,
                        &SoundManager::changeMusicVolume,
                        &SoundManager::muteAllMusic,
                        &SoundManager::unmuteAllMusic,
                        &SoundManager::toggleMuteMusic,
                        &SoundManager::masterMusicVolume,
                        &SoundManager::setMasterMusicVolume,
                        &SoundManager::fadeMusic,
                        &SoundManager::fadeAllMusic};
const GroupOps sfxOps{"sfx",
                      &SoundManager::addSfx,
                      &SoundManager::playSfx,
                      &SoundManager::stopSfx,
                      &SoundManager::stopAllSfx,
                      &SoundManager::changeSfxVolume,
                      &SoundManager::muteAllSfx,
                      &SoundManager::unmuteAllSfx,
                      &SoundManager::toggleMuteSfx,
                      &SoundManager::masterSfxVolume,
                      &SoundManager::setMasterSfxVolume,
                      &SoundManager::fadeSfx,
                      &SoundManager::fadeAllSfx};
const GroupOps voiceOps{"voice",
                        &SoundManager::addVoice,
                        &SoundManager::playVoice,
                        &SoundManager::stopVoice,
                        &SoundManager::stopAllVoice,
                        &SoundManager::changeVoiceVolume,
                        &SoundManager::muteAllVoice,
                        &SoundManager::unmuteAllVoice,
                        &SoundManager::toggleMuteVoice,
                        &SoundManager::masterVoiceVolume,
                        &SoundManager::setMasterVoiceVolume,
                        &SoundManager::fadeVoice,
                        &SoundManager::fadeAllVoice};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupOps. Without it a failing case would be described by the raw bytes of its pointers.
void PrintTo(const GroupOps& ops, std::ostream* out) { *out << ops.group; }

// "tune" (class Tune) in the group under test; a sound of each other group sounds beside it at
// full volume, so that each case also shows what the operation leaves alone.
class GroupTest : public MixerTest, public ::testing::WithParamInterface<GroupOps> {
 protected:
  // Calls the operation of the group under test in two steps: the member pointer picks a field of
  // the table row, and that field picks the mixer's method. For the sfx row, op(&GroupOps::stop,
  // "tune") ends up as mixer->stopSfx("tune").
  template <class M, class... A>
  auto op(M GroupOps::*member, A&&... args) {
    return ((*mixer).*(GetParam().*member))(std::forward<A>(args)...);
  }

  // The MixerTest part is complete by now, so the mixer, the recording and the first tick are
  // already in place. The bystanders' starts are therefore the first two entries of every log in
  // this suite.
  GroupTest() {
    for (const GroupOps* other : {&musicOps, &sfxOps, &voiceOps}) {
      // The parameter is a copy of a table row, so its address says nothing; the group names are
      // compared as text. The loop variable does point at the tables themselves, which is why the
      // next line may compare addresses.
      if (std::string_view(other->group) == GetParam().group) continue;
      const char* className = other == &musicOps ? "Music" : other == &sfxOps ? "Effect" : "Voice";
      ((*mixer).*(other->add))(sound(className), "bystander");
      ((*mixer).*(other->play))("bystander", 0, 0, 1);
      // Both bystanders carry the same name in different groups, and the class remembered here is
      // what tells their channels apart later.
      bystanders.emplace_back(className);
    }
    op(&GroupOps::add, sound("Tune"), "tune");
  }

  // Volume comes first here because most tests set only that; the mixer's own play takes it last.
  void playTune(double volume = 1, int32_t startTime = 0, int32_t loops = 0) {
    op(&GroupOps::play, "tune", startTime, loops, volume);
  }
  // Gives no value for no channel and also for more than one, so a test that compares with a
  // number also checks that exactly one Tune channel sounds. Stop the tune before playing it
  // again, or an effect or voice would leave two.
  static std::optional<double> tuneVolume() {
    const auto found = volumes("Tune");
    if (found.size() != 1) return std::nullopt;
    return found[0];
  }
  // Demands exactly one channel at exactly full volume. Since the bystanders play once for 8 s
  // from the start of the test, a group test that ran longer would fail here for that reason
  // alone.
  void bystandersUntouched() const {
    for (const std::string& className : bystanders) EXPECT_EQ(volumes(className), std::vector<double>{1}) << className;
  }

  std::vector<std::string> bystanders;
};

// 1.5 x 0.5 gives 0.75. Had the volume been clamped to 1 before the multiplication, the start
// would be recorded at 0.5, so the numbers tell the two apart.
TEST_P(GroupTest, PlayStartsAtTheVolumeTimesTheMasterUnclamped) {
  op(&GroupOps::setMaster, 0.5);
  playTune(1.5, 250, 3);
  // The tune is played after both bystanders, so its start is the last entry. The reference holds
  // because nothing more is played in this test.
  const Entry& start = entries().back();
  EXPECT_EQ(start.sound, "Tune");
  EXPECT_EQ(start.kind, Entry::Start);
  EXPECT_DOUBLE_EQ(start.volume, 0.75);
  EXPECT_EQ(start.startTime, 250);
  EXPECT_EQ(start.loops, 3);
  bystandersUntouched();
}

TEST_P(GroupTest, StopSilencesTheNameOnce) {
  playTune();
  op(&GroupOps::stop, "tune");
  op(&GroupOps::stop, "tune");
  // Neither the second stop nor the unknown name may add an entry or throw.
  op(&GroupOps::stop, "never-registered");
  EXPECT_EQ(kinds("Tune"), (std::vector{Entry::Start, Entry::Stop}));
  bystandersUntouched();

  // Stopping forgets the channel but not the registration, so the same name can be played again.
  playTune();
  op(&GroupOps::stopAll);
  op(&GroupOps::stopAll);
  EXPECT_EQ(kinds("Tune"), (std::vector{Entry::Start, Entry::Stop, Entry::Start, Entry::Stop}));
  bystandersUntouched();
}

TEST_P(GroupTest, ChangeVolumeClampsAndKeepsTheMaster) {
  op(&GroupOps::changeVolume, "tune", 0.5);  // never played: nothing
  EXPECT_TRUE(kinds("Tune").empty());

  op(&GroupOps::setMaster, 0.5);
  playTune();
  // The asked volume is clamped to 0..1 and then multiplied by the master of 0.5: 1.5 becomes 1
  // and is heard at 0.5, -0.3 becomes 0, and 0.6 is heard at 0.3. Halving a double is exact, so
  // plain equality is enough.
  struct Case {
    double asked, heard;
  };
  for (const Case c : {Case{1.5, 0.5}, Case{-0.3, 0}, Case{0.6, 0.3}}) {
    op(&GroupOps::changeVolume, "tune", c.asked);
    EXPECT_EQ(tuneVolume(), c.heard) << c.asked;
  }
  bystandersUntouched();
}

TEST_P(GroupTest, MuteSilencesTheGroupUntilUnmuted) {
  playTune(0.8);
  op(&GroupOps::mute);
  // Muting sets the volume to 0 and leaves the channel playing; a stopped channel would give no
  // value here instead of 0.
  EXPECT_EQ(tuneVolume(), 0);
  bystandersUntouched();

  // Started while muted: silent until unmuted, then at its own volume.
  op(&GroupOps::stop, "tune");
  playTune(0.6);
  EXPECT_EQ(tuneVolume(), 0);
  op(&GroupOps::unmute);
  // The unmuted volume is the 0.6 of the latest play, not the 0.8 from before the mute.
  EXPECT_EQ(tuneVolume(), 0.6);

  op(&GroupOps::toggleMute);
  EXPECT_EQ(tuneVolume(), 0);
  op(&GroupOps::toggleMute);
  EXPECT_EQ(tuneVolume(), 0.6);
  bystandersUntouched();
}

TEST_P(GroupTest, MasterVolumeClampsAndScalesTheGroup) {
  playTune(0.8);
  op(&GroupOps::setMaster, 1.7);
  EXPECT_EQ(op(&GroupOps::master), 1);
  // Turning the master down to 0 must not overwrite the name's own 0.8, which is needed again at
  // the end of this test.
  op(&GroupOps::setMaster, -0.5);
  EXPECT_EQ(op(&GroupOps::master), 0);
  EXPECT_EQ(tuneVolume(), 0);

  op(&GroupOps::mute);
  // A master set while muted is stored at once, as the getter shows, but is not heard until the
  // unmute, which then gives 0.8 x 0.5 = 0.4.
  op(&GroupOps::setMaster, 0.5);
  EXPECT_EQ(op(&GroupOps::master), 0.5);
  EXPECT_EQ(tuneVolume(), 0);
  op(&GroupOps::unmute);
  EXPECT_DOUBLE_EQ(*tuneVolume(), 0.4);
  bystandersUntouched();
}

TEST_P(GroupTest, FadeGoesToTheTargetTimesTheMasterAndMayStop) {
  struct Case {
    double target;  // before the master volume of 0.5; not clamped
    double duration;
    bool useFrames;
    bool stopWhenDone;
    int ticks;  // until the fade is over
  };
  // With this master each play starts at 0.5, and the targets of 1.6, 0 and 0.5 are heard as 0.8,
  // 0 and 0.25. At 30 ticks a second, 2 s take 60 ticks, while a duration in frames takes as many
  // ticks as its number.
  op(&GroupOps::setMaster, 0.5);
  for (const Case c : {Case{1.6, 2, false, false, 60}, Case{0, 2, false, true, 60}, Case{1.6, 30, true, false, 30},
                       Case{0.5, 10, true, true, 10}}) {
    SCOPED_TRACE(testing::Message() << c.target << " over " << c.duration << (c.useFrames ? " frames" : " s"));
    playTune(1);
    op(&GroupOps::fade, "tune", c.target, c.duration, c.useFrames, c.stopWhenDone);
    // One tick before the end the volume must lie strictly between start and target, which catches
    // a fade that is too short or that jumps. The min and max below let one check serve fades in
    // both directions.
    tick(c.ticks - 1);
    ASSERT_TRUE(tuneVolume());
    EXPECT_GT(*tuneVolume(), std::min(0.5, c.target * 0.5));
    EXPECT_LT(*tuneVolume(), std::max(0.5, c.target * 0.5));

    tick();
    const auto& log = entries();
    if (c.stopWhenDone) {
      // No value means that the channel is gone, not merely at volume 0.
      EXPECT_EQ(tuneVolume(), std::nullopt);
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ(log.back().kind, Entry::Stop);
      EXPECT_DOUBLE_EQ(log[log.size() - 2].volume, c.target * 0.5);  // the last write, then the stop
    } else {
      EXPECT_DOUBLE_EQ(*tuneVolume(), c.target * 0.5);
      // The target is the name's volume now: unmuting gives it back.
      op(&GroupOps::mute);
      op(&GroupOps::unmute);
      EXPECT_DOUBLE_EQ(*tuneVolume(), c.target * 0.5);
      // Leaves no Tune channel behind, so that the next case again has exactly one. The four cases
      // take 160 ticks, about 5.3 s, within the bystanders' 8 s.
      op(&GroupOps::stop, "tune");
    }
    bystandersUntouched();
  }
}

TEST_P(GroupTest, FadeWhileMutedOnlyRecordsTheVolume) {
  playTune(1);
  op(&GroupOps::mute);
  // Counted after the mute, whose own volume write is already in the log.
  const size_t before = entries().size();
  op(&GroupOps::fade, "tune", 0.5, 1, false, true);
  // 45 ticks are 1.5 s, past the end of the one-second fade but well within the tune's 4 s, so a
  // stop could only have come from the fade.
  tick(45);
  EXPECT_EQ(entries().size(), before);  // no fade, no stop
  op(&GroupOps::unmute);
  EXPECT_EQ(tuneVolume(), 0.5);
}

TEST_P(GroupTest, FadeAllOfNoLengthStopsTheWholeGroupAtOnce) {
  playTune();
  // No tick follows: a fade of zero length writes its target and stops within the call itself, in
  // that order.
  op(&GroupOps::fadeAll, 0, 0, false, true);
  EXPECT_EQ(kinds("Tune"), (std::vector{Entry::Start, Entry::Volume, Entry::Stop}));
  bystandersUntouched();
}

// The last argument names each case after its group, such as "sfx". GoogleTest needs these
// suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Groups, GroupTest, ::testing::Values(musicOps, sfxOps, voiceOps),
                         [](const auto& test) { return std::string(test.param.group); });

// --- playing by name ------------------------------------------------------------------------------

TEST_F(MixerTest, PlayFindsTheNameInMusicThenEffectsThenVoice) {
  // "x" is registered from voice to music, the reverse of the search order, so the result cannot
  // come from the order of adding. "x" is in all three groups, "y" in effects and voice, and "z"
  // in voice alone.
  mixer->addVoice(sound("Hello"), "x");
  mixer->addSfx(sound("Beep"), "x");
  mixer->addMusic(sound("Theme"), "x");
  mixer->addVoice(sound("Hello"), "y");
  mixer->addSfx(sound("Boop"), "y");
  mixer->addVoice(sound("Hello"), "z");
  for (const char* name : {"x", "y", "z"}) mixer->play(name);
  EXPECT_EQ(sounding(), (std::vector<std::string>{"Theme", "Boop", "Hello"}));
}

TEST_F(MixerTest, PlayTracesTheNameAndItsEffect) {
  mixer->addSfx(sound("Beep"), "beep");
  mixer->addMusic(sound("Theme"), "theme");
  mixer->play("beep");
  mixer->play("theme");
  mixer->play("nothing");
  // The trace looks the name up among the effects only, so "theme" reads "undefined" although it
  // does play, as the next check shows.
  EXPECT_EQ(traces, (std::vector<std::string>{"SOUNDPLAY:: beep [object Beep]", "SOUNDPLAY:: theme undefined",
                                              "SOUNDPLAY:: nothing undefined"}));
  EXPECT_EQ(sounding(), (std::vector<std::string>{"Beep", "Theme"}));
}

TEST_F(MixerTest, PlayMusicStopsAllMusicFirst) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->playMusic("theme", 0, 2147483647, 1);
  tick(10);
  mixer->playMusic("theme", 0, 2147483647, 1);  // starts again from its beginning
  EXPECT_EQ(kinds("Theme"), (std::vector{Entry::Start, Entry::Stop, Entry::Start}));
  // Entry 0 is the first start, 1 its stop and 2 the second start: the replay gets a new channel
  // instead of rewinding the old one.
  EXPECT_NE(entries()[0].channel, entries()[2].channel);

  // The music is stopped before the name is looked up, so even an unknown name leaves silence.
  mixer->playMusic("not-registered");
  EXPECT_TRUE(sounding().empty());
}

TEST_F(MixerTest, CameraStopsAllMusicWhetherOrNotItIsRegistered) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->playMusic("theme");
  // The effect name itself triggers the stop. Nothing is registered under it yet, so the music
  // ends and no sound takes its place.
  mixer->playSfx("Camera");
  EXPECT_TRUE(sounding().empty());

  mixer->addSfx(sound("Camera"), "Camera");
  mixer->playMusic("theme");
  mixer->play("Camera");
  EXPECT_EQ(sounding(), std::vector<std::string>{"Camera"});
  EXPECT_EQ(kinds("Theme"), (std::vector{Entry::Start, Entry::Stop, Entry::Start, Entry::Stop}));
}

TEST_F(MixerTest, ARepeatedEffectLeavesTheFirstChannelPlayingOutOfReach) {
  mixer->addSfx(sound("Beep"), "beep");
  mixer->playSfx("beep");
  tick(6);  // 200 ms
  mixer->playSfx("beep");
  // The mixer keeps one channel per name, the latest. Muting therefore reaches the second play and
  // leaves the first at full volume.
  mixer->muteAllSfx();
  EXPECT_EQ(volumes("Beep"), (std::vector<double>{1, 0}));
  mixer->stopSfx("beep");
  EXPECT_EQ(volumes("Beep"), std::vector<double>{1});

  tick(30);  // the first ends by itself, a second after its start
  // The five entries are two starts, the mute's volume write on the second channel, its stop, and
  // the first channel's natural end at 1000 ms, since it began at 0 ms.
  ASSERT_EQ(entries().size(), 5u);
  EXPECT_EQ(entries().back().kind, Entry::End);
  EXPECT_EQ(entries().back().channel, entries().front().channel);
  EXPECT_EQ(entries().back().time, 1000);
}

TEST_F(MixerTest, ADelayedPlayCannotBeCancelled) {
  mixer->addSfx(sound("Beep"), "beep");
  // The third argument is the delay in ms, which playSfx and its siblings do not take. The call
  // traces at once and again when it falls due, hence one line now and two at the end.
  mixer->play("beep", 0, 500, 0, 1);
  EXPECT_EQ(traces.size(), 1u);
  mixer->stopSfx("beep");
  mixer->stopAll();
  // None of the three calls above and here reaches the pending play; it still starts on the tick
  // at 500 ms.
  com::brimwick::vantor::utils::Time::clearAllDelays();

  tick(14);  // 467 ms
  EXPECT_TRUE(entries().empty());
  tick();  // 500 ms
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].time, 500);
  EXPECT_EQ(traces, (std::vector<std::string>(2, "SOUNDPLAY:: beep [object Beep]")));
}

// The delayed play is the same call made once, later: same start, loop count and volume. The
// largest loop count keeps the effect going until it is stopped.
TEST_F(MixerTest, ADelayedPlayIsTheSameCallMadeOnceLater) {
  mixer->addSfx(sound("Beep"), "beep");
  // Start time 250 and delay 100 differ on purpose, so that mixing up the two arguments would show
  // in the recorded entry.
  mixer->play("beep", 250, 100, 2147483647, 0.6);
  tick(2);  // 67 ms
  EXPECT_TRUE(entries().empty());
  tick();  // 100 ms
  ASSERT_EQ(entries().size(), 1u);
  const Entry start = entries()[0];
  EXPECT_EQ(start.kind, Entry::Start);
  EXPECT_EQ(start.time, 100);
  EXPECT_EQ(start.startTime, 250);
  EXPECT_EQ(start.loops, 2147483647);
  EXPECT_DOUBLE_EQ(start.volume, 0.6);

  tick(30 * 20);  // twenty times the effect's length
  EXPECT_EQ(kinds("Beep"), std::vector{Entry::Start});
  EXPECT_EQ(volumes("Beep"), std::vector<double>{0.6});
  // One line from the call and one from the delayed start; a repeating timer would have added more
  // in these 20 s.
  EXPECT_EQ(traces.size(), 2u);
  mixer->stopSfx("beep");
  EXPECT_EQ(kinds("Beep"), (std::vector{Entry::Start, Entry::Stop}));
}

// Every effect name's channel goes and is forgotten; the music plays on, and so does the first of
// two plays of one name, which was out of reach already.
TEST_F(MixerTest, StopAllSfxStopsAndForgetsTheChannelOfEveryEffect) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->addSfx(sound("Beep"), "beep");
  mixer->addSfx(sound("Boop"), "boop");
  // Registered as "click", because playing an effect under the name "Camera" would stop the theme.
  mixer->addSfx(sound("Camera"), "click");
  mixer->playMusic("theme", 0, 2147483647, 1);
  for (const char* name : {"beep", "boop", "click", "beep"}) mixer->playSfx(name, 0, 2147483647, 1);
  // Entry 0 is the theme's start and 1 the first "beep". The list below plays "beep" again at its
  // end, which puts this channel out of reach.
  const uint64_t firstBeep = entries()[1].channel;

  mixer->stopAllSfx();
  EXPECT_EQ(sounding(), (std::vector<std::string>{"Theme", "Beep"}));
  EXPECT_EQ(Audio::current().playing()[1]->id(), firstBeep);
  EXPECT_EQ(kinds("Boop"), (std::vector{Entry::Start, Entry::Stop}));
  EXPECT_EQ(kinds("Camera"), (std::vector{Entry::Start, Entry::Stop}));

  const size_t before = entries().size();
  mixer->stopAllSfx();
  for (const char* name : {"beep", "boop", "click"}) {
    mixer->stopSfx(name);
    mixer->changeSfxVolume(name, 0.2);
  }
  mixer->muteAllSfx();
  EXPECT_EQ(entries().size(), before) << "nothing of the group is reached any more";
  mixer->unmuteAllSfx();

  // Only the channels were forgotten; the registrations remain, so the name plays again.
  mixer->playSfx("boop");
  EXPECT_EQ(sounding(), (std::vector<std::string>{"Theme", "Beep", "Boop"}));
}

TEST_F(MixerTest, ToggleMuteAllUnmutesOnlyWhenEveryGroupIsMuted) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->addSfx(sound("Beep"), "beep");
  mixer->addVoice(sound("Hello"), "hello");
  for (const char* name : {"theme", "beep", "hello"}) mixer->play(name, 0, 0, 2147483647, 1);
  // Reading with at(0) throws if a class has no channel, so a sound that was stopped instead of
  // muted fails the test.
  const auto heard = [] { return std::vector{volumes("Theme").at(0), volumes("Beep").at(0), volumes("Hello").at(0)}; };
  mixer->muteAllMusic();
  // Only music is muted so far, so this call mutes the other two groups as well. The next one
  // finds all three muted and unmutes them.
  mixer->toggleMuteAll();
  EXPECT_EQ(heard(), (std::vector<double>{0, 0, 0}));
  mixer->toggleMuteAll();
  EXPECT_EQ(heard(), (std::vector<double>{1, 1, 1}));
}

// --- fades ------------------------------------------------------------------------------------------

// The hub music fading out as a game starts, and the hub played again before the fade is over: the
// fade's end must not cut off the new play.
TEST_F(MixerTest, AStaleFadeDoesNotStopTheNamesNewChannel) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->playMusic("theme", 0, 2147483647, 1);
  mixer->fadeMusic("theme", 0, 2, false, true);
  // Half of the 60-tick fade. The 60 ticks after the replay run well past the point where the old
  // fade would have stopped the name.
  tick(30);
  mixer->playMusic("theme", 0, 2147483647, 1);
  const uint64_t replay = entries().back().channel;
  tick(60);  // the fade is long over
  ASSERT_EQ(Audio::current().playing().size(), 1u);
  EXPECT_EQ(Audio::current().playing()[0]->id(), replay);
  EXPECT_EQ(volumes("Theme"), std::vector<double>{1});

  // The same for an effect, whose faded channel plays on out of reach.
  mixer->addSfx(sound("Beep"), "beep");
  mixer->playSfx("beep", 0, 2147483647, 1);
  mixer->fadeSfx("beep", 0, 10, true, true);
  mixer->playSfx("beep", 0, 2147483647, 1);
  tick(20);
  // The old channel fades to 0 but is not stopped, because the name belongs to the new channel by
  // then; the new one stays at 1.
  EXPECT_EQ(volumes("Beep"), (std::vector<double>{0, 1}));
}

TEST_F(MixerTest, ANewerFadeOfTheChannelReplacesTheOlder) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->playMusic("theme", 0, 2147483647, 1);
  mixer->fadeMusic("theme", 0, 2, false, true);
  // The first fade would end at tick 60 and the second ends at 15 + 30 = 45. Waiting 90 more
  // covers both, so a surviving first fade would have stopped the channel.
  tick(15);
  mixer->fadeMusic("theme", 0.5, 1, false, false);
  tick(90);
  EXPECT_EQ(volumes("Theme"), std::vector<double>{0.5});
}

TEST_F(MixerTest, MutingDuringAFadeLetsTheFadeFinish) {
  mixer->addMusic(sound("Theme"), "theme");
  mixer->playMusic("theme");
  mixer->fadeMusic("theme", 0.5, 30, true, false);
  tick(10);
  // The mute writes 0 once, and the running fade writes its own value over it on the next tick. 10
  // + 1 + 19 ticks make up the 30 frames, after which the target of 0.5 is heard.
  mixer->muteAllMusic();
  EXPECT_EQ(volumes("Theme"), std::vector<double>{0});
  tick();
  EXPECT_GT(volumes("Theme").at(0), 0.5);
  tick(19);
  EXPECT_EQ(volumes("Theme"), std::vector<double>{0.5});
}

TEST_F(MixerTest, FadeAllOfNoLengthStopsEveryNameOfTheGroup) {
  mixer->addSfx(sound("Beep"), "beep");
  mixer->addSfx(sound("Boop"), "boop");
  mixer->addSfx(sound("Camera"), "click");
  mixer->addMusic(sound("Theme"), "theme");
  for (const char* name : {"theme", "beep", "boop", "click"}) mixer->play(name, 0, 0, 2147483647, 1);
  // Three names, so that a loop that stops early or skips one while entries are being removed
  // would leave a sound behind.
  mixer->fadeAllSfx(0, 0, false, true);
  EXPECT_EQ(sounding(), std::vector<std::string>{"Theme"});
}

// --- no channel free ------------------------------------------------------------------------------

TEST_F(MixerTest, APlayWithoutAChannelLeavesAnEmptyEntryThatEveryOperationSkips) {
  mixer->addSfx(sound("Beep"), "beep");
  Audio::current().setChannelLimit(1);
  mixer->playSfx("beep", 0, 2147483647, 1);
  mixer->playSfx("beep", 0, 2147483647, 1);  // no channel: the first is out of reach
  mixer->stopSfx("beep");
  mixer->changeSfxVolume("beep", 0.3);
  mixer->muteAllSfx();
  mixer->unmuteAllSfx();
  // Nothing is heard of this now, but the master stays at 0.2 and explains the volume of the last
  // play in this test.
  mixer->setMasterSfxVolume(0.2);
  mixer->fadeSfx("beep", 0, 0, false, true);
  mixer->fadeAll(0, 0, false, true);
  mixer->stopAllSfx();
  tick(60);
  // The single start proves that none of the calls above touched the first channel, which still
  // holds the only free place.
  EXPECT_EQ(kinds("Beep"), std::vector{Entry::Start});
  EXPECT_EQ(volumes("Beep"), std::vector<double>{1});

  // The entry is gone: the name works again once a channel is free.
  Audio::current().setChannelLimit(2);
  // The first channel takes one of the two places and this play the other, at 1 x 0.2. The stop
  // that follows reaches only the new one.
  mixer->playSfx("beep");
  EXPECT_EQ(volumes("Beep"), (std::vector<double>{1, 0.2}));
  mixer->stopSfx("beep");
  EXPECT_EQ(volumes("Beep"), std::vector<double>{1});
}

}  // namespace
