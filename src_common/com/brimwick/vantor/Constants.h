#pragma once
// The game's settings: the design sizes and the hub's tuning are fixed; the version and the
// outward links have built-in values that setup.xml may replace at start.

#include <cstdint>
#include <string>

namespace com::brimwick::vantor {

class Constants {
 public:
  Constants() = delete;

  static std::string version;
  static constexpr double STAGE_WIDTH = 1024;
  static constexpr double STAGE_HEIGHT = 682;
  static constexpr double STAGE_RATIO = 1.501466275659824;
  static constexpr int32_t SCREEN_WIDTH = 1212;
  static constexpr int32_t SCREEN_HEIGHT = 767;
  static constexpr int32_t SCREEN_X = -98;
  static constexpr int32_t SCREEN_Y = -44;
  static constexpr int32_t SPEED_THRESHOLD = 5;
  static constexpr double SCROLL_TIME = 1.0;
  static constexpr int32_t PARTS_COUNT = 6;
  static bool MORE;
  static std::string RATE;
  static int32_t START_PART;
  static std::string FULL_VERSION;
  static std::string BRIM_NEWSLETTER;
  static std::string BRIM_WEB;
  static std::string BRIM_FACEBOOK;
  static std::string VIDEO_URL;
  static std::string MUSIC_XML;
  static std::string BRIMSPLASH_FULL;
  static std::string BRIMSPLASH_LITE;

  // The built-in values, as every run starts with them.
  static void restoreStatics();
};

}  // namespace com::brimwick::vantor
