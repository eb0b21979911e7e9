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

namespace {

using com::brimwick::vantor::SoundsAssets;
using flash::media::Audio;
using lt::qo::lib::sound::SoundManager;
using Entry = Audio::Entry;

// Every name constant of the catalogue.
// clang-format off
const std::vector<std::string_view> soundConstants = {
    SoundsAssets::SOUND_MAGICWAND, SoundsAssets::SOUND_HEY, SoundsAssets::SOUND_BITEFOOD,
    SoundsAssets::SOUND_WEBPIN, SoundsAssets::SOUND_SPIDERDOWN, SoundsAssets::SOUND_FLYBIZZ,
    SoundsAssets::SOUND_DROPPIN, SoundsAssets::SOUND_DROPPLIUPT, SoundsAssets::SOUND_PLUNKSNASOUND,
    SoundsAssets::SOUND_ROPEWHOOSHSPIN, SoundsAssets::SOUND_AAAAAAAA1, SoundsAssets::SOUND_AAAAAAAA2,
    SoundsAssets::SOUND_AAAAAAAA3, SoundsAssets::SOUND_AAAAAAAA4, SoundsAssets::SOUND_NUTPOP,
    SoundsAssets::SOUND_EATING, SoundsAssets::SOUND_POP, SoundsAssets::SOUND_RAIN, SoundsAssets::SOUND_ZZZ1,
    SoundsAssets::SOUND_ZZZ2, SoundsAssets::SOUND_APLOSDIMENTAI, SoundsAssets::SOUND_CAMERA,
    SoundsAssets::SOUND_ZIOVAVIMAS, SoundsAssets::SOUND_Voras_laizosi, SoundsAssets::SOUND_Voras_mirksi,
    SoundsAssets::SOUND_Drugelis_Plasnoja, SoundsAssets::SOUND_PELEDA_Zvereliu_Puzle,
    SoundsAssets::SOUND_PELEDA_Zvereliu_Pagavimas, SoundsAssets::SOUND_Kurmis_Raktas,
    SoundsAssets::SOUND_Kurmis_Raktas_01, SoundsAssets::SOUND_Kurmis_kasasi,
    SoundsAssets::SOUND_Kurmis_pasisveikina, SoundsAssets::SOUND_Kurmis_right_key,
    SoundsAssets::SOUND_Kurmis_sulenda, SoundsAssets::SOUND_Kurmis_valgo_kirmele,
    SoundsAssets::SOUND_Kurmis_wrong_key, SoundsAssets::SOUND_VOVERE1KRAMTO, SoundsAssets::SOUND_VOVERE2KRAMTO,
    SoundsAssets::SOUND_VOVERE3KRAMTO, SoundsAssets::SOUND_VOVERE4KRAMTO, SoundsAssets::SOUND_VOVERE1MIEGA,
    SoundsAssets::SOUND_VOVERE2MIEGA, SoundsAssets::SOUND_VOVERE3MIEGA, SoundsAssets::SOUND_VOVERE4MIEGA,
    SoundsAssets::SOUND_VOVERE1_SPJAUNA, SoundsAssets::SOUND_VOVERE2_SPJAUNA,
    SoundsAssets::SOUND_VOVERE3_SPJAUNA, SoundsAssets::SOUND_VOVERE4_SPJAUNA, SoundsAssets::SOUND_VOVERE1_OUU,
    SoundsAssets::SOUND_VOVERE2_OUU, SoundsAssets::SOUND_VOVERE3_OUU, SoundsAssets::SOUND_VOVERE4_OUU,
    SoundsAssets::SOUND_BezdukasSND, SoundsAssets::SOUND_KomkorezisSND, SoundsAssets::SOUND_MusmireSND,
    SoundsAssets::SOUND_RiesutasSND, SoundsAssets::SOUND_RiesutasKirmeleSND,
    SoundsAssets::SOUND_VOVERESRIESUTAS1, SoundsAssets::SOUND_VOVERESRIESUTAS,
    SoundsAssets::SOUND_VOVER_Padla_Ilenda, SoundsAssets::SOUND_VOVER_Padla_Islenda,
    SoundsAssets::SOUND_VOVER_Padla_Sypsosi, SoundsAssets::SOUND_VOVER_Tevas_navigacija,
    SoundsAssets::SOUND_VORAS_BIMBALAS, SoundsAssets::SOUND_VORAS_MUSE, SoundsAssets::SOUND_VORAS_SHIRSE,
    SoundsAssets::SOUND_VORAS_UODAS, SoundsAssets::SOUND_VORAS_BIMBALAS_TINKLAS,
    SoundsAssets::SOUND_VORAS_MUSE_TINKLAS, SoundsAssets::SOUND_VORAS_SHIRSE_TINKLAS,
    SoundsAssets::SOUND_VORAS_UODAS_TINKLAS, SoundsAssets::SOUND_PELEDA_PELE,
    SoundsAssets::SOUND_PELEDA_BARSUKAS, SoundsAssets::SOUND_PELEDA_DRIEZAS,
    SoundsAssets::SOUND_PELEDA_PAUKSTIS, SoundsAssets::SOUND_PELEDA_SIKSNOSPARNIS,
    SoundsAssets::SOUND_PELEDA_PELEDA, SoundsAssets::SOUND_PELEDA_PELEDAKANRKIA, SoundsAssets::SOUND_EZYS_AAA,
    SoundsAssets::SOUND_EZYS_COLD, SoundsAssets::SOUND_Debeselis_Atsisveikina,
    SoundsAssets::SOUND_Debeselis_Pasisveikina, SoundsAssets::SOUND_Drugelis_Pasisvekina,
    SoundsAssets::SOUND_Eziukas_A, SoundsAssets::SOUND_Eziukas_Kalena_Dantimis,
    SoundsAssets::SOUND_Eziukas_Kojos_Kelmas, SoundsAssets::SOUND_Eziukas_Nenori_Musmires,
    SoundsAssets::SOUND_Eziukas_Nusoka_nuoKelmo, SoundsAssets::SOUND_Eziukas_Paima_Gele,
    SoundsAssets::SOUND_Eziukas_Rodo_iDebeseli, SoundsAssets::SOUND_Eziukas_Valgo,
    SoundsAssets::SOUND_Gele_Uoga_01, SoundsAssets::SOUND_Gele_Uoga_02, SoundsAssets::SOUND_Zuikis_Wiau
};
// clang-format on
// clang-format off
const std::vector<std::string_view> musicConstants = {
    SoundsAssets::MUZIC_VOVERESMUZ, SoundsAssets::MUZIC_VORASMUZ, SoundsAssets::MUZIC_VORASMUZGAME,
    SoundsAssets::MUZIC_VORASMUZGALAS, SoundsAssets::MUZIC_PELEDA, SoundsAssets::MUZIC_KIRMELE,
    SoundsAssets::MUZIC_KURMIS, SoundsAssets::MUZIC_EZYS, SoundsAssets::MUZIC_Paukstukai,
    SoundsAssets::MUZIC_TEVAMS
};
// clang-format on

// The names that have no sound in the movie.
const std::set<std::string, std::less<>> silentNames = {"Aplosdimentai", "VoveresRiesutas1", "VoveresRiesutas",
                                                        "PeledaSND", "peledaKnarkia"};

// The movie's class of a sound name.
std::string classOf(std::string_view name) { return name == "kurmisMZK" ? "KurmisMZK" : std::string(name); }

class CatalogueTest : public ::testing::Test {
 protected:
  CatalogueTest() {
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
    player.tick();
  }
  ~CatalogueTest() override { flash::setTraceSink(nullptr); }

