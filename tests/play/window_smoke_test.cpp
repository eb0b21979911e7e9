// The real `vantor` in a window on a virtual X display (Xvfb): clicks go in through SDL's event
// queue, and the trace and screenshots show that the start screen answered.

#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// Starts a program with extra environment variables and its standard error going to a file.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& errors, int keepOpen = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err >= 0) dup2(err, STDERR_FILENO);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepOpen) close(fd);
  execvp(argv[0], argv.data());
  _exit(127);
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A virtual X display on a free number, chosen by the server itself, with no window manager; gone with
// the object. With a folder for it, the server keeps its screen there as an XWD file (Xvfb_screen0).
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& log, const std::string& size = "1280x1024", const fs::path& screenIn = {}) {
    int ready[2];
    if (pipe(ready) != 0) return;
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size + "x24",
                                     "-nolisten", "tcp"};
    if (!screenIn.empty()) args.insert(args.end(), {"-fbdir", screenIn.string()});
    pid_ = spawn(args, {}, log, ready[1]);
    close(ready[1]);
    // The server writes its display number once it takes connections; EOF means it died.
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitFor(pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Empty when the server could not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A PNG as 32-bit ARGB pixels; null when it cannot be read.
Picture loadPng(const fs::path& path) {
  Picture loaded(IMG_Load(path.c_str()));
  if (!loaded) return nullptr;
  return Picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

uint32_t pixelAt(const SDL_Surface& s, int x, int y) {
  return static_cast<const uint32_t*>(s.pixels)[y * (s.pitch / 4) + x];
}

// The share of pixels in which two pictures of one size differ.
double differingShare(const SDL_Surface& a, const SDL_Surface& b) {
  int64_t differ = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) differ += pixelAt(a, x, y) != pixelAt(b, x, y);
  return double(differ) / (double(a.w) * a.h);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The sanitizers' options for the program, leak checks off: the window's system libraries (the X
// client, the desktop bus, GL) keep allocations to the end that the checker cannot trace back. The
// game's own leaks are checked in the tests that run it in-process.
std::string withoutLeakChecks() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return (given && *given ? std::string(given) + ":" : "") + "detect_leaks=0";
}

// Starts `vantor` with the shipped assets and the given options in a window on the display, its input
// from the script, the sound off, and its standard error in the folder's errors.txt.
pid_t spawnInWindow(const std::vector<std::string>& options, const VirtualDisplay& display, const fs::path& script,
                    const vantor_test::TempDir& dir) {
  std::vector<std::string> args = {VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets"};
  args.insert(args.end(), options.begin(), options.end());
  return spawn(args,
               {{"DISPLAY", display.name()},
                {"SDL_AUDIODRIVER", "dummy"},
                {"VANTOR_INPUT_SCRIPT", script.string()},
                {"ASAN_OPTIONS", withoutLeakChecks()}},
               dir.path() / "errors.txt");
}

TEST(WindowSmoke, TheStartScreensPlayButtonAnswersAClickInTheWindow) {
  vantor_test::TempDir dir;
  VirtualDisplay display(dir.path() / "xvfb.log");
  if (display.name().empty())
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?): " << dir.read("xvfb.log");

  // The start screen is up once the intro is over (about 140 frames).
  auto shot = [&](const char* name) { return (dir.path() / name).string(); };
  const fs::path script = dir.write("script.txt", "200 screenshot " + shot("start.png") +
                                                      "\n"
                                                      "200 tap Main.Navigator.Home.playBut\n"
                                                      "260 screenshot " +
                                                      shot("tree.png") +
                                                      "\n"
                                                      "261 resize 800 600\n"
                                                      "270 screenshot " +
                                                      shot("resized.png") +
                                                      "\n"
                                                      "271 deactivate\n"
                                                      "275 activate\n");
  const pid_t vantor = spawnInWindow({"--screen", "640x480", "--data-dir", (dir.path() / "data").string(), "--trace",
                                      (dir.path() / "trace.txt").string()},
                                     display, script, dir);
  ASSERT_EQ(waitFor(vantor), 0) << dir.read("errors.txt");

  const auto trace = lines(dir.read("trace.txt"));
  auto find = [&](std::string_view start, std::vector<std::string>::const_iterator from) {
    return std::find_if(from, trace.end(), [&](const std::string& l) { return l.starts_with(start); });
  };
  // The click reached the start screen; the game saw the resize; it was sent to the background once,
  // when the script minimised the window, not while the window first appeared.
  const auto showTree = find("-showTree", trace.begin());
  EXPECT_NE(showTree, trace.end()) << "the play button's click did not reach the game";
  EXPECT_NE(find("--->- 800 600", showTree), trace.end()) << "no resize after the click";
  const auto stop = find("stop", trace.begin());
  EXPECT_GT(stop - trace.begin(), showTree - trace.begin()) << "deactivated before the click";
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "stop"), 1);

  // The frames shown are the stage's size, and the screen changed with the click.
  Picture start = loadPng(shot("start.png")), tree = loadPng(shot("tree.png")), resized = loadPng(shot("resized.png"));
  ASSERT_TRUE(start && tree && resized) << IMG_GetError();
  EXPECT_EQ(std::make_pair(start->w, start->h), std::make_pair(640, 480));
  EXPECT_EQ(std::make_pair(resized->w, resized->h), std::make_pair(800, 600));
  ASSERT_EQ(std::make_pair(tree->w, tree->h), std::make_pair(start->w, start->h));
  EXPECT_GT(differingShare(*start, *tree), 0.2) << "the screen did not change after the click";
  if (HasFailure()) ADD_FAILURE() << "trace:\n" << dir.read("trace.txt") << "errors:\n" << dir.read("errors.txt");
}

