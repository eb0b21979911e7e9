// The sound catalogue on the shipped movie: what it registers with the mixer, the pin tones, and the
// movie's sound table that the catalogue relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/Trace.h"
#include "flash/media/Audio.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "support/SoundRecording.h"

namespace {

using com::brimwick::vantor::SoundsAssets;
using flash::media::Audio;
using lt::qo::lib::sound::SoundManager;
using Entry = Audio::Entry;

// The catalogue as the game's design gives it, written out here on its own: each constant, the sound
// name it holds and the mixer group its name is registered under (None: never registered).
enum class Group { Effect, Music, None };
// One row of the expected table. The constant is what the game's code says and the name is what it
// should say; keeping both lets a test catch a changed constant as well as a missing registration.
struct Named {
  std::string_view constant;
  const char* name;
  Group group;
};
// clang-format off
const Named kCatalogue[] = {
    {SoundsAssets::SOUND_MAGICWAND, "MagicWand", Group::Effect},
    {SoundsAssets::SOUND_HEY, "Kimeliukas_Pasisvekina", Group::Effect},
    {SoundsAssets::SOUND_BITEFOOD, "Bitefood", Group::Effect},
    {SoundsAssets::SOUND_WEBPIN, "WebPin", Group::Effect},
    {SoundsAssets::SOUND_SPIDERDOWN, "Spiderdown", Group::Effect},
    {SoundsAssets::SOUND_FLYBIZZ, "Flybizz", Group::Effect},
    {SoundsAssets::SOUND_DROPPIN, "Droppin", Group::Effect},
    {SoundsAssets::SOUND_DROPPLIUPT, "Droppliupt", Group::Effect},
    {SoundsAssets::SOUND_PLUNKSNASOUND, "PlunksnaSound", Group::Effect},
    {SoundsAssets::SOUND_ROPEWHOOSHSPIN, "RopeWhooshSpin", Group::Effect},
    {SoundsAssets::SOUND_AAAAAAAA1, "Aaaaaa1", Group::Effect},
    {SoundsAssets::SOUND_AAAAAAAA2, "Aaaaaa2", Group::Effect},
    {SoundsAssets::SOUND_AAAAAAAA3, "Aaaaaa3", Group::Effect},
    {SoundsAssets::SOUND_AAAAAAAA4, "Aaaaaa4", Group::Effect},
    {SoundsAssets::SOUND_NUTPOP, "NutPop", Group::Effect},
    {SoundsAssets::SOUND_EATING, "Eating", Group::Effect},
    {SoundsAssets::SOUND_POP, "Pop", Group::Effect},
    {SoundsAssets::SOUND_RAIN, "MildRain", Group::Effect},
    {SoundsAssets::SOUND_ZZZ1, "zzz1", Group::Effect},
    {SoundsAssets::SOUND_ZZZ2, "zzz2", Group::Effect},
    {SoundsAssets::SOUND_APLOSDIMENTAI, "Aplosdimentai", Group::None},
    {SoundsAssets::SOUND_CAMERA, "Camera", Group::Effect},
    {SoundsAssets::SOUND_ZIOVAVIMAS, "Ziovavimas", Group::Effect},
    {SoundsAssets::SOUND_Voras_laizosi, "Voras_laizosi", Group::Effect},
    {SoundsAssets::SOUND_Voras_mirksi, "Voras_mirksi", Group::Effect},
    {SoundsAssets::SOUND_Drugelis_Plasnoja, "Drugelis_Plasnoja", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_Zvereliu_Puzle, "Zvereliu_Puzle", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_Zvereliu_Pagavimas, "Zvereliu_Pagavimas", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_Raktas, "RaktasSnd", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_Raktas_01, "Raktas_01", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_kasasi, "Kurmis_kasasi", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_pasisveikina, "Kurmis_pasisveikina", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_right_key, "Kurmis_right_key", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_sulenda, "Kurmis_sulenda", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_valgo_kirmele, "Kurmis_valgo_kirmele", Group::Effect},
    {SoundsAssets::SOUND_Kurmis_wrong_key, "Kurmis_wrong_key", Group::Effect},
    {SoundsAssets::SOUND_VOVERE1KRAMTO, "Vovere1kramto", Group::Effect},
    {SoundsAssets::SOUND_VOVERE2KRAMTO, "Vovere2kramto", Group::Effect},
    {SoundsAssets::SOUND_VOVERE3KRAMTO, "Vovere3kramto", Group::Effect},
    {SoundsAssets::SOUND_VOVERE4KRAMTO, "Vovere4kramto", Group::Effect},
    {SoundsAssets::SOUND_VOVERE1MIEGA, "Vovere1miega", Group::Effect},
    {SoundsAssets::SOUND_VOVERE2MIEGA, "Vovere2miega", Group::Effect},
    {SoundsAssets::SOUND_VOVERE3MIEGA, "Vovere3miega", Group::Effect},
    {SoundsAssets::SOUND_VOVERE4MIEGA, "Vovere4miega", Group::Effect},
    {SoundsAssets::SOUND_VOVERE1_SPJAUNA, "Vovere1spj", Group::Effect},
    {SoundsAssets::SOUND_VOVERE2_SPJAUNA, "Vovere2spj", Group::Effect},
    {SoundsAssets::SOUND_VOVERE3_SPJAUNA, "Vovere3spj", Group::Effect},
    {SoundsAssets::SOUND_VOVERE4_SPJAUNA, "Vovere4spj", Group::Effect},
    {SoundsAssets::SOUND_VOVERE1_OUU, "Vovere1_ouu", Group::Effect},
    {SoundsAssets::SOUND_VOVERE2_OUU, "Vovere2_ouu", Group::Effect},
    {SoundsAssets::SOUND_VOVERE3_OUU, "Vovere3_ouu", Group::Effect},
    {SoundsAssets::SOUND_VOVERE4_OUU, "Vovere4_ouu", Group::Effect},
    {SoundsAssets::SOUND_BezdukasSND, "BezdukasSND", Group::Effect},
    {SoundsAssets::SOUND_KomkorezisSND, "KomkorezisSND", Group::Effect},
    {SoundsAssets::SOUND_MusmireSND, "MusmireSND", Group::Effect},
    {SoundsAssets::SOUND_RiesutasSND, "RiesutasSND", Group::Effect},
    {SoundsAssets::SOUND_RiesutasKirmeleSND, "RiesutasKirmeleSND", Group::Effect},
    {SoundsAssets::SOUND_VOVERESRIESUTAS1, "VoveresRiesutas1", Group::None},
    {SoundsAssets::SOUND_VOVERESRIESUTAS, "VoveresRiesutas", Group::None},
    {SoundsAssets::SOUND_VOVER_Padla_Ilenda, "Padla_Ilenda", Group::Effect},
    {SoundsAssets::SOUND_VOVER_Padla_Islenda, "Padla_Islenda", Group::Effect},
    {SoundsAssets::SOUND_VOVER_Padla_Sypsosi, "Padla_Sypsosi", Group::Effect},
    {SoundsAssets::SOUND_VOVER_Tevas_navigacija, "Tevas_navigacija", Group::Effect},
    {SoundsAssets::SOUND_VORAS_BIMBALAS, "bimbalasSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_MUSE, "museSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_SHIRSE, "shirseSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_UODAS, "uodasSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_BIMBALAS_TINKLAS, "bimbalas_tinklasSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_MUSE_TINKLAS, "muse_tinklasSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_SHIRSE_TINKLAS, "shirse_tinklasSND", Group::Effect},
    {SoundsAssets::SOUND_VORAS_UODAS_TINKLAS, "uodas_tinklasSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_PELE, "peleSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_BARSUKAS, "barsukasSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_DRIEZAS, "driezasSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_PAUKSTIS, "paukstisSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_SIKSNOSPARNIS, "siksnosparnisSND", Group::Effect},
    {SoundsAssets::SOUND_PELEDA_PELEDA, "PeledaSND", Group::None},
    {SoundsAssets::SOUND_PELEDA_PELEDAKANRKIA, "peledaKnarkia", Group::None},
    {SoundsAssets::SOUND_EZYS_AAA, "Aaaaaa3", Group::Effect},
    {SoundsAssets::SOUND_EZYS_COLD, "ColdSND", Group::Effect},
    {SoundsAssets::SOUND_Debeselis_Atsisveikina, "Debeselis_Atsisveikina", Group::Effect},
    {SoundsAssets::SOUND_Debeselis_Pasisveikina, "Debeselis_Pasisveikina", Group::Effect},
    {SoundsAssets::SOUND_Drugelis_Pasisvekina, "Drugelis_Pasisvekina", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_A, "Eziukas_A", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Kalena_Dantimis, "Eziukas_Kalena_Dantimis", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Kojos_Kelmas, "Eziukas_Kojos_Kelmas", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Nenori_Musmires, "Eziukas_Nenori_Musmires", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Nusoka_nuoKelmo, "Eziukas_Nusoka_nuoKelmo", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Paima_Gele, "Eziukas_Paima_Gele", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Rodo_iDebeseli, "Eziukas_Rodo_iDebeseli", Group::Effect},
    {SoundsAssets::SOUND_Eziukas_Valgo, "Eziukas_Valgo", Group::Effect},
    {SoundsAssets::SOUND_Gele_Uoga_01, "Gele_Uoga_01", Group::Effect},
    {SoundsAssets::SOUND_Gele_Uoga_02, "Gele_Uoga_02", Group::Effect},
    {SoundsAssets::SOUND_Zuikis_Wiau, "Zuikis_Wiau", Group::Effect},
    {SoundsAssets::MUZIC_VOVERESMUZ, "VoveresMuz", Group::Music},
    {SoundsAssets::MUZIC_VORASMUZ, "VorasMuz", Group::Music},
    {SoundsAssets::MUZIC_VORASMUZGAME, "VorasMuzGame", Group::Music},
    {SoundsAssets::MUZIC_VORASMUZGALAS, "VorasMuzGalas", Group::Music},
    {SoundsAssets::MUZIC_PELEDA, "PeledaMZK", Group::Music},
    {SoundsAssets::MUZIC_KIRMELE, "kilmeleMZK", Group::Music},
    {SoundsAssets::MUZIC_KURMIS, "kurmisMZK", Group::Music},
    {SoundsAssets::MUZIC_EZYS, "EzysMuz", Group::Music},
    {SoundsAssets::MUZIC_Paukstukai, "Paukstukai", Group::Music},
    {SoundsAssets::MUZIC_TEVAMS, "Tevams", Group::Music},
};
// clang-format on

// The movie's class of a sound name.
std::string classOf(std::string_view name) { return name == "kurmisMZK" ? "KurmisMZK" : std::string(name); }

// Runs on the real movie instead of a made-up library. The catalogue is not loaded here: each test
// calls initManager itself, since one of them first checks the state before that call. The volume
// plugin is not activated, as nothing in these tests fades.
class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    // Traces are collected, not printed, so that a test can compare the exact lines.
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    sounds.listen();
    player.tick();
  }
  // Removes the sink before the vector it writes to is destroyed, since the lambda points into
  // this object.
  ~CatalogueTest() override { flash::setTraceSink(nullptr); }

