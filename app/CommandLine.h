#pragma once
// The command line of `vantor`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

// The largest stage, for --screen and a script's resize: each side up to kMaxScreenSide, and at most
// kMaxScreenPixels in all (an 8K screen's, 7680 x 4320), so that a frame's buffer stays within 127 MB.
constexpr int kMaxScreenSide = 16384;
// Headless, without --frames: at least this many frames, more when the input script's last line is later.
constexpr int kDefaultFrames = 300;
constexpr int64_t kMaxScreenPixels = int64_t{7680} * 4320;

// Whether a stage of that size is allowed.
constexpr bool validScreenSize(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxScreenSide && height <= kMaxScreenSide &&
         width * height <= kMaxScreenPixels;
}
// The rule, as the messages about a bad size and the usage say it.
std::string screenSizeRule();

struct Options {
  std::optional<std::filesystem::path> assets{};      // --assets DIR (default: assets beside the executable)
  std::optional<std::filesystem::path> dataDir{};     // --data-dir DIR (default: $XDG_DATA_HOME/vantor)
  int screenWidth = 1024, screenHeight = 768;         // --screen WxH
  uint64_t seed = 1;                                  // --seed N
  std::optional<std::filesystem::path> trace{};       // --trace FILE (default: trace.txt in the data folder)
  bool headless = false;                              // --headless
  std::optional<int> frames{};                        // --frames N (headless only)
  std::optional<std::filesystem::path> input{};       // --input FILE (headless only)
  std::optional<std::filesystem::path> screenshot{};  // --screenshot FILE (headless only)
  bool fullscreen = false;                            // --fullscreen (window only)
  bool help = false;                                  // --help
};

// A bad option: the message says which and why. `vantor` prints it with the usage and exits 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name.
Options parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// The data folder: --data-dir, else $XDG_DATA_HOME/vantor, else ~/.local/share/vantor; empty when
// none of those can be told. The folder may not exist yet.
std::filesystem::path dataFolder(const Options& options);

}  // namespace vantor