// As headless, the window's trace goes to the data folder, and the terminal is told only where.
TEST(WindowSmoke, TheGamesTraceGoesToTheDataFolderAndOnlyWhereItIsIsSaid) {
  vantor_test::TempDir dir;
  VirtualDisplay display(dir.path() / "xvfb.log");
  if (display.name().empty())
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?): " << dir.read("xvfb.log");
  const fs::path data = dir.path() / "data";
  const fs::path script = dir.write("script.txt", "10 activate\n");
  const pid_t vantor = spawnInWindow({"--data-dir", data.string()}, display, script, dir);
  ASSERT_EQ(waitFor(vantor), 0) << dir.read("errors.txt");
  EXPECT_EQ(lines(dir.read("errors.txt")),
            std::vector<std::string>{"vantor: the game's trace is in " + (data / "trace.txt").string()});
  const auto trace = lines(dir.read("data/trace.txt"));
  EXPECT_NE(std::find(trace.begin(), trace.end(), "INIT"), trace.end()) << dir.read("data/trace.txt");
}

// The pixels (0xRRGGBB) of a virtual display's screen, read from the XWD file Xvfb keeps it in: 32
// bits a pixel, as Xvfb keeps a 24-bit screen. Empty when it cannot be read.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
Screen readScreen(const fs::path& xwd) {
  std::ifstream in(xwd, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto field = [&](size_t index) {  // the header's 32-bit big-endian fields
    if (data.size() < 4 * (index + 1)) return uint32_t{0};
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | uint8_t(data[4 * index + i]);
    return value;
  };
  const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                 bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  const size_t start = headerSize + size_t{12} * colours;
  if (bitsPerPixel != 32 || width == 0 || data.size() < start + size_t{bytesPerLine} * height) return {};
  Screen screen{int(width), int(height), {}};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(data.data() + start + size_t{y} * bytesPerLine + 4 * x);
      screen.pixels.push_back(byteOrder == 0 ? uint32_t(p[2]) << 16 | p[1] << 8 | p[0]    // least significant first
                                             : uint32_t(p[1]) << 16 | p[2] << 8 | p[3]);  // most significant first
    }
  }
  return screen;
}

