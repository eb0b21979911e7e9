/*
 * Plays, stops, mutes and fades sounds by name. The public music, effects and voice methods mostly
 * just choose a Group and pass it to a shared routine, so a change of rule belongs in playIn,
 * stopIn, changeVolumeIn, reapply or fadeIn. A sound has to be registered before it is played;
 * playIn then records the volume and channel that the other routines look up. Mute and master
 * changes are stored in the group first and then pushed to its channels by reapply. Delayed plays,
 * and fades that stop their sound, keep the mixer alive until they have run.
 */
#include "lt/qo/lib/sound/SoundManager.h"

#include <string>
#include <utility>
#include <vector>

#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/Value.h"
#include "flash/errors/Error.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundTransform.h"
#include "tween/TweenMax.h"

namespace lt::qo::lib::sound {

namespace {

// The camera's click: taking a photo silences the music.
constexpr std::string_view CAMERA = "Camera";

// Limits a volume to 0..1: 1.7 gives 1 and -0.2 gives 0.
double clamp01(double volume) {
  if (volume < 0) return 0;
  if (volume > 1) return 1;
  return volume;
}

std::shared_ptr<flash::media::SoundTransform> transformAt(double volume) {
  return flash::create<flash::media::SoundTransform>(volume);
}

}  // namespace

std::shared_ptr<SoundManager> SoundManager::_instance;
bool SoundManager::_allowInstance;
// Defined after the two statics it is handed, because statics of one file are initialised in
// order.
const bool SoundManager::statics_ = flash::Runtime::perRun(&restoreStatics, _instance, _allowInstance);

void SoundManager::restoreStatics() {
  // Drops only this reference: a pending delayed play still holds the old mixer. The next
  // getInstance makes a new one, with no sounds registered.
  _instance = nullptr;
  _allowInstance = false;
}

SoundManager::SoundManager() {
  // The flag is up only while getInstance is constructing, so a direct construction ends here.
  if (!_allowInstance) throw flash::errors::Error("Use Singleton.getInstance()");
}

std::shared_ptr<SoundManager> SoundManager::getInstance() {
  if (!_instance) {
    _allowInstance = true;
    _instance = flash::create<SoundManager>();
    // Lowered again at once, so that the next construction from elsewhere fails.
    _allowInstance = false;
  }
  return _instance;
}

std::shared_ptr<flash::media::Sound> SoundManager::createLibSound(std::string_view className) {
  return Sound::ofClass(className);
}

// --- registration ---------------------------------------------------------------------------------

void SoundManager::addMusic(std::shared_ptr<Sound> sound, std::string_view name) {
  // Registering a name again leaves its channel and volume entries alone; the new sound is heard
  // from the next play on.
  music_.sounds.insert_or_assign(std::string(name), std::move(sound));
}

void SoundManager::addSfx(std::shared_ptr<Sound> sound, std::string_view name) {
  sfx_.sounds.insert_or_assign(std::string(name), std::move(sound));
}

void SoundManager::addVoice(std::shared_ptr<Sound> sound, std::string_view name) {
  voice_.sounds.insert_or_assign(std::string(name), std::move(sound));
}

// --- playing --------------------------------------------------------------------------------------

void SoundManager::play(std::string_view name, int32_t startTime, double delay, int32_t loops, double volume) {
  const auto effect = sfx_.sounds.find(name);
  // The trace looks only among the effects, so a music or voice name that is no effect is traced
  // with undefined. A delayed play is traced twice, once when asked for and once when it runs.
  flash::trace("SOUNDPLAY::", name, effect != sfx_.sounds.end() ? flash::Value(effect->second) : flash::undefined);
  if (delay != 0) {
    // The name is copied into a string because the caller's view may be gone when the timer fires.
    // The second call passes a delay of 0, so it plays instead of scheduling again, and it
    // searches the groups as they are at that time.
    flash::Runtime::current().setTimeout([mixer = self<SoundManager>(), name = std::string(name), startTime, loops,
                                          volume] { mixer->play(name, startTime, 0, loops, volume); },
                                         delay);
    return;
  }
  if (music_.sounds.contains(name))
    playMusic(name, startTime, loops, volume);
  else if (sfx_.sounds.contains(name))
    playSfx(name, startTime, loops, volume);
  else if (voice_.sounds.contains(name))
    playVoice(name, startTime, loops, volume);
}

void SoundManager::playMusic(std::string_view name, int32_t startTime, int32_t loops, double volume) {
  // Has to come before playIn: the other way round it would stop the new channel as well.
  stopAllMusic();
  playIn(music_, name, startTime, loops, volume);
}

void SoundManager::playSfx(std::string_view name, int32_t startTime, int32_t loops, double volume) {
  if (name == CAMERA) stopAllMusic();
  playIn(sfx_, name, startTime, loops, volume);
}

void SoundManager::playVoice(std::string_view name, int32_t startTime, int32_t loops, double volume) {
  playIn(voice_, name, startTime, loops, volume);
}

void SoundManager::playIn(Group& group, std::string_view name, int32_t startTime, int32_t loops, double volume) {
  const auto sound = group.sounds.find(name);
  // A name the group does not hold leaves its volumes and channels untouched.
  if (sound == group.sounds.end()) return;
  group.volumes.insert_or_assign(std::string(name), volume);
  // Volume 0.8 with master 0.5 plays at 0.4. In a muted group the channel starts at 0, but 0.8 is
  // already stored, so unmuting brings it to 0.4.
  const double effective = group.muted ? 0 : volume * group.master;
  // Named so that it lives until the function returns and spans the call to play; an unnamed
  // temporary would be gone before it.
  const flash::media::Audio::Mixing mixing;
  group.channels.insert_or_assign(std::string(name), sound->second->play(startTime, loops, transformAt(effective)));
}

// --- stopping -------------------------------------------------------------------------------------

void SoundManager::stopMusic(std::string_view name) { stopIn(music_, name); }
void SoundManager::stopSfx(std::string_view name) { stopIn(sfx_, name); }
void SoundManager::stopVoice(std::string_view name) { stopIn(voice_, name); }

void SoundManager::stopIn(Group& group, std::string_view name) {
  const auto entry = group.channels.find(name);
  if (entry == group.channels.end() || !entry->second) return;  // an empty entry stays
  entry->second->stop();
  group.channels.erase(entry);
}

void SoundManager::stopAllMusic() { stopAllIn(music_); }
void SoundManager::stopAllSfx() { stopAllIn(sfx_); }
void SoundManager::stopAllVoice() { stopAllIn(voice_); }

void SoundManager::stopAll() {
  stopAllMusic();
  stopAllSfx();
  stopAllVoice();
}

void SoundManager::stopAllIn(Group& group) {
  // The map is taken out of the group before any channel is stopped, so a stop that led back into
  // the mixer would find the group empty and could not disturb this loop.
  for (const auto& [name, channel] : std::exchange(group.channels, {}))
    if (channel) channel->stop();
}

// --- volume and mute ------------------------------------------------------------------------------

void SoundManager::changeMusicVolume(std::string_view name, double volume) { changeVolumeIn(music_, name, volume); }
void SoundManager::changeSfxVolume(std::string_view name, double volume) { changeVolumeIn(sfx_, name, volume); }
void SoundManager::changeVoiceVolume(std::string_view name, double volume) { changeVolumeIn(voice_, name, volume); }

void SoundManager::changeVolumeIn(Group& group, std::string_view name, double volume) {
  const auto channel = group.channels.find(name);
  const auto entry = group.volumes.find(name);
  // Checked before anything is written: a volume for a name without a channel is dropped, not kept
  // for later.
  if (channel == group.channels.end() || !channel->second || entry == group.volumes.end()) return;
  // Stored clamped and before the master volume: 1.5 is kept as 1 and, with master 0.5, heard at
  // 0.5. While the group is muted the new value is stored all the same and is heard after
  // unmuting.
  entry->second = clamp01(volume);
  channel->second->setSoundTransform(transformAt(group.muted ? 0 : entry->second * group.master));
}

void SoundManager::reapply(Group& group) {
  // Works from the stored volumes, not from what the channels play at now, so repeated calls do
  // not multiply the master volume in twice.
  for (const auto& [name, channel] : group.channels) {
    const auto entry = group.volumes.find(name);
    if (!channel || entry == group.volumes.end()) continue;
    channel->setSoundTransform(transformAt(group.muted ? 0 : entry->second * group.master));
  }
}

void SoundManager::setMuted(Group& group, bool muted) {
  // Set before reapply, which reads the flag to choose between 0 and the stored volume.
  group.muted = muted;
  reapply(group);
}

void SoundManager::toggleMuteMusic() { setMuted(music_, !music_.muted); }
void SoundManager::toggleMuteSfx() { setMuted(sfx_, !sfx_.muted); }
void SoundManager::toggleMuteVoice() { setMuted(voice_, !voice_.muted); }

void SoundManager::toggleMuteAll() {
  // With only the music muted, the first call mutes the other two groups as well and the second
  // unmutes all three.
  if (music_.muted && sfx_.muted && voice_.muted)
    unmuteAll();
  else
    muteAll();
}

void SoundManager::unmuteAllMusic() { setMuted(music_, false); }
void SoundManager::unmuteAllSfx() { setMuted(sfx_, false); }
void SoundManager::unmuteAllVoice() { setMuted(voice_, false); }

void SoundManager::unmuteAll() {
  unmuteAllMusic();
  unmuteAllSfx();
  unmuteAllVoice();
}

void SoundManager::muteAllMusic() { setMuted(music_, true); }
void SoundManager::muteAllSfx() { setMuted(sfx_, true); }
void SoundManager::muteAllVoice() { setMuted(voice_, true); }

void SoundManager::muteAll() {
  muteAllMusic();
  muteAllSfx();
  muteAllVoice();
}

// --- fades ----------------------------------------------------------------------------------------

void SoundManager::fadeMusic(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeIn(&SoundManager::music_, name, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeSfx(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeIn(&SoundManager::sfx_, name, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeVoice(std::string_view name, double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeIn(&SoundManager::voice_, name, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeIn(Group SoundManager::*member, std::string_view name, double volume, double duration,
                          bool useFrames, bool stopWhenDone) {
  Group& group = this->*member;
  const auto entry = group.channels.find(name);
  // A tween on a muted group would make it audible again, so none is started. Without a tween
  // there is no onComplete either, so stopWhenDone has no effect in that case.
  if (!group.muted && entry != group.channels.end() && entry->second) {
    // The end value is fixed when the fade starts: volume 0.6 with master 0.5 heads for 0.3, even
    // if the master volume changes on the way.
    com::greensock::Vars vars{.to = {{"volume", group.master * volume}}, .useFrames = useFrames};
    if (stopWhenDone) {
      // Stops the name only while it still stands for the faded channel: a later play of the name
      // must not be cut off by the fade of the channel it replaced.
      vars.onComplete = [mixer = self<SoundManager>(), member, name = std::string(name), faded = entry->second] {
        Group& owner = (*mixer).*member;
        // Looked up afresh, since the entry may have been erased or replaced during the fade; an
        // iterator kept from the start could be dangling.
        const auto now = owner.channels.find(name);
        if (now != owner.channels.end() && now->second == faded) stopIn(owner, name);
      };
    }
    // A fade of no length can run onComplete inside this call and erase the entry, so the iterator
    // must not be used after it.
    com::greensock::TweenMax::to(entry->second, duration, std::move(vars));
  }
  // Written at once, not at the end of the fade. Until then the stored volume is ahead of what is
  // heard, and a mute or master change in mid-fade sets the channel from the target.
  group.volumes.insert_or_assign(std::string(name), volume);
}

void SoundManager::fadeAllMusic(double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeAllIn(&SoundManager::music_, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeAllSfx(double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeAllIn(&SoundManager::sfx_, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeAllVoice(double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeAllIn(&SoundManager::voice_, volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeAll(double volume, double duration, bool useFrames, bool stopWhenDone) {
  fadeAllMusic(volume, duration, useFrames, stopWhenDone);
  fadeAllSfx(volume, duration, useFrames, stopWhenDone);
  fadeAllVoice(volume, duration, useFrames, stopWhenDone);
}

void SoundManager::fadeAllIn(Group SoundManager::*member, double volume, double duration, bool useFrames,
                             bool stopWhenDone) {
  const Group& group = this->*member;
  // By a list of the names: a fade of no length stops its name at once, under this loop.
  std::vector<std::string> names;
  names.reserve(group.channels.size());
  // The names are copied, not viewed, because fadeIn still reads its name after the map entry may
  // be gone. Names with an empty channel entry are listed too; for them fadeIn only stores the
  // volume.
  for (const auto& [name, channel] : group.channels) names.push_back(name);
  for (const auto& name : names) fadeIn(member, name, volume, duration, useFrames, stopWhenDone);
}

// --- master volumes -------------------------------------------------------------------------------

void SoundManager::setMaster(Group& group, double volume) {
  group.master = clamp01(volume);
  // Makes the change audible on channels already playing: volume 0.8 drops from 0.4 to 0.2 when
  // the master volume goes from 0.5 to 0.25. A muted group stays at 0 and takes up the new master
  // volume when unmuted.
  reapply(group);
}

void SoundManager::setMasterMusicVolume(double volume) { setMaster(music_, volume); }
void SoundManager::setMasterSfxVolume(double volume) { setMaster(sfx_, volume); }
void SoundManager::setMasterVoiceVolume(double volume) { setMaster(voice_, volume); }

}  // namespace lt::qo::lib::sound
