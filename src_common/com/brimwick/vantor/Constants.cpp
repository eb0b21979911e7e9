/*
 * Stores the settings that can change while the program runs and gives them back their built-in
 * values. The restore function and the fields are handed to the runtime together, while the
 * constexpr sizes in the header take no part.
 */
#include "com/brimwick/vantor/Constants.h"

#include "flash/Runtime.h"

namespace com::brimwick::vantor {

namespace {
// Initialized at load for the effect of the call. A new changeable setting belongs in this list
// and in restoreStatics.
const bool constantsPerRun = flash::Runtime::perRun(
    &Constants::restoreStatics, Constants::version, Constants::MORE, Constants::RATE, Constants::START_PART,
    Constants::FULL_VERSION, Constants::BRIM_NEWSLETTER, Constants::BRIM_WEB, Constants::BRIM_FACEBOOK,
    Constants::VIDEO_URL, Constants::MUSIC_XML, Constants::BRIMSPLASH_FULL, Constants::BRIMSPLASH_LITE);
}

// Defined here, so that every user links the run hook above; each run sets their values.
std::string Constants::version;
bool Constants::MORE;
std::string Constants::RATE;
int32_t Constants::START_PART;
std::string Constants::FULL_VERSION;
std::string Constants::BRIM_NEWSLETTER;
std::string Constants::BRIM_WEB;
std::string Constants::BRIM_FACEBOOK;
std::string Constants::VIDEO_URL;
std::string Constants::MUSIC_XML;
std::string Constants::BRIMSPLASH_FULL;
std::string Constants::BRIMSPLASH_LITE;

// Assigns every listed field, so no value of an earlier run carries over; replacements from setup
// have to come after it.
void Constants::restoreStatics() {
  version = "1.0.2";
  MORE = true;
  RATE.clear();
  START_PART = 1;
  FULL_VERSION = "https://apps.example.com/us/app/brim-vantor/id000000000?ls=1&mt=8";
  BRIM_NEWSLETTER = "https://www.example.com/signup/?utm_source=device&utm_medium=link&utm_campaign=for_parents_ios";
  BRIM_WEB = "https://www.example.com/";
  BRIM_FACEBOOK = "https://www.example.org/Brimwick";
  VIDEO_URL = "https://www.example.com/vantor-video/";
  MUSIC_XML = "https://www.example.com/wp-content/themes/music.xml";
  BRIMSPLASH_FULL.clear();
  BRIMSPLASH_LITE.clear();
}

}  // namespace com::brimwick::vantor