// Waits for a file, as long as the slowest machine needs (a run under sanitizers starts slowly).
bool waitForFile(const fs::path& file) {
  for (int wait = 0; wait < 2400 && !fs::exists(file); ++wait) usleep(50'000);
  return fs::exists(file);
}

// A window asked larger than the display opens at the largest size of its shape that fits, and says so.
TEST(WindowSmoke, AWindowLargerThanTheDisplayIsFittedToItAndSaysSo) {
  vantor_test::TempDir dir;
  VirtualDisplay display(dir.path() / "xvfb.log", "1024x768");
  if (display.name().empty())
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?): " << dir.read("xvfb.log");
  const fs::path script = dir.write("script.txt", "5 screenshot " + (dir.path() / "shot.png").string() + "\n");
  const pid_t vantor = spawnInWindow({"--screen", "7680x4320", "--data-dir", (dir.path() / "data").string(), "--trace",
                                      (dir.path() / "trace.txt").string()},
                                     display, script, dir);
  ASSERT_EQ(waitFor(vantor), 0) << dir.read("errors.txt");
  EXPECT_EQ(lines(dir.read("errors.txt")),
            std::vector<std::string>{
                "vantor: a 7680x4320 window does not fit on the display (1024x768): it opens at 1024x576"});
  Picture shot = loadPng(dir.path() / "shot.png");
  ASSERT_TRUE(shot) << IMG_GetError();
  EXPECT_EQ(std::make_pair(shot->w, shot->h), std::make_pair(1024, 576)) << "the stage is the window's size";
}

// Full screen on a display with no window manager (a kiosk, a plain session) fills the display: the
// game lays out for the display's size and its picture covers the whole screen.
TEST(WindowSmoke, FullScreenFillsADisplayWithNoWindowManager) {
  vantor_test::TempDir dir;
  const fs::path screenIn = dir.path() / "screen";
  fs::create_directories(screenIn);
  VirtualDisplay display(dir.path() / "xvfb.log", "1280x1024", screenIn);
  if (display.name().empty())
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?): " << dir.read("xvfb.log");
  const Screen bare = readScreen(screenIn / "Xvfb_screen0");
  ASSERT_EQ(std::make_pair(bare.width, bare.height), std::make_pair(1280, 1024)) << "the screen's file";

  // The window stays until it is stopped, after its screenshot.
  const fs::path shot = dir.path() / "shot.png";
  const fs::path script = dir.write("script.txt", "30 screenshot " + shot.string() + "\n2000000000 activate\n");
  const pid_t vantor = spawnInWindow(
      {"--fullscreen", "--data-dir", (dir.path() / "data").string(), "--trace", (dir.path() / "trace.txt").string()},
      display, script, dir);
  const bool shown = waitForFile(shot);  // the frames before it are on the screen
  const Screen full = readScreen(screenIn / "Xvfb_screen0");
  kill(vantor, SIGTERM);
  waitFor(vantor);
  ASSERT_TRUE(shown) << dir.read("errors.txt");

  Picture picture = loadPng(shot);
  ASSERT_TRUE(picture) << IMG_GetError();
  EXPECT_EQ(std::make_pair(picture->w, picture->h), std::make_pair(1280, 1024)) << "laid out for the display";
  // Where the window does not reach, the screen is as bare as before it opened.
  ASSERT_EQ(full.pixels.size(), bare.pixels.size());
  int64_t unchanged = 0;
  for (size_t i = 0; i < bare.pixels.size(); ++i) unchanged += full.pixels[i] == bare.pixels[i];
  EXPECT_LT(double(unchanged) / double(bare.pixels.size()), 0.05)
      << "share of the screen the window left bare; errors: " << dir.read("errors.txt");
}