  // The classes whose channels started since the entry `from`.
  static std::vector<std::string> startedSince(size_t from) {
    std::vector<std::string> classes;
    const auto& entries = Audio::current().entries();
    for (size_t i = from; i < entries.size(); ++i)
      if (entries[i].kind == Entry::Start) classes.push_back(entries[i].sound);
    return classes;
  }

  std::vector<std::string> traces;
  player::Player player{vantor_test::mainMovie(), {1024, 768, 1}};
  std::shared_ptr<SoundManager> mixer = SoundManager::getInstance();
};

TEST_F(CatalogueTest, RegistersEightyEightEffectsAndTenMusicAndNoVoice) {
  SoundsAssets::initManager();
  std::vector<std::string_view> all = soundConstants;
  all.insert(all.end(), musicConstants.begin(), musicConstants.end());

  std::map<std::string, std::string, std::less<>> effects, music;  // name -> class heard
  std::set<std::string, std::less<>> unheard;
  for (const std::string_view name : all) {
    SCOPED_TRACE(name);
    const size_t before = Audio::current().entries().size();
    mixer->playSfx(name);
    mixer->stopAllSfx();
    if (const auto heard = startedSince(before); !heard.empty()) effects.emplace(name, heard.at(0));

    const size_t beforeMusic = Audio::current().entries().size();
    mixer->playMusic(name);
    mixer->stopAllMusic();
    if (const auto heard = startedSince(beforeMusic); !heard.empty()) music.emplace(name, heard.at(0));

    const size_t beforeVoice = Audio::current().entries().size();
    mixer->playVoice(name);
    EXPECT_TRUE(startedSince(beforeVoice).empty());

    if (!effects.contains(name) && !music.contains(name)) unheard.emplace(name);
  }

  EXPECT_EQ(effects.size(), 88u);
  EXPECT_EQ(music.size(), 10u);
  EXPECT_EQ(unheard, silentNames);
  for (const std::string_view name : musicConstants) EXPECT_TRUE(music.contains(name)) << name;
  for (const auto& [name, heard] : effects) EXPECT_EQ(heard, name);
  for (const auto& [name, heard] : music) EXPECT_EQ(heard, classOf(name));
  EXPECT_EQ(music.at(std::string(SoundsAssets::MUZIC_KURMIS)), "KurmisMZK");
}

TEST_F(CatalogueTest, TheHedgehogsCryIsTheFourthScream) {
  SoundsAssets::initManager();
  EXPECT_EQ(SoundsAssets::SOUND_EZYS_AAA, SoundsAssets::SOUND_AAAAAAAA3);
  mixer->play(SoundsAssets::SOUND_EZYS_AAA);
  mixer->play(SoundsAssets::SOUND_AAAAAAAA3);
  EXPECT_EQ(startedSince(0), (std::vector<std::string>{"Aaaaaa3", "Aaaaaa3"}));
}

TEST_F(CatalogueTest, ANameWithoutASoundOnlyTraces) {
  SoundsAssets::initManager();
  mixer->play(SoundsAssets::SOUND_PELEDA_PELEDA);
  EXPECT_EQ(traces, std::vector<std::string>{"SOUNDPLAY:: PeledaSND undefined"});
  EXPECT_TRUE(Audio::current().entries().empty());
}

TEST_F(CatalogueTest, TheCameraSilencesTheMusic) {
  SoundsAssets::initManager();
  mixer->playMusic(SoundsAssets::MUZIC_Paukstukai, 0, 2147483647, 1);
  mixer->play(SoundsAssets::SOUND_CAMERA);
  const auto& entries = Audio::current().entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].sound, "Paukstukai");
  EXPECT_EQ(entries[1].kind, Entry::Stop);
  EXPECT_EQ(entries[2].sound, "Camera");
  EXPECT_EQ(entries[2].kind, Entry::Start);
}

