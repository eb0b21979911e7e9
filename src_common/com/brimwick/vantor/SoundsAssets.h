/*
 * Gives the rest of the game fixed keys for its sounds, so that callers and the registration share
 * one spelling. A key does double duty: initManager uses it to find the movie's class and to
 * register the sound with the mixer. The constants are compile-time views of string literals, so
 * they stay valid for the whole program and need no set-up. The pin tones are the only changeable
 * state, filled by initManager and emptied by restoreStatics.
 */
#pragma once
// The catalogue of the game's sounds: a name for every sound, the registration of the movie's
// sounds with the mixer, and the 21 pin tones of the spider game.
//
// The movie holds each sound under a class of the sound's name ("kurmisMZK" alone is held as
// "KurmisMZK"). Five names have no sound and are never registered: "Aplosdimentai",
// "VoveresRiesutas1", "VoveresRiesutas", "PeledaSND" and "peledaKnarkia"; playing them is silent.

#include <memory>
#include <string_view>
#include <vector>

#include "flash/media/Sound.h"

namespace com::brimwick::vantor {

class SoundsAssets {
 public:
  // The class has static members only, so no object of it can be made.
  SoundsAssets() = delete;

  // The text counts, not the constant's name: changing it cuts the sound off from its class in the
  // movie. A new effect also needs an entry in the effects list of initManager, as declaring it
  // here registers nothing.
  static constexpr std::string_view SOUND_MAGICWAND = "MagicWand";
  // The text shares nothing with the constant's name, so a search for the sound has to use the
  // text.
  static constexpr std::string_view SOUND_HEY = "Kimeliukas_Pasisvekina";
  static constexpr std::string_view SOUND_BITEFOOD = "Bitefood";
  static constexpr std::string_view SOUND_WEBPIN = "WebPin";
  static constexpr std::string_view SOUND_SPIDERDOWN = "Spiderdown";
  static constexpr std::string_view SOUND_FLYBIZZ = "Flybizz";
  static constexpr std::string_view SOUND_DROPPIN = "Droppin";
  static constexpr std::string_view SOUND_DROPPLIUPT = "Droppliupt";
  static constexpr std::string_view SOUND_PLUNKSNASOUND = "PlunksnaSound";
  static constexpr std::string_view SOUND_ROPEWHOOSHSPIN = "RopeWhooshSpin";
  static constexpr std::string_view SOUND_AAAAAAAA1 = "Aaaaaa1";
  static constexpr std::string_view SOUND_AAAAAAAA2 = "Aaaaaa2";
  // The same text as SOUND_EZYS_AAA, so both constants reach one and the same mixer entry.
  static constexpr std::string_view SOUND_AAAAAAAA3 = "Aaaaaa3";
  static constexpr std::string_view SOUND_AAAAAAAA4 = "Aaaaaa4";
  static constexpr std::string_view SOUND_NUTPOP = "NutPop";
  static constexpr std::string_view SOUND_EATING = "Eating";
  static constexpr std::string_view SOUND_POP = "Pop";
  static constexpr std::string_view SOUND_RAIN = "MildRain";
  // Keys differ by case, so the small letters here have to stay as they are.
  static constexpr std::string_view SOUND_ZZZ1 = "zzz1";
  static constexpr std::string_view SOUND_ZZZ2 = "zzz2";
  // Must stay out of the lists in initManager, which would otherwise ask for a class that the
  // movie does not have.
  static constexpr std::string_view SOUND_APLOSDIMENTAI = "Aplosdimentai";
  static constexpr std::string_view SOUND_CAMERA = "Camera";
  static constexpr std::string_view SOUND_ZIOVAVIMAS = "Ziovavimas";
  static constexpr std::string_view SOUND_Voras_laizosi = "Voras_laizosi";
  static constexpr std::string_view SOUND_Voras_mirksi = "Voras_mirksi";
  static constexpr std::string_view SOUND_Drugelis_Plasnoja = "Drugelis_Plasnoja";
  // The text lacks the PELEDA part of the constant's name, here and in the next one.
  static constexpr std::string_view SOUND_PELEDA_Zvereliu_Puzle = "Zvereliu_Puzle";
  static constexpr std::string_view SOUND_PELEDA_Zvereliu_Pagavimas = "Zvereliu_Pagavimas";
  // Not the pattern of its neighbours: this key is "RaktasSnd", while the next one is "Raktas_01"
  // without the Kurmis prefix.
  static constexpr std::string_view SOUND_Kurmis_Raktas = "RaktasSnd";
  static constexpr std::string_view SOUND_Kurmis_Raktas_01 = "Raktas_01";
  static constexpr std::string_view SOUND_Kurmis_kasasi = "Kurmis_kasasi";
  static constexpr std::string_view SOUND_Kurmis_pasisveikina = "Kurmis_pasisveikina";
  static constexpr std::string_view SOUND_Kurmis_right_key = "Kurmis_right_key";
  static constexpr std::string_view SOUND_Kurmis_sulenda = "Kurmis_sulenda";
  static constexpr std::string_view SOUND_Kurmis_valgo_kirmele = "Kurmis_valgo_kirmele";
  static constexpr std::string_view SOUND_Kurmis_wrong_key = "Kurmis_wrong_key";
  // These keys come in sets numbered 1 to 4, with the number in the middle of the text:
  // "Vovere1kramto" to "Vovere4kramto".
  static constexpr std::string_view SOUND_VOVERE1KRAMTO = "Vovere1kramto";
  static constexpr std::string_view SOUND_VOVERE2KRAMTO = "Vovere2kramto";
  static constexpr std::string_view SOUND_VOVERE3KRAMTO = "Vovere3kramto";
  static constexpr std::string_view SOUND_VOVERE4KRAMTO = "Vovere4kramto";
  static constexpr std::string_view SOUND_VOVERE1MIEGA = "Vovere1miega";
  static constexpr std::string_view SOUND_VOVERE2MIEGA = "Vovere2miega";
  static constexpr std::string_view SOUND_VOVERE3MIEGA = "Vovere3miega";
  static constexpr std::string_view SOUND_VOVERE4MIEGA = "Vovere4miega";
  // The text is shortened to "spj", so it cannot be derived from the constant's name.
  static constexpr std::string_view SOUND_VOVERE1_SPJAUNA = "Vovere1spj";
  static constexpr std::string_view SOUND_VOVERE2_SPJAUNA = "Vovere2spj";
  static constexpr std::string_view SOUND_VOVERE3_SPJAUNA = "Vovere3spj";
  static constexpr std::string_view SOUND_VOVERE4_SPJAUNA = "Vovere4spj";
  // This set has an underscore after the number, unlike "Vovere1spj" above; a key put together
  // from a number has to follow the form of its set.
  static constexpr std::string_view SOUND_VOVERE1_OUU = "Vovere1_ouu";
  static constexpr std::string_view SOUND_VOVERE2_OUU = "Vovere2_ouu";
  static constexpr std::string_view SOUND_VOVERE3_OUU = "Vovere3_ouu";
  static constexpr std::string_view SOUND_VOVERE4_OUU = "Vovere4_ouu";
  static constexpr std::string_view SOUND_BezdukasSND = "BezdukasSND";
  static constexpr std::string_view SOUND_KomkorezisSND = "KomkorezisSND";
  static constexpr std::string_view SOUND_MusmireSND = "MusmireSND";
  static constexpr std::string_view SOUND_RiesutasSND = "RiesutasSND";
  static constexpr std::string_view SOUND_RiesutasKirmeleSND = "RiesutasKirmeleSND";
  static constexpr std::string_view SOUND_VOVERESRIESUTAS1 = "VoveresRiesutas1";
  static constexpr std::string_view SOUND_VOVERESRIESUTAS = "VoveresRiesutas";
  // The VOVER prefix belongs to the constants alone; the texts of this group start after it.
  static constexpr std::string_view SOUND_VOVER_Padla_Ilenda = "Padla_Ilenda";
  static constexpr std::string_view SOUND_VOVER_Padla_Islenda = "Padla_Islenda";
  static constexpr std::string_view SOUND_VOVER_Padla_Sypsosi = "Padla_Sypsosi";
  static constexpr std::string_view SOUND_VOVER_Tevas_navigacija = "Tevas_navigacija";
  // Four plain keys, followed by four with "_tinklas" before the "SND", in the same order:
  // "bimbalasSND" goes with "bimbalas_tinklasSND".
  static constexpr std::string_view SOUND_VORAS_BIMBALAS = "bimbalasSND";
  static constexpr std::string_view SOUND_VORAS_MUSE = "museSND";
  static constexpr std::string_view SOUND_VORAS_SHIRSE = "shirseSND";
  static constexpr std::string_view SOUND_VORAS_UODAS = "uodasSND";
  static constexpr std::string_view SOUND_VORAS_BIMBALAS_TINKLAS = "bimbalas_tinklasSND";
  static constexpr std::string_view SOUND_VORAS_MUSE_TINKLAS = "muse_tinklasSND";
  static constexpr std::string_view SOUND_VORAS_SHIRSE_TINKLAS = "shirse_tinklasSND";
  static constexpr std::string_view SOUND_VORAS_UODAS_TINKLAS = "uodas_tinklasSND";
  // The texts of this group start with a small letter and carry no trace of the PELEDA prefix.
  static constexpr std::string_view SOUND_PELEDA_PELE = "peleSND";
  static constexpr std::string_view SOUND_PELEDA_BARSUKAS = "barsukasSND";
  static constexpr std::string_view SOUND_PELEDA_DRIEZAS = "driezasSND";
  static constexpr std::string_view SOUND_PELEDA_PAUKSTIS = "paukstisSND";
  static constexpr std::string_view SOUND_PELEDA_SIKSNOSPARNIS = "siksnosparnisSND";
  static constexpr std::string_view SOUND_PELEDA_PELEDA = "PeledaSND";
  static constexpr std::string_view SOUND_PELEDA_PELEDAKANRKIA = "peledaKnarkia";
  // Repeats the text of SOUND_AAAAAAAA3. Giving this sound a life of its own takes a new text and
  // a class of that name in the movie.
  static constexpr std::string_view SOUND_EZYS_AAA = "Aaaaaa3";
  static constexpr std::string_view SOUND_EZYS_COLD = "ColdSND";
  // From here to the last effect, the text is the constant's name without "SOUND_".
  static constexpr std::string_view SOUND_Debeselis_Atsisveikina = "Debeselis_Atsisveikina";
  static constexpr std::string_view SOUND_Debeselis_Pasisveikina = "Debeselis_Pasisveikina";
  // Spelled "Pasisvekina", whereas the key above has "Pasisveikina"; each has to match its own
  // class, so the two must not be made alike.
  static constexpr std::string_view SOUND_Drugelis_Pasisvekina = "Drugelis_Pasisvekina";
  static constexpr std::string_view SOUND_Eziukas_A = "Eziukas_A";
  static constexpr std::string_view SOUND_Eziukas_Kalena_Dantimis = "Eziukas_Kalena_Dantimis";
  static constexpr std::string_view SOUND_Eziukas_Kojos_Kelmas = "Eziukas_Kojos_Kelmas";
  static constexpr std::string_view SOUND_Eziukas_Nenori_Musmires = "Eziukas_Nenori_Musmires";
  static constexpr std::string_view SOUND_Eziukas_Nusoka_nuoKelmo = "Eziukas_Nusoka_nuoKelmo";
  static constexpr std::string_view SOUND_Eziukas_Paima_Gele = "Eziukas_Paima_Gele";
  static constexpr std::string_view SOUND_Eziukas_Rodo_iDebeseli = "Eziukas_Rodo_iDebeseli";
  static constexpr std::string_view SOUND_Eziukas_Valgo = "Eziukas_Valgo";
  static constexpr std::string_view SOUND_Gele_Uoga_01 = "Gele_Uoga_01";
  static constexpr std::string_view SOUND_Gele_Uoga_02 = "Gele_Uoga_02";
  static constexpr std::string_view SOUND_Zuikis_Wiau = "Zuikis_Wiau";
  // The music keys, ten in all, are registered through addMusic and not addSfx, so a new one
  // belongs in the music list of initManager.
  static constexpr std::string_view MUZIC_VOVERESMUZ = "VoveresMuz";
  static constexpr std::string_view MUZIC_VORASMUZ = "VorasMuz";
  static constexpr std::string_view MUZIC_VORASMUZGAME = "VorasMuzGame";
  static constexpr std::string_view MUZIC_VORASMUZGALAS = "VorasMuzGalas";
  static constexpr std::string_view MUZIC_PELEDA = "PeledaMZK";
  // The text reads "kilmele" where the constant has KIRMELE; typing the key by hand easily misses
  // it.
  static constexpr std::string_view MUZIC_KIRMELE = "kilmeleMZK";
  // soundClass compares against this constant to swap in the class name, so the text here can
  // change only together with that mapping.
  static constexpr std::string_view MUZIC_KURMIS = "kurmisMZK";
  static constexpr std::string_view MUZIC_EZYS = "EzysMuz";
  static constexpr std::string_view MUZIC_Paukstukai = "Paukstukai";
  static constexpr std::string_view MUZIC_TEVAMS = "Tevams";

  // The tones t1 to t21, rising, for the spider's pins; played directly, outside the mixer. Empty
  // until initManager.
  static std::vector<std::shared_ptr<flash::media::Sound>> pinSounds;

  // Registers every effect and music with the mixer and makes the pin tones. Called once, at start.
  static void initManager();

  // Empties pinSounds alone and leaves the mixer untouched; the tones return with the next
  // initManager.
  static void restoreStatics();
};

}  // namespace com::brimwick::vantor
