/*
 * Tracks which sounds are playing by the runtime's clock, working out each end from the sound's
 * duration. play() makes a channel and sets a timer for its end; the timer's complete() takes the
 * channel off the list and dispatches SOUND_COMPLETE, while stop() takes it off without the event.
 * Methods that record something first call settle(), so sounds that have already ended are
 * recorded before the new entry. Entries go through append() to the log file and the listener.
 */
#include "flash/media/Audio.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"
#include "flash/media/SoundChannel.h"
#include "flash/utils/LogFile.h"
#include "movie/Movie.h"

namespace flash::media {

namespace {

const char* kindName(Audio::Entry::Kind kind) {
  switch (kind) {
    case Audio::Entry::Start: return "start";
    case Audio::Entry::Volume: return "volume";
    case Audio::Entry::Stop: return "stop";
    case Audio::Entry::End: return "end";
  }
  return "";
}

}  // namespace

Audio& Audio::current() { return Runtime::current().extension<Audio>(); }

Audio::~Audio() {
  // The run is ending: what has gone quiet is recorded, and what still sounds falls silent where it is.
  const double now = Runtime::current().now();
  settle(now);
  // Clears the timers too, whose callbacks hold a plain pointer to this object.
  for (const auto& channel : channels_) release(*channel, now);
}

std::vector<const SoundChannel*> Audio::playing() const {
  const double now = Runtime::current().now();
  std::vector<const SoundChannel*> result;
  // A channel past its end may still be listed until its timer runs, so the time decides.
  for (const auto& channel : channels_)
    if (channel->endsAt_ > now) result.push_back(channel.get());
  return result;
}

void Audio::setLogFile(std::filesystem::path file) {
  std::error_code error;
  // The error code keeps a failure to create the directories from throwing.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  logFile_ = std::move(file);
}

std::shared_ptr<const movie::Sound> Audio::record(std::string_view className) {
  // One copy per class name, shared by later calls; a name that is not found is not remembered and
  // throws again next time.
  if (auto it = records_.find(className); it != records_.end()) return it->second;
  const movie::Library* library = Runtime::current().library();
  const movie::Sound* sound = library ? library->sound(className) : nullptr;
  if (!sound) throw errors::definitionNotFound(className);
  // A copy of its own: channels may outlive the run and its library.
  return records_.emplace(className, std::make_shared<const movie::Sound>(*sound)).first->second;
}

std::shared_ptr<SoundChannel> Audio::play(std::shared_ptr<const movie::Sound> sound, double startTime, int32_t loops,
                                          double volume, double pan) {
  Runtime& runtime = Runtime::current();
  const double now = runtime.now();
  settle(now);
  // After settling, the channels that have not ended are the ones sounding.
  const auto sounding = std::count_if(channels_.begin(), channels_.end(), [](const auto& c) { return !c->ended_; });
  if (static_cast<size_t>(sounding) >= limit_) return nullptr;

  // The duration is in seconds, the clock and startTime in milliseconds.
  const double length = sound->duration * 1000;
  auto channel = create<SoundChannel>();
  channel->sound_ = std::move(sound);
  channel->id_ = ++lastId_;
  // Negative and NaN start times give 0; one past the end gives the full length, so the sound
  // lasts no time.
  channel->startTime_ = startTime > 0 ? std::min(startTime, length) : 0;
  channel->loops_ = loops;
  channel->direct_ = mixing_ == 0;
  channel->volume_ = volume;
  channel->pan_ = pan;
  channel->startedAt_ = now;
  // Each loop begins at startTime again: 2 s from 500 played 3 times lasts (2000 - 500) · 3 =
  // 4500. Loop counts below 1 play once.
  const double lasts = (length - channel->startTime_) * std::max(1, loops);
  channel->endsAt_ = now + lasts;
  channel->audio_ = this;
  channels_.push_back(channel);
  append(*channel, Entry::Start, now);
  // The callback shares ownership of the channel, so it gets its completion even if the caller
  // drops it.
  channel->completion_ = runtime.setTimeout([this, channel] { complete(channel); }, lasts);
  return channel;
}

void Audio::setVolume(SoundChannel& channel, double volume, double pan) {
  const double now = Runtime::current().now();
  settle(now);
  // Compared before the assignment, since the entry records the new volume. A change of pan alone
  // is not recorded.
  const bool changed = volume != channel.volume_;
  channel.volume_ = volume;
  channel.pan_ = pan;
  if (changed && !channel.ended_) append(channel, Entry::Volume, now);
}

void Audio::stop(SoundChannel& channel) {
  const double now = Runtime::current().now();
  // A sound that ran out before this call gets its End entry here, and then no Stop entry.
  settle(now);
  if (!channel.ended_) append(channel, Entry::Stop, now);
  release(channel, now);
  const auto keep = std::static_pointer_cast<SoundChannel>(channel.shared_from_this());  // until stop() returns
  std::erase(channels_, keep);
}

void Audio::stopAll() {
  // Iterates over a copy because stop() erases from channels_.
  const auto all = channels_;
  for (const auto& channel : all) stop(*channel);
}

void Audio::settle(double now) {
  std::vector<SoundChannel*> quiet;
  for (const auto& channel : channels_)
    if (!channel->ended_ && channel->endsAt_ <= now) quiet.push_back(channel.get());
  // Entries are timed at the real end, not at `now`: ends at 900 and 700 settled at 1000 are
  // recorded as 700, then 900. Equal ends keep their list order. ended_ makes sure each end is
  // recorded once.
  std::stable_sort(quiet.begin(), quiet.end(), [](auto* a, auto* b) { return a->endsAt_ < b->endsAt_; });
  for (SoundChannel* channel : quiet) {
    channel->ended_ = true;
    append(*channel, Entry::End, channel->endsAt_);
  }
}

void Audio::complete(const std::shared_ptr<SoundChannel>& channel) {
  const double now = Runtime::current().now();
  settle(now);
  // Zeroed so that release() does not clear the timer that is just running.
  channel->completion_ = 0;  // this is its timer
  release(*channel, now);
  std::erase(channels_, channel);
  // Dispatched last, so a listener that starts another sound finds this channel already off the
  // list.
  channel->dispatchEvent(create<events::Event>(events::Event::SOUND_COMPLETE));
}

void Audio::release(SoundChannel& channel, double now) {
  if (channel.completion_) Runtime::current().clearTimer(channel.completion_);
  channel.completion_ = 0;
  // The held time never passes the channel's end, even when it is released late.
  channel.heldAt_ = std::min(now, channel.endsAt_);
  channel.audio_ = nullptr;
}

void Audio::append(const SoundChannel& channel, Entry::Kind kind, double time) {
  // With neither a file nor a listener no entry is built.
  if (logFile_.empty() && !listener_) return;
  const std::string& sound = channel.sound_->className;
  const Entry entry{time, sound, channel.id_, kind, channel.volume_, channel.startTime_, channel.loops_,
                    channel.direct_};
  if (!logFile_.empty()) write(entry);
  if (listener_) listener_(entry);
}

void Audio::write(const Entry& entry) {
  nlohmann::ordered_json line;
  line["time"] = entry.time;
  line["sound"] = entry.sound;
  line["channel"] = entry.channel;
  line["event"] = kindName(entry.kind);
  line["volume"] = entry.volume;
  if (entry.kind == Entry::Start) {
    line["startTime"] = entry.startTime;
    line["loops"] = entry.loops;
    if (entry.direct) line["direct"] = true;
  }
  // An indent of -1 keeps the entry on one line, and `replace` substitutes invalid UTF-8 where
  // dump() would otherwise throw.
  utils::appendLogLine(logFile_, line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace flash::media
