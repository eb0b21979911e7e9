#pragma once
// The run's audio engine: it keeps the channels that are sounding, limits how many sound at once,
// dispatches their soundComplete and records everything that happens to them, in order. The window's
// audio output mixes the channels it keeps; headless runs log the recording to a file, tests listen
// to it. The engine keeps no entry once it is recorded, so a long run takes no more memory than a
// short one.
//
// The recording has one entry per event: Start when a channel starts, Volume when its volume changes
// while it sounds (setting the same volume again records nothing), Stop when it is stopped while
// sounding, End when it goes quiet by itself. An End carries the exact time the channel ended and is
// recorded before anything that happens after that time: at the latest in the timers step of the first
// tick at or after it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace movie {
struct Sound;
}

namespace flash::media {

class SoundChannel;

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The engine of the current run (made on first use).
  static Audio& current();

  // How many channels may sound at once (32 unless set); play() beyond it gives null.
  void setChannelLimit(size_t n) { limit_ = n; }

  struct Entry {
    double time;        // run clock, ms
    std::string sound;  // the sound's class name
    uint64_t channel;   // the channel's id
    enum Kind { Start, Volume, Stop, End } kind;
    double volume;     // the channel's volume after the event
    double startTime;  // the channel's start time in the sound, ms
    int32_t loops;     // as the channel was played
    bool direct;       // played by the sound's own play(), not through the game's sound mixer
  };
  // The channels sounding now, in the order they started.
  std::vector<const SoundChannel*> playing() const;
  // Appends each entry recorded from now on to the file as a JSON line, written whole or not at all:
  // {"time", "sound", "channel", "event" ("start", "volume", "stop", "end"), "volume"}, with
  // "startTime" and "loops" on start lines, and "direct": true on those of a sound played outside the game's
  // sound mixer.
  void setLogFile(std::filesystem::path file);
  // Hands each entry recorded from now on to the listener (after the log file has it), in order;
  // a null listener stops it. One listener per engine.
  using Listener = std::function<void(const Entry&)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // While one lives, the sounds played are the game's sound mixer's; any other play is direct.
  class Mixing {
   public:
    Mixing() : audio_(current()) { ++audio_.mixing_; }
    ~Mixing() { --audio_.mixing_; }
    Mixing(const Mixing&) = delete;
    Mixing& operator=(const Mixing&) = delete;

   private:
    Audio& audio_;
  };

  // --- the runtime's side ------------------------------------------------------------------
  // The movie's record of a sound class; ReferenceError 1065 when the movie has none.
  std::shared_ptr<const movie::Sound> record(std::string_view className);
  // A new channel sounding now, or null when the limit is reached.
  std::shared_ptr<SoundChannel> play(std::shared_ptr<const movie::Sound> sound, double startTime, int32_t loops,
                                     double volume, double pan);
  void setVolume(SoundChannel& channel, double volume, double pan);
  void stop(SoundChannel& channel);
  void stopAll();

 private:
  // Records the End of every channel that has gone quiet by now, in the order they did.
  void settle(double now);
  void complete(const std::shared_ptr<SoundChannel>& channel);
  // Lets the channel go, its clock held at `now` (or its end, if sooner).
  void release(SoundChannel& channel, double now);
  // Records the entry: the log file's line, then the listener.
  void append(const SoundChannel& channel, Entry::Kind kind, double time);
  void write(const Entry& entry);

  size_t limit_ = 32;
  int mixing_ = 0;  // Mixing scopes open
  uint64_t lastId_ = 0;
  std::vector<std::shared_ptr<SoundChannel>> channels_;  // sounding or waiting to complete, in start order
  std::map<std::string, std::shared_ptr<const movie::Sound>, std::less<>> records_;
  std::filesystem::path logFile_;  // the log of the sounds, when one is kept
  Listener listener_;
};

}  // namespace flash::media
