#pragma once
// A clip that stops on some frames of its timeline and does nothing else. Most of a movie's small
// clips are that and no more: an eye that opens and stays open, a light that flashes once, a knob
// with a frame per state.

#include <cstdint>
#include <type_traits>

#include "flash/Object.h"
#include "flash/display/MovieClip.h"

namespace flash::display {

// A clip of class Base (MovieClip or a class derived from it) that also stops whenever the playhead
// enters one of the frames (counted from 1): StopsAt<MovieClip, 1, 13>.
template <class Base, int32_t... Frames>
class StopsAt : public Base {
  static_assert(std::is_base_of_v<MovieClip, Base>, "only a clip has frames to stop on");
  static_assert(sizeof...(Frames) > 0, "a clip that never stops is a plain MovieClip");
  static_assert(((Frames >= 1) && ...), "frames count from 1");

 public:
  void construct() override {
    Base::construct();
    (this->addFrameScript(Frames - 1, [this] { this->stop(); }), ...);
  }
};

}  // namespace flash::display

// Declares NAME, a clip class of the movie MOVIE (registered as "MOVIE:NAME") that does nothing but
// stop on the frames:
//   FLASH_STOPPING_CLIP(butterfly_minigame_fla, lights1Anime_177, 35);
//   FLASH_STOPPING_CLIP(owl_minigame_fla, akyscopy4_76, 1, 13);
#define FLASH_STOPPING_CLIP(MOVIE, NAME, ...)                                               \
  class NAME : public ::flash::display::StopsAt<::flash::display::MovieClip, __VA_ARGS__> { \
    FLASH_CLASS(#MOVIE ":" #NAME)                                                           \
  }
