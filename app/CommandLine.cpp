/*
 * Builds an Options value from the argument list, writes the usage text and picks the data folder.
 * The table kOptions drives the first two: parseCommandLine looks a name up in it and calls the
 * row's setter, and usageText prints the same rows. A bad value or name throws UsageError, so the
 * caller gets complete Options or none. Rules between options are checked after the loop, so their
 * order on the command line doesn't matter. dataFolder works later, from the finished Options and
 * the environment.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vantor {
namespace {

// A whole number in the type's range, written with digits only (and a '-' for signed types).
template <class Int>
std::optional<Int> parseWhole(std::string_view text) {
  Int value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Both tests are needed. "12a" gives no error but stops at the 'a', short of the end; a number
  // too large for Int is read to its end but sets the error. Empty text sets the error too.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

void setScreen(Options& options, std::string_view value) {
  auto bad = [&] {
    return UsageError("bad --screen '" + std::string(value) + "': expected WxH, " + screenSizeRule() +
                      " (e.g. 1024x768)");
  };
  // Splits at the first 'x': "1024x768" gives "1024" and "768". A second 'x' stays in the height,
  // where parseWhole refuses it.
  size_t x = value.find('x');
  if (x == std::string_view::npos) throw bad();
  auto width = parseWhole<int>(value.substr(0, x));
  auto height = parseWhole<int>(value.substr(x + 1));
  if (!width || !height) throw bad();
  // The sides can each pass and the area still fail: 16384x16384 is 268435456 pixels, over the
  // 33177600 allowed.
  if (!validScreenSize(*width, *height)) throw bad();
  options.screenWidth = *width;
  options.screenHeight = *height;
}

void setSeed(Options& options, std::string_view value) {
  // The unsigned type makes from_chars refuse a '-', so "-1" is an error and doesn't wrap round to
  // a huge seed.
  auto seed = parseWhole<uint64_t>(value);
  if (!seed) throw UsageError("bad --seed '" + std::string(value) + "': expected a whole number from 0 to 2^64-1");
  options.seed = *seed;
}

void setFrames(Options& options, std::string_view value) {
  auto frames = parseWhole<int>(value);
  // The empty case is tested first, because an empty optional must not be dereferenced.
  if (!frames || *frames < 1)
    throw UsageError("bad --frames '" + std::string(value) + "': expected a positive whole number");
  options.frames = *frames;
}

struct OptionSpec {
  std::string_view name;
  std::string_view valueName;  // empty for a switch
  std::string_view help;
  // Gets an empty view for a switch and a non-empty value otherwise. An option given twice calls
  // it twice, so the last value stays.
  void (*set)(Options&, std::string_view value);
};

// Every option, in the order the usage lists them.
static_assert(kDefaultFrames == 300, "the usage of --frames names the default");

// The limits in the --screen help are plain text and have to follow kMaxScreenSide and
// kMaxScreenPixels by hand. The spaces after a line break inside a help text line up with the
// column usageText pads to.
constexpr OptionSpec kOptions[] = {
    {"assets", "DIR", "the game's assets (default: the assets folder beside the executable)",
     [](Options& o, std::string_view v) { o.assets = v; }},
    {"data-dir", "DIR", "saved data and event logs (default: $XDG_DATA_HOME/vantor)",
     [](Options& o, std::string_view v) { o.dataDir = v; }},
    {"screen", "WxH",
     "stage size in pixels, each side 1 to 16384, at most 33177600 pixels (7680x4320) in all\n"
     "                      (default: 1024x768)",
     setScreen},
    {"seed", "N", "seed of the random source (default: 1)", setSeed},
    {"trace", "FILE", "write the trace to FILE (default: trace.txt in the data folder)",
     [](Options& o, std::string_view v) { o.trace = v; }},
    {"fullscreen", "", "start the window full-screen", [](Options& o, std::string_view) { o.fullscreen = true; }},
    {"headless", "", "run with no window and no audio, on a virtual clock, as fast as possible",
     [](Options& o, std::string_view) { o.headless = true; }},
    {"frames", "N",
     "headless: stop after N frames (default: when the input script's last line has run, and\n"
     "                      after at least 300)",
     setFrames},
    {"input", "FILE", "headless: play the input script FILE", [](Options& o, std::string_view v) { o.input = v; }},
    {"screenshot", "FILE", "headless: save the last frame as a PNG image",
     [](Options& o, std::string_view v) { o.screenshot = v; }},
    {"help", "", "show this text", [](Options& o, std::string_view) { o.help = true; }},
};

// Matches whole names only, so "--head" doesn't stand for --headless. The pointer leads into the
// static table and stays valid; null means an unknown name.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions)
    if (spec.name == name) return &spec;
  return nullptr;
}

}  // namespace

std::string screenSizeRule() {
  // The limits come from the constants, but "7680x4320" is literal and must agree with
  // kMaxScreenPixels.
  return "each from 1 to " + std::to_string(kMaxScreenSide) + ", at most " + std::to_string(kMaxScreenPixels) +
         " pixels (7680x4320) in all";
}

Options parseCommandLine(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!arg.starts_with("--")) throw UsageError("unexpected argument '" + std::string(arg) + "'");

    size_t equals = arg.find('=');
    // For "--seed=5" the '=' is at 6, so 4 characters from index 2 give "seed". The leading "--"
    // keeps equals at 2 or more, so the subtraction can't wrap.
    std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
    const OptionSpec* spec = findOption(name);
    if (!spec) throw UsageError("unknown option '--" + std::string(name) + "'");
    std::string flag = "--" + std::string(name);

    if (spec->valueName.empty()) {
      if (equals != std::string_view::npos) throw UsageError(flag + " takes no value");
      spec->set(options, {});
      continue;
    }
    // A following argument that starts with "--" is taken as the next option, not as this one's
    // value; such a value has to be written with '='. A single '-' is let through, so "--seed -1"
    // reaches setSeed and is refused there.
    std::string_view value;
    if (equals != std::string_view::npos)
      value = arg.substr(equals + 1);
    else if (i + 1 < args.size() && !args[i + 1].starts_with("--"))
      value = args[++i];
    // Catches a missing value, "--trace=" and an empty next argument alike.
    if (value.empty()) throw UsageError(flag + " needs a value (" + std::string(spec->valueName) + ")");
    spec->set(options, value);
  }

  // These fields are optionals so that "not given" can be told from a value. --help makes no
  // exception: it is refused along with a bad combination.
  if (!options.headless) {
    if (options.frames) throw UsageError("--frames needs --headless");
    if (options.input) throw UsageError("--input needs --headless");
    if (options.screenshot) throw UsageError("--screenshot needs --headless");
  } else if (options.fullscreen) {
    throw UsageError("--fullscreen cannot be used with --headless");
  }
  return options;
}

std::string usageText() {
  std::string text =
      "Usage: vantor [--assets DIR] [--data-dir DIR] [--screen WxH] [--seed N] [--trace FILE] [--fullscreen]\n"
      "              [--headless [--frames N] [--input FILE] [--screenshot FILE]] [--help]\n"
      "\n"
      "Options (\"--option value\" or \"--option=value\"):\n";
  for (const OptionSpec& spec : kOptions) {
    std::string left = "  --" + std::string(spec.name);
    if (!spec.valueName.empty()) left += " " + std::string(spec.valueName);
    // Pads to column 22 but keeps at least two spaces: "  --screenshot FILE" has 19 characters,
    // and 21 is still under 22.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    text += left + std::string(spec.help) + "\n";
  }
  text +=
      "\n"
      "Input script: one event a line, \"<frame> <command> <arguments>\"; the event comes before that\n"
      "frame's tick (frames count from 1). '#' starts a comment. X Y are stage pixels; wherever X Y\n"
      "stands, a PATH from the stage may stand (e.g. Main.Navigator.Home.playBut): the centre of that\n"
      "object's visible bounds. A press, move, release, tap or drag may end in \"finger F\" (F from 1\n"
      "to 10): the touch point it moves; without it, finger 1, the primary touch point (the mouse).\n"
      "  <frame> press X Y [finger F]\n"
      "  <frame> move X Y [finger F]\n"
      "  <frame> release X Y [finger F]\n"
      "  <frame> tap X Y [finger F]               press and release\n"
      "  <frame> drag X1 Y1 X2 Y2 N [finger F]    press, N moves, release\n"
      "  <frame> resize W H                       resize the stage\n"
      "  <frame> deactivate                       as if the window were hidden\n"
      "  <frame> activate                         as if the window were shown again\n"
      "  <frame> screenshot FILE                  save the frame as a PNG image\n"
      "  <frame> dump FILE                        write the display list as JSON\n"
      "\n"
      "In the window, VANTOR_INPUT_SCRIPT=FILE in the environment plays an input script through the\n"
      "window's own events.\n";
  return text;
}

std::filesystem::path dataFolder(const Options& options) {
  if (options.dataDir) return *options.dataDir;
  // A variable set to nothing counts as unset; both give an empty path.
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
  };
  // A relative XDG_DATA_HOME is passed over in favour of HOME, so the data doesn't depend on the
  // current directory. An empty path isn't absolute either.
  if (auto xdg = set("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "vantor";
  if (auto home = set("HOME"); !home.empty()) return home / ".local" / "share" / "vantor";
  return {};
}

}  // namespace vantor