TEST_F(CatalogueTest, PinTonesRiseAndSoundOutsideTheMixer) {
  EXPECT_TRUE(SoundsAssets::pinSounds.empty());
  SoundsAssets::initManager();
  ASSERT_EQ(SoundsAssets::pinSounds.size(), 21u);
  double below = 0;
  for (size_t i = 0; i < SoundsAssets::pinSounds.size(); ++i) {
    const auto& tone = *SoundsAssets::pinSounds[i];
    EXPECT_EQ(tone.className(), "t" + std::to_string(i + 1));
    EXPECT_GT(tone.length(), 0) << i;
    const movie::Sound& record = *vantor_test::mainMovie()->sound(tone.className());
    ASSERT_EQ(record.notes.size(), 1u) << i;
    EXPECT_GT(record.notes[0], below) << i;
    below = record.notes[0];
  }

  mixer->muteAll();
  SoundsAssets::pinSounds[20]->play();
  mixer->stopAll();
  ASSERT_EQ(Audio::current().playing().size(), 1u);
  EXPECT_EQ(Audio::current().playing()[0]->sound().className, "t21");
  EXPECT_EQ(Audio::current().playing()[0]->volume(), 1);
}

// The movie's side: a sound for every class the catalogue names, none for the silent names.
TEST(SoundTable, TheMovieHoldsEveryClassOfTheCatalogue) {
  const auto library = vantor_test::mainMovie();
  std::set<std::string> classes;
  for (const auto& constants : {soundConstants, musicConstants})
    for (const std::string_view name : constants)
      if (!silentNames.contains(name)) classes.insert(classOf(name));
  for (int i = 1; i <= 21; ++i) classes.insert("t" + std::to_string(i));
  EXPECT_EQ(classes.size(), 119u);
  for (const std::string& className : classes) {
    const movie::Sound* sound = library->sound(className);
    ASSERT_NE(sound, nullptr) << className;
    EXPECT_GT(sound->duration, 0) << className;
  }
  for (const auto& name : silentNames) EXPECT_EQ(library->sound(name), nullptr) << name;
}

TEST(SoundTable, ANewRunStartsWithoutTheCatalogue) {
  {
    player::Player run(vantor_test::mainMovie(), {1024, 768, 1});
    SoundsAssets::initManager();
    ASSERT_FALSE(SoundsAssets::pinSounds.empty());
  }
  player::Player run(vantor_test::mainMovie(), {1024, 768, 1});
  EXPECT_TRUE(SoundsAssets::pinSounds.empty());
  flash::setTraceSink([](std::string_view) {});
  SoundManager::getInstance()->play(SoundsAssets::SOUND_POP);
  flash::setTraceSink(nullptr);
  EXPECT_TRUE(Audio::current().entries().empty());
}

}  // namespace
