#pragma once
// Control over every sound of the run at once.

#include <string>

namespace flash::media {

struct AudioPlaybackMode {
  static constexpr const char* AMBIENT = "ambient";
  static constexpr const char* MEDIA = "media";
  static constexpr const char* VOICE = "voice";
};

class SoundMixer {
 public:
  // Kept for the game to read back; the output does not depend on it. "media" at the start of a run.
  static std::string audioPlaybackMode;
  // Stops every channel of the run.
  static void stopAll();
};

}  // namespace flash::media
