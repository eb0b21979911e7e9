#pragma once
// What the run's audio engine records, kept for a test to read: the engine itself keeps no entry.

#include <memory>
#include <vector>

#include "flash/media/Audio.h"

namespace vantor_test {

class SoundRecording {
 public:
  // Keeps the entries the current run's engine records from now on, in place of any kept so far.
  void listen() {
    entries_ = std::make_shared<std::vector<flash::media::Audio::Entry>>();
    flash::media::Audio::current().setListener(
        [entries = entries_](const flash::media::Audio::Entry& entry) { entries->push_back(entry); });
  }
  // The entries since listen(), in order.
  const std::vector<flash::media::Audio::Entry>& entries() const { return *entries_; }

 private:
  // Shared with the listener, which the engine may call as its run ends, after this is gone.
  std::shared_ptr<std::vector<flash::media::Audio::Entry>> entries_ =
      std::make_shared<std::vector<flash::media::Audio::Entry>>();
};

}  // namespace vantor_test
