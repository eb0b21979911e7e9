#include "flash/media/SoundMixer.h"

#include "flash/Runtime.h"
#include "flash/media/Audio.h"

namespace flash::media {

std::string SoundMixer::audioPlaybackMode = AudioPlaybackMode::MEDIA;

void SoundMixer::stopAll() { Audio::current().stopAll(); }

namespace {

void restoreStatics() { SoundMixer::audioPlaybackMode = AudioPlaybackMode::MEDIA; }

const bool registered = Runtime::onNewRun(&restoreStatics);

}  // namespace

}  // namespace flash::media
