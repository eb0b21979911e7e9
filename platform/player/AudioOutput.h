#pragma once
// The window's sound: a mixer of the run's sounding channels and the audio device it plays into.
//
// The host makes one AudioOutput for the program, opens it once and calls update() after every tick:
//
//   player::AudioOutput output;
//   output.open();            // false: no device, the game runs silent (said once on stderr)
//   ... player.tick(); output.update(); ...
//
// update() copies what the current run's channels are doing (sound, volume, pan, start, loops) on the
// main thread and hands the copy over under a lock; the device's callback, on its own thread, mixes
// from the latest copy and never touches a game object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "player/Synth.h"

namespace flash::media {
class SoundChannel;
}

namespace player {

// One channel as the mixer knows it.
struct Voice {
  uint64_t id = 0;                         // the channel's number in its run
  std::shared_ptr<const Samples> samples;  // the whole sound, at the mixer's rate
  double startedAt = 0;                    // run clock, ms
  double endsAt = 0;                       // run clock, ms, when it goes quiet by itself
  double startTime = 0;                    // ms into the sound where each play begins
  int32_t loops = 0;                       // plays max(1, loops) times
  double volume = 1;                       // 0 to 1
  double pan = 0;                          // -1 (left) to 1 (right)
};

// The channels sounding at one moment of the run.
struct Snapshot {
  uint64_t run = 0;  // which run they belong to: channel numbers start over with every run
  double now = 0;    // run clock, ms
  std::vector<Voice> voices;
};

// The snapshot of the run's channels at run time `now`, their samples made through the bank.
Snapshot snapshotOf(uint64_t run, const std::vector<const flash::media::SoundChannel*>& channels, double now,
                    SoundBank& bank);

// Mixes voices into interleaved stereo. Each voice plays from where its channel is when it first
// appears, then follows its own sample count: it loops as it was played and falls silent after its
// last play, or at once when a snapshot no longer has it before its end (stopped) or is of another run.
// A voice's level is its volume; pan takes the other side down linearly (full on both at the centre).
// A change of volume or pan glides over one render call.
class Mixer {
 public:
  explicit Mixer(int sampleRate) : rate_(sampleRate) {}

  void update(Snapshot snapshot);
  // Writes `frames` left/right pairs, clamped to [-1, 1], and moves every voice on by as much.
  void render(float* out, size_t frames);

 private:
  struct Playing {
    Voice voice;
    int64_t played = 0;         // frames played since its start
    int64_t total = 0;          // frames it plays in all
    int64_t first = 0;          // the frame of the sound where each play begins
    float left = 0, right = 0;  // the gains the last render ended at
  };

  int64_t frames(double ms) const;

  int rate_;
  uint64_t run_ = 0;
  std::unordered_map<uint64_t, Playing> playing_;  // by channel number
};

class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferFrames = 512;

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device at 48 kHz stereo and starts it. When none can be opened it says so on
  // stderr and returns false; update() then does nothing.
  bool open();
  bool isOpen() const { return device_ != 0; }
  // Main thread, after each tick: what the current run sounds now (nothing when no run is current).
  void update();

 private:
  static void fill(void* self, uint8_t* stream, int bytes);

  SoundBank bank_{kSampleRate};  // main thread
  Mixer mixer_{kSampleRate};     // audio thread
  std::mutex mutex_;
  std::optional<Snapshot> pending_;  // under mutex_: the latest snapshot the audio thread has not taken
  uint32_t device_ = 0;
};

}  // namespace player