  // The classes whose channels started since the entry `from`.
  std::vector<std::string> startedSince(size_t from) const {
    // Pass the size of the log taken before an action to see only what that action started; 0
    // gives every start of the run. Stops and volume writes are passed over, so stopping between
    // two actions does not disturb the result.
    std::vector<std::string> classes;
    const auto& entries = sounds.entries();
    for (size_t i = from; i < entries.size(); ++i)
      if (entries[i].kind == Entry::Start) classes.push_back(entries[i].sound);
    return classes;
  }

  std::vector<std::string> traces;
  // Must stay above the mixer, which is fetched for the run this player begins.
  player::Player player{vantor_test::mainMovie(), {1024, 768, 1}};
  vantor_test::SoundRecording sounds;
  std::shared_ptr<SoundManager> mixer = SoundManager::getInstance();
};

TEST_F(CatalogueTest, EachNameIsRegisteredInItsGroupAndPlaysItsSoundOfTheMovie) {
  SoundsAssets::initManager();
  // Collects what was really heard over the whole loop, for the comparison with the movie at the
  // end. Being a set, it takes in "Aaaaaa3", which two constants share, once.
  std::set<std::string> heardClasses;
  for (const Named& entry : kCatalogue) {
    SCOPED_TRACE(entry.name);
    // Checks the constant's own text first; from here on the loop works with the expected name
    // alone.
    EXPECT_EQ(entry.constant, entry.name);
    // Each name is tried in all three groups, not just its own, so a name registered in the wrong
    // group, or in two, is found. The log's size is noted before each try to tell the starts
    // apart.
    const size_t beforeEffect = sounds.entries().size();
    mixer->playSfx(entry.name);
    // Stopping after each try keeps channels from piling up over the roughly one hundred names and
    // using up the free ones.
    mixer->stopAllSfx();
    const auto asEffect = startedSince(beforeEffect);
    const size_t beforeMusic = sounds.entries().size();
    mixer->playMusic(entry.name);
    mixer->stopAllMusic();
    const auto asMusic = startedSince(beforeMusic);
    const size_t beforeVoice = sounds.entries().size();
    // Nothing needs stopping after this one, because no voice is expected to start.
    mixer->playVoice(entry.name);
    EXPECT_TRUE(startedSince(beforeVoice).empty()) << "no voice is registered";

    // Exactly one start in the name's own group and none in the other. A name of Group::None must
    // start nothing in either.
    EXPECT_EQ(asEffect.size(), entry.group == Group::Effect ? 1u : 0u);
    EXPECT_EQ(asMusic.size(), entry.group == Group::Music ? 1u : 0u);
    for (const auto& heard : {asEffect, asMusic}) {
      for (const std::string& sound : heard) {
        // The class is the name itself except for "kurmisMZK", whose class begins with a capital
        // K.
        EXPECT_EQ(sound, classOf(entry.name));
        heardClasses.insert(sound);
      }
    }
  }
  // Against the movie's sound table: every sound of it is the catalogue's, or one of the 21 pin tones.
  std::set<std::string> movieClasses;
  // Both directions matter. A movie sound that no name reaches is missing from the heard set, and
  // a class that is heard but absent from the table is missing from this one; either makes the
  // sets differ.
  for (const auto& [className, sound] : vantor_test::mainMovie()->sounds()) movieClasses.insert(className);
  // The tones t1 to t21 are not registered with the mixer, so the loop above cannot have heard
  // them and they are added by hand.
  for (int i = 1; i <= 21; ++i) heardClasses.insert("t" + std::to_string(i));
  EXPECT_EQ(heardClasses, movieClasses);
}

