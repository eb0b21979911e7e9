/*
 * Passes stopAll to the run's audio engine and registers the playback mode with the runtime as
 * per-run state.
 */
#include "flash/media/SoundMixer.h"

#include "flash/Runtime.h"
#include "flash/media/Audio.h"

namespace flash::media {

std::string SoundMixer::audioPlaybackMode = AudioPlaybackMode::MEDIA;

void SoundMixer::stopAll() { Audio::current().stopAll(); }

namespace {
const bool playbackModePerRun = Runtime::perRun(nullptr, SoundMixer::audioPlaybackMode);
}

}  // namespace flash::media
