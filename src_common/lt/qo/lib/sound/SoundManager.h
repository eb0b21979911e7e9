#pragma once
// The game's one sound mixer. Every sound is addressed by name in one of three groups: music,
// effects (sfx) and voice. Each group has its registered sounds, the channel of the latest play of
// each name, the volume last asked for each name, a muted flag and a master volume. A channel plays
// at its name's volume times the group's master volume, or at 0 while the group is muted.
//
// A later play of a name replaces its channel entry without stopping the earlier channel, so the
// stop, volume, mute and fade operations reach only the newest channel of a name. A play that gets
// no channel from the platform leaves an empty entry, which those operations skip.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "flash/Object.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"

namespace lt::qo::lib::sound {

class SoundManager : public flash::Object {
  FLASH_CLASS("lt.qo.lib.sound.SoundManager")

 public:
  using Sound = flash::media::Sound;

  // Serves getInstance only: constructed any other way it fails with "Use Singleton.getInstance()".
  SoundManager();

  // The one mixer of the run, made by the first call.
  static std::shared_ptr<SoundManager> getInstance();
  static std::shared_ptr<SoundManager> mgr() { return getInstance(); }
  // A new instance of the movie's sound of that class (the runtime's ReferenceError 1065 without one).
  static std::shared_ptr<Sound> createLibSound(std::string_view className);

  // --- registration: a later sound under the same name replaces the earlier -----------------------
  void addMusic(std::shared_ptr<Sound> sound, std::string_view name);
  void addSfx(std::shared_ptr<Sound> sound, std::string_view name);
  void addVoice(std::shared_ptr<Sound> sound, std::string_view name);

  // --- playing ------------------------------------------------------------------------------------
  // Traces the play, then plays the name in the first group that holds it (music, effects, voice).
  // A delay other than 0 (ms) plays it later instead, and nothing cancels that.
  void play(std::string_view name, int32_t startTime = 0, double delay = 0, int32_t loops = 0, double volume = 1);
  // Stops all music first, even for a name that is no music.
  void playMusic(std::string_view name, int32_t startTime = 0, int32_t loops = 0, double volume = 1);
  // The camera's click stops all music first.
  void playSfx(std::string_view name, int32_t startTime = 0, int32_t loops = 0, double volume = 1);
  void playVoice(std::string_view name, int32_t startTime = 0, int32_t loops = 0, double volume = 1);

  // --- stopping: the channel entries go, the volumes stay -----------------------------------------
  void stopMusic(std::string_view name);
  void stopSfx(std::string_view name);
  void stopVoice(std::string_view name);
  void stopAllMusic();
  void stopAllSfx();
  void stopAllVoice();
  void stopAll();

  // --- volume and mute ----------------------------------------------------------------------------
  // Sets the volume (clamped to 0..1) of a name that has a channel and a volume.
  void changeMusicVolume(std::string_view name, double volume);
  void changeSfxVolume(std::string_view name, double volume);
  void changeVoiceVolume(std::string_view name, double volume);
  void toggleMuteMusic();
  void toggleMuteSfx();
  void toggleMuteVoice();
  // Unmutes all only when all three groups are muted; otherwise mutes all.
  void toggleMuteAll();
  void unmuteAllMusic();
  void unmuteAllSfx();
  void unmuteAllVoice();
  void unmuteAll();
  void muteAllMusic();
  void muteAllSfx();
  void muteAllVoice();
  void muteAll();

  // --- fades: the volume goes to the target (times the master volume) over `duration` seconds, or
  // frames with useFrames, and with stopWhenDone the name is stopped at the end. A muted group is not
  // faded; either way the target becomes the name's volume.
  void fadeMusic(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeSfx(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeVoice(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeAllMusic(double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeAllSfx(double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeAllVoice(double volume, double duration, bool useFrames, bool stopWhenDone);
  void fadeAll(double volume, double duration, bool useFrames, bool stopWhenDone);

  // --- master volumes, clamped to 0..1 when written -------------------------------------------------
  double masterMusicVolume() const { return music_.master; }
  void setMasterMusicVolume(double volume);
  double masterSfxVolume() const { return sfx_.master; }
  void setMasterSfxVolume(double volume);
  double masterVoiceVolume() const { return voice_.master; }
  void setMasterVoiceVolume(double volume);

  static void restoreStatics();

 private:
  template <class T>
  using ByName = std::map<std::string, T, std::less<>>;
  using Channel = std::shared_ptr<flash::media::SoundChannel>;

  struct Group {
    bool muted = false;
    ByName<std::shared_ptr<Sound>> sounds;
    ByName<Channel> channels;  // an empty entry: the latest play got no channel
    ByName<double> volumes;    // before the master volume
    double master = 1.0;
  };

  void playIn(Group& group, std::string_view name, int32_t startTime, int32_t loops, double volume);
  static void stopIn(Group& group, std::string_view name);
  static void stopAllIn(Group& group);
  static void changeVolumeIn(Group& group, std::string_view name, double volume);
  // Gives every name with a channel and a volume a new transform at its effective volume.
  static void reapply(Group& group);
  static void setMuted(Group& group, bool muted);
  static void setMaster(Group& group, double volume);
  // (By member, so that the end of a fade finds the group through the mixer it keeps alive.)
  void fadeIn(Group SoundManager::*member, std::string_view name, double volume, double duration, bool useFrames,
              bool stopWhenDone);
  void fadeAllIn(Group SoundManager::*member, double volume, double duration, bool useFrames, bool stopWhenDone);

  Group music_;
  Group sfx_;
  Group voice_;

  static std::shared_ptr<SoundManager> _instance;
  static bool _allowInstance;
  static const bool statics_;  // registered per run
};

}  // namespace lt::qo::lib::sound
