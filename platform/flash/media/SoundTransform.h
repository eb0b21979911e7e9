#pragma once
// The volume and pan a sound channel plays at. A channel hands out copies: changing one changes
// nothing until it is set back on the channel.

#include "flash/Object.h"

namespace flash::media {

class SoundTransform : public Object {
  FLASH_CLASS("flash.media.SoundTransform")

 public:
  explicit SoundTransform(double level = 1, double panning = 0) : volume(level), pan(panning) {}

  double volume;  // 0 (silent) to 1 (full)
  double pan;     // -1 (left) to 1 (right)
};

}  // namespace flash::media
