/*
 * Loads the movie's sounds by class name and hands them to the mixer under their catalogue names,
 * effects and music by separate calls. The pin tones take another path: they are kept in pinSounds
 * and never reach the mixer. initManager fills everything, and restoreStatics empties the tones
 * again, so initManager has to run before the tones are used.
 */
#include "com/brimwick/vantor/SoundsAssets.h"

#include <string>

#include "flash/Runtime.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace com::brimwick::vantor {

namespace {

// Gives the runtime the reset function along with the one changeable static of the class.
const bool pinSoundsPerRun = flash::Runtime::perRun(&SoundsAssets::restoreStatics, SoundsAssets::pinSounds);

// Must match the number of tone classes, t1 onwards, that the movie holds.
constexpr int PIN_TONES = 21;

// The movie's class of a registered sound.
std::string_view soundClass(std::string_view name) { return name == SoundsAssets::MUZIC_KURMIS ? "KurmisMZK" : name; }

}  // namespace

std::vector<std::shared_ptr<flash::media::Sound>> SoundsAssets::pinSounds;

// Only this list's share of each tone is dropped; a holder of its own shared pointer keeps the
// sound.
void SoundsAssets::restoreStatics() { pinSounds.clear(); }

void SoundsAssets::initManager() {
  // "Aaaaaa3" is here twice (also as the hedgehog's cry): the later registration stands.
  // clang-format off
  static constexpr std::string_view effects[] = {
    SOUND_MAGICWAND, SOUND_HEY, SOUND_BITEFOOD, SOUND_WEBPIN, SOUND_SPIDERDOWN, SOUND_FLYBIZZ, SOUND_DROPPIN,
    SOUND_DROPPLIUPT, SOUND_PLUNKSNASOUND, SOUND_ROPEWHOOSHSPIN, SOUND_AAAAAAAA1, SOUND_AAAAAAAA2,
    SOUND_AAAAAAAA3, SOUND_AAAAAAAA4, SOUND_NUTPOP, SOUND_EATING, SOUND_POP, SOUND_RAIN, SOUND_ZZZ1,
    SOUND_ZZZ2, SOUND_CAMERA, SOUND_ZIOVAVIMAS, SOUND_Voras_laizosi, SOUND_Voras_mirksi,
    SOUND_Drugelis_Plasnoja, SOUND_PELEDA_Zvereliu_Puzle, SOUND_PELEDA_Zvereliu_Pagavimas, SOUND_Kurmis_Raktas,
    SOUND_Kurmis_Raktas_01, SOUND_Kurmis_kasasi, SOUND_Kurmis_pasisveikina, SOUND_Kurmis_right_key,
    SOUND_Kurmis_sulenda, SOUND_Kurmis_valgo_kirmele, SOUND_Kurmis_wrong_key, SOUND_VOVERE1KRAMTO,
    SOUND_VOVERE2KRAMTO, SOUND_VOVERE3KRAMTO, SOUND_VOVERE4KRAMTO, SOUND_VOVERE1MIEGA, SOUND_VOVERE2MIEGA,
    SOUND_VOVERE3MIEGA, SOUND_VOVERE4MIEGA, SOUND_VOVERE1_SPJAUNA, SOUND_VOVERE2_SPJAUNA,
    SOUND_VOVERE3_SPJAUNA, SOUND_VOVERE4_SPJAUNA, SOUND_VOVERE1_OUU, SOUND_VOVERE2_OUU, SOUND_VOVERE3_OUU,
    SOUND_VOVERE4_OUU, SOUND_BezdukasSND, SOUND_KomkorezisSND, SOUND_MusmireSND, SOUND_RiesutasSND,
    SOUND_RiesutasKirmeleSND, SOUND_VOVER_Padla_Ilenda, SOUND_VOVER_Padla_Islenda, SOUND_VOVER_Padla_Sypsosi,
    SOUND_VOVER_Tevas_navigacija, SOUND_VORAS_BIMBALAS, SOUND_VORAS_MUSE, SOUND_VORAS_SHIRSE,
    SOUND_VORAS_UODAS, SOUND_VORAS_BIMBALAS_TINKLAS, SOUND_VORAS_MUSE_TINKLAS, SOUND_VORAS_SHIRSE_TINKLAS,
    SOUND_VORAS_UODAS_TINKLAS, SOUND_PELEDA_PELE, SOUND_PELEDA_BARSUKAS, SOUND_PELEDA_DRIEZAS,
    SOUND_PELEDA_PAUKSTIS, SOUND_PELEDA_SIKSNOSPARNIS, SOUND_EZYS_AAA, SOUND_EZYS_COLD,
    SOUND_Debeselis_Atsisveikina, SOUND_Debeselis_Pasisveikina, SOUND_Drugelis_Pasisvekina, SOUND_Eziukas_A,
    SOUND_Eziukas_Kalena_Dantimis, SOUND_Eziukas_Kojos_Kelmas, SOUND_Eziukas_Nenori_Musmires,
    SOUND_Eziukas_Nusoka_nuoKelmo, SOUND_Eziukas_Paima_Gele, SOUND_Eziukas_Rodo_iDebeseli, SOUND_Eziukas_Valgo,
    SOUND_Gele_Uoga_01, SOUND_Gele_Uoga_02, SOUND_Zuikis_Wiau
  };
  // clang-format on
  static constexpr std::string_view music[] = {
      MUZIC_VOVERESMUZ, MUZIC_VORASMUZ, MUZIC_VORASMUZGAME, MUZIC_VORASMUZGALAS, MUZIC_PELEDA,
      MUZIC_KIRMELE,    MUZIC_KURMIS,   MUZIC_EZYS,         MUZIC_Paukstukai,    MUZIC_TEVAMS};
  const auto mixer = lt::qo::lib::sound::SoundManager::getInstance();
  // The class name and the key may differ: "kurmisMZK" loads the class "KurmisMZK" but is
  // registered as "kurmisMZK", so callers use the catalogue's spelling throughout.
  for (const std::string_view name : effects) mixer->addSfx(flash::media::Sound::ofClass(soundClass(name)), name);
  for (const std::string_view name : music) mixer->addMusic(flash::media::Sound::ofClass(soundClass(name)), name);

  // Without the clear, a second call would leave 42 tones instead of 21.
  pinSounds.clear();
  // Class numbers start at 1 and the vector at 0, so pinSounds[0] is t1 and pinSounds[20] is t21.
  for (int i = 1; i <= PIN_TONES; ++i) pinSounds.push_back(flash::media::Sound::ofClass("t" + std::to_string(i)));
}

}  // namespace com::brimwick::vantor
