#include "player/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "flash/Runtime.h"
#include "flash/media/Audio.h"
#include "flash/media/SoundChannel.h"
#include "player/QuietErrors.h"

namespace player {

namespace {

// Each run gets the next number the first time the output looks at it.
uint64_t lastRun = 0;
struct RunNumber {
  uint64_t value = ++lastRun;
};

}  // namespace

Snapshot snapshotOf(uint64_t run, const std::vector<const flash::media::SoundChannel*>& channels, double now,
                    SoundBank& bank) {
  Snapshot snapshot{run, now, {}};
  snapshot.voices.reserve(channels.size());
  for (const flash::media::SoundChannel* channel : channels)
    snapshot.voices.push_back({channel->id(), bank.samples(channel->sound()), channel->startedAt(), channel->endsAt(),
                               channel->startTime(), channel->loops(), channel->volume(), channel->pan()});
  return snapshot;
}

// --- the mixer ---------------------------------------------------------------------------------

namespace {

// Full on both sides at the centre; panning takes the other side down linearly.
float leftGain(const Voice& voice) { return static_cast<float>(voice.volume * std::min(1.0, 1 - voice.pan)); }
float rightGain(const Voice& voice) { return static_cast<float>(voice.volume * std::min(1.0, 1 + voice.pan)); }

}  // namespace

int64_t Mixer::frames(double ms) const { return std::llround(ms * rate_ / 1000); }

void Mixer::update(Snapshot snapshot) {
  if (snapshot.run != run_) playing_.clear();  // the old run's sounds fell silent with it
  run_ = snapshot.run;

  std::unordered_map<uint64_t, Playing> next;
  for (Voice& voice : snapshot.voices) {
    if (auto it = playing_.find(voice.id); it != playing_.end()) {
      Playing& playing = it->second;
      playing.voice.volume = voice.volume;
      playing.voice.pan = voice.pan;
      next.emplace(voice.id, std::move(playing));
      playing_.erase(it);
      continue;
    }
    // New to the mixer: it joins where its channel is now.
    const auto length = static_cast<int64_t>(voice.samples->size());
    Playing playing;
    playing.first = std::min(frames(voice.startTime), length);
    playing.total = (length - playing.first) * std::max(1, voice.loops);
    playing.played = std::max<int64_t>(0, frames(snapshot.now - voice.startedAt));
    if (playing.played >= playing.total) continue;
    playing.left = leftGain(voice);
    playing.right = rightGain(voice);
    playing.voice = std::move(voice);
    next.emplace(playing.voice.id, std::move(playing));
  }
  // Those the snapshot no longer has: one that ended by itself plays out what the device has not
  // played yet; one stopped before its end is silent from now on.
  for (auto& [id, playing] : playing_)
    if (snapshot.now >= playing.voice.endsAt && playing.played < playing.total) next.emplace(id, std::move(playing));
  playing_ = std::move(next);
}

void Mixer::render(float* out, size_t frameCount) {
  std::fill(out, out + 2 * frameCount, 0.0f);
  if (frameCount == 0) return;
  // A voice played to its end stays until the snapshots drop it, so it is not taken for a new one.
  for (auto& [id, playing] : playing_) {
    const Samples& samples = *playing.voice.samples;
    const auto length = static_cast<int64_t>(samples.size());
    const int64_t span = length - playing.first;
    const float left = leftGain(playing.voice), right = rightGain(playing.voice);
    const float leftStep = (left - playing.left) / static_cast<float>(frameCount);
    const float rightStep = (right - playing.right) / static_cast<float>(frameCount);
    const auto count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(frameCount), playing.total - playing.played));
    int64_t index = playing.first + playing.played % span;
    for (size_t i = 0; i < count; ++i) {
      const float sample = samples[static_cast<size_t>(index)];
      out[2 * i] += sample * (playing.left + leftStep * static_cast<float>(i + 1));
      out[2 * i + 1] += sample * (playing.right + rightStep * static_cast<float>(i + 1));
      if (++index == length) index = playing.first;
    }
    playing.played += static_cast<int64_t>(count);
    playing.left = left;
    playing.right = right;
  }
  for (size_t i = 0; i < 2 * frameCount; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// --- the device --------------------------------------------------------------------------------

namespace {

bool silent() {
  std::fprintf(stderr, "vantor: no audio device (%s); the game runs silent\n", SDL_GetError());
  return false;
}

}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for a callback under way
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::open() {
  if (device_) return true;
  std::optional<QuietErrors> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    return silent();
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = &AudioOutput::fill;
  wanted.userdata = this;
  // SDL converts to whatever the device takes, so the callback always gets this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  quiet.reset();
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent();
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::update() {
  if (!device_) return;
  Snapshot snapshot;
  if (flash::Runtime* run = flash::Runtime::currentOrNull())
    snapshot =
        snapshotOf(run->extension<RunNumber>().value, flash::media::Audio::current().playing(), run->now(), bank_);
  const std::lock_guard lock(mutex_);
  pending_ = std::move(snapshot);
}

void AudioOutput::fill(void* self, uint8_t* stream, int bytes) {
  auto& output = *static_cast<AudioOutput*>(self);
  std::optional<Snapshot> latest;
  {
    const std::lock_guard lock(output.mutex_);
    latest.swap(output.pending_);
  }
  if (latest) output.mixer_.update(std::move(*latest));
  output.mixer_.render(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace player