TEST_F(CatalogueTest, TheHedgehogsCryIsTheFourthScream) {
  SoundsAssets::initManager();
  // Two constants hold the same text, so they lead to one registration, and playing either gives
  // the same sound.
  EXPECT_EQ(SoundsAssets::SOUND_EZYS_AAA, SoundsAssets::SOUND_AAAAAAAA3);
  mixer->play(SoundsAssets::SOUND_EZYS_AAA);
  mixer->play(SoundsAssets::SOUND_AAAAAAAA3);
  // Two starts and no stop needed between them: repeating an effect starts a second channel next
  // to the first.
  EXPECT_EQ(startedSince(0), (std::vector<std::string>{"Aaaaaa3", "Aaaaaa3"}));
}

TEST_F(CatalogueTest, ANameWithoutASoundOnlyTraces) {
  SoundsAssets::initManager();
  mixer->play(SoundsAssets::SOUND_PELEDA_PELEDA);
  // The name has a constant but no registration. Playing it still writes the trace line, with
  // "undefined" in place of the sound, and starts nothing.
  EXPECT_EQ(traces, std::vector<std::string>{"SOUNDPLAY:: PeledaSND undefined"});
  EXPECT_TRUE(sounds.entries().empty());
}

TEST_F(CatalogueTest, TheCameraSilencesTheMusic) {
  SoundsAssets::initManager();
  // The largest loop count keeps the music going, so its end can only come from the camera.
  mixer->playMusic(SoundsAssets::MUZIC_Paukstukai, 0, 2147483647, 1);
  mixer->play(SoundsAssets::SOUND_CAMERA);
  const auto& entries = sounds.entries();
  // Entry 0 is the music's start. The checks below fix the order of the other two: the music stops
  // before the camera's sound starts.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].sound, "Paukstukai");
  EXPECT_EQ(entries[1].kind, Entry::Stop);
  EXPECT_EQ(entries[2].sound, "Camera");
  EXPECT_EQ(entries[2].kind, Entry::Start);
}