TEST(WindowSmoke, ADisplayThatCannotBeOpenedIsNamedOnceAndNothingElseIsSaid) {
  vantor_test::TempDir dir;
  const pid_t vantor =
      spawn({VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets", "--data-dir", (dir.path() / "data").string()},
            {{"DISPLAY", ":987"}, {"ASAN_OPTIONS", withoutLeakChecks()}}, dir.path() / "errors.txt");
  EXPECT_EQ(waitFor(vantor), 1);
  const auto said = lines(dir.read("errors.txt"));
  ASSERT_EQ(said.size(), 1u) << dir.read("errors.txt");
  EXPECT_TRUE(said[0].starts_with("vantor: cannot open a window on :987")) << said[0];
  // The game never started: no trace, and no data folder, was made.
  EXPECT_FALSE(fs::exists(dir.path() / "data"));
}

// What the executable itself says on the terminal, headless.
TEST(Terminal, ABadOptionIsOneLineThatPointsToTheHelp) {
  vantor_test::TempDir dir;
  const pid_t vantor = spawn({VANTOR_BINARY, "--headless", "--screen", "0x0"}, {}, dir.path() / "errors.txt");
  EXPECT_EQ(waitFor(vantor), 2);
  const auto said = lines(dir.read("errors.txt"));
  ASSERT_EQ(said.size(), 1u) << dir.read("errors.txt");
  EXPECT_TRUE(said[0].starts_with("vantor: bad --screen '0x0'")) << said[0];
  EXPECT_TRUE(said[0].ends_with("(see vantor --help)")) << said[0];
}

// The files and folders under a folder, as paths relative to it.
std::vector<std::string> everythingIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    found.push_back(fs::relative(entry.path(), folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

// A run that is refused says why on one line and leaves nothing behind: no data folder (neither
// --data-dir's nor the default under $XDG_DATA_HOME), no trace.
TEST(Terminal, ARefusedRunSaysWhyOnOneLineAndMakesNothing) {
  struct Refused {
    std::vector<std::string> args;
    std::string script;  // the input script, when the case has one
    bool inWindow;       // the script comes through VANTOR_INPUT_SCRIPT
    std::string said;    // the start of the one line on standard error
  };
  const Refused cases[] = {
      {{"--headless", "--input", "script.txt"}, "5 tap 1 2\n7 jump 3 4\n", false, "vantor: SCRIPT:2: unknown command 'jump'"},
      {{"--headless", "--frames", "10", "--input", "script.txt"}, "5 tap 1 2\n50 tap 3 4\n", false,
       "vantor: SCRIPT:2: frame 50 is past the last frame, 10 (--frames)"},
      {{"--headless", "--frames", "10", "--input", "script.txt"}, "5 drag 1 2 3 4 6\n", false,
       "vantor: SCRIPT:1: frame 11 is past the last frame, 10 (--frames)"},
      {{"--headless", "--input", "missing.txt"}, "", false, "vantor: cannot read missing.txt"},
      {{"--headless", "--screenshot", "/nonexistent-folder/last.png"}, "", false,
       "vantor: cannot write /nonexistent-folder/last.png: no folder /nonexistent-folder"},
      {{"--headless", "--trace", "trace.txt", "--input", "script.txt"}, "5 tap\n", false,
       "vantor: SCRIPT:1: tap: missing point"},
      {{"--trace", "trace.txt"}, "5 resize 0 0\n", true, "vantor: SCRIPT:1: resize: bad size '0 0'"},
      {{}, "5 tap Main..playBut\n", true, "vantor: SCRIPT:1: tap: bad PATH 'Main..playBut': a step is empty"},
      {{"--headless", "--screen", "0x0"}, "", false, "vantor: bad --screen '0x0'"},
  };
  for (const Refused& c : cases) {
    for (const bool dataDir : {false, true}) {
      vantor_test::TempDir dir;
      SCOPED_TRACE(c.said + (dataDir ? " (--data-dir)" : " ($XDG_DATA_HOME)"));
      std::vector<std::string> args = {VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets"};
      if (dataDir) args.insert(args.end(), {"--data-dir", (dir.path() / "data").string()});
      for (const std::string& arg : c.args) args.push_back(arg.ends_with(".txt") ? (dir.path() / arg).string() : arg);
      const fs::path script = dir.path() / "script.txt";
      if (!c.script.empty()) dir.write("script.txt", c.script);
      const std::vector<std::pair<std::string, std::string>> env = {
          {"XDG_DATA_HOME", (dir.path() / "xdg").string()},
          {"HOME", (dir.path() / "home").string()},
          {"DISPLAY", ":987"},
          {"VANTOR_INPUT_SCRIPT", c.inWindow ? script.string() : ""},
          {"ASAN_OPTIONS", withoutLeakChecks()}};
      const fs::path errors = fs::temp_directory_path() / ("vantor-refused-" + std::to_string(getpid()) + ".txt");
      EXPECT_EQ(waitFor(spawn(args, env, errors)), 2);
      std::ifstream in(errors);
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      fs::remove(errors);
      const auto said = lines(text);
      ASSERT_EQ(said.size(), 1u) << text;
      std::string expected = c.said;
      if (const size_t at = expected.find("SCRIPT"); at != std::string::npos) expected.replace(at, 6, script.string());
      if (const size_t at = expected.find("missing.txt"); at != std::string::npos)
        expected.replace(at, 11, (dir.path() / "missing.txt").string());
      EXPECT_TRUE(said[0].starts_with(expected)) << said[0];
      EXPECT_EQ(everythingIn(dir.path()), c.script.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"script.txt"});
    }
  }
}

TEST(Terminal, HeadlessTheGamesTraceGoesToTheDataFolderAndOnlyWhereItIsIsSaid) {
  vantor_test::TempDir dir;
  const fs::path data = dir.path() / "data";
  const pid_t vantor = spawn({VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets", "--headless", "--frames", "5",
                              "--data-dir", data.string()},
                             {{"ASAN_OPTIONS", withoutLeakChecks()}}, dir.path() / "errors.txt");
  ASSERT_EQ(waitFor(vantor), 0) << dir.read("errors.txt");
  const auto said = lines(dir.read("errors.txt"));
  ASSERT_EQ(said.size(), 1u) << dir.read("errors.txt");
  EXPECT_EQ(said[0], "vantor: the game's trace is in " + (data / "trace.txt").string());
  const auto trace = lines(dir.read("data/trace.txt"));
  EXPECT_NE(std::find(trace.begin(), trace.end(), "INIT"), trace.end()) << dir.read("data/trace.txt");
}

// Two runs at once on one data folder: the second does not empty the first one's trace, and says where
// its own went.
TEST(Terminal, TwoRunsAtOnceOnOneDataFolderKeepATraceEach) {
  vantor_test::TempDir dir;
  const fs::path data = dir.path() / "data";
  // The first runs until it is stopped; the second starts once the first has traced.
  const pid_t first = spawn({VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets", "--headless", "--frames",
                             "2000000000", "--data-dir", data.string()},
                            {{"ASAN_OPTIONS", withoutLeakChecks()}}, dir.path() / "first.txt");
  for (int wait = 0; wait < 6000 && dir.read("data/trace.txt").find("INIT") == std::string::npos; ++wait)
    usleep(50'000);
  const pid_t second = spawn({VANTOR_BINARY, "--assets", VANTOR_SOURCE_DIR "/assets", "--headless", "--frames", "5",
                              "--data-dir", data.string()},
                             {{"ASAN_OPTIONS", withoutLeakChecks()}}, dir.path() / "second.txt");
  const int secondCode = waitFor(second);
  const std::string firstTrace = dir.read("data/trace.txt");
  kill(first, SIGTERM);
  waitFor(first);

  ASSERT_EQ(secondCode, 0) << dir.read("second.txt");
  EXPECT_EQ(lines(dir.read("second.txt")),
            std::vector<std::string>{"vantor: the game's trace is in " + (data / "trace.2.txt").string()});
  const auto own = lines(dir.read("data/trace.2.txt"));
  EXPECT_EQ(std::count(own.begin(), own.end(), "INIT"), 1) << dir.read("data/trace.2.txt");
  // The first one's trace was not emptied by the second's start.
  const auto kept = lines(firstTrace);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "INIT"), 1) << firstTrace;
}

}  // namespace