TEST_F(CatalogueTest, PinTonesRiseAndSoundOutsideTheMixer) {
  // The list is static and so outlives any one test; it has to be empty in a new run until
  // initManager fills it.
  EXPECT_TRUE(SoundsAssets::pinSounds.empty());
  SoundsAssets::initManager();
  ASSERT_EQ(SoundsAssets::pinSounds.size(), 21u);
  // Holds the previous tone's note. Starting at 0 makes the first comparison ask only for a
  // positive value, and each later tone must be strictly higher than the one before.
  double below = 0;
  for (size_t i = 0; i < SoundsAssets::pinSounds.size(); ++i) {
    const auto& tone = *SoundsAssets::pinSounds[i];
    // The list counts from 0 and the classes from 1, so index 0 is "t1" and index 20 is "t21".
    EXPECT_EQ(tone.className(), "t" + std::to_string(i + 1));
    EXPECT_GT(tone.length(), 0) << i;
    // The tone object does not give its pitch, so the movie's own record of the class is read for
    // it.
    const movie::Sound& record = *vantor_test::mainMovie()->sound(tone.className());
    // One note exactly, checked with ASSERT because the next lines read notes[0].
    ASSERT_EQ(record.notes.size(), 1u) << i;
    EXPECT_GT(record.notes[0], below) << i;
    below = record.notes[0];
  }

  // The mute comes before the tone and the stop after it, so both are shown to pass it by: it
  // still sounds, and at volume 1, because it is played on the Sound itself and the mixer holds no
  // channel for it.
  mixer->muteAll();
  SoundsAssets::pinSounds[20]->play();
  mixer->stopAll();
  // Has to hold before the channel is read by index in the lines below.
  ASSERT_EQ(Audio::current().playing().size(), 1u);
  EXPECT_EQ(Audio::current().playing()[0]->sound().className, "t21");
  EXPECT_EQ(Audio::current().playing()[0]->volume(), 1);
  // The tone is told apart from what the mixer plays.
  EXPECT_TRUE(Audio::current().playing()[0]->direct());
  mixer->unmuteAll();
  // The clock does not move in this test, so the tone is still sounding and this effect becomes
  // the second channel. Its direct flag is false, as the mixer started it.
  mixer->play("Droppin");
  ASSERT_EQ(Audio::current().playing().size(), 2u);
  EXPECT_EQ(Audio::current().playing()[1]->sound().className, "Droppin");
  EXPECT_FALSE(Audio::current().playing()[1]->direct());
}

// The movie's side: a sound for every class the catalogue names, none for the silent names.
TEST(SoundTable, TheMovieHoldsEveryRegisteredNameAndNoneOfTheOthers) {
  // No player is made: this looks at the movie's data alone, so a failure here points to the movie
  // and not to the mixer or the catalogue's registration.
  const auto library = vantor_test::mainMovie();
  for (const Named& entry : kCatalogue) {
    // The lookup gives a null pointer for a class the movie lacks, which is the expected answer
    // for the names of Group::None.
    const movie::Sound* sound = library->sound(classOf(entry.name));
    if (entry.group == Group::None) {
      EXPECT_EQ(sound, nullptr) << entry.name;
      // The pointer is null for these names, so the duration check below must not be reached.
      continue;
    }
    // ASSERT instead of EXPECT, because the line after it reads through the pointer.
    ASSERT_NE(sound, nullptr) << entry.name;
    EXPECT_GT(sound->duration, 0) << entry.name;
  }
}

TEST(SoundTable, ANewRunStartsWithoutTheCatalogue) {
  {
    // The first run ends with this block, before the second player is made; the catalogue and its
    // tones must not carry over.
    player::Player run(vantor_test::mainMovie(), {1024, 768, 1});
    SoundsAssets::initManager();
    // Makes sure that the first run did fill the list, or finding it empty later would prove
    // nothing.
    ASSERT_FALSE(SoundsAssets::pinSounds.empty());
  }
  player::Player run(vantor_test::mainMovie(), {1024, 768, 1});
  vantor_test::SoundRecording sounds;
  sounds.listen();
  EXPECT_TRUE(SoundsAssets::pinSounds.empty());
  // Playing an unknown name writes a trace line. This sink swallows it, since only the absence of
  // a sound is checked here.
  flash::setTraceSink([](std::string_view) {});
  // "Pop" is a registered effect once initManager has run, so silence shows that the second run's
  // mixer has not kept the registration.
  SoundManager::getInstance()->play(SoundsAssets::SOUND_POP);
  flash::setTraceSink(nullptr);
  EXPECT_TRUE(sounds.entries().empty());
}

}  // namespace
