// The headless host end to end: the shipped assets, an input script, the trace and the dump.

#include "Headless.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "Script.h"
#include "flash/Trace.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count (its header does not come with GCC).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;

// The bytes the program holds on the heap now.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // glibc counts blocks served by mmap apart from those in its arenas. Large requests, such as the
  // storage for 100,000 script lines, usually go to mmap, so the sum needs both fields.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Gives each test a folder of its own for scripts, output and the data the run keeps, and collects
// what the game traces and what the host prints. Neither trace_ nor err_ is emptied between two
// runs of one test, so a test that checks one run alone clears them first.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's folders.
    folder_ = fs::temp_directory_path() / ("vantor-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    // The view is copied into a string, so trace_ does not depend on the caller's buffer after the
    // call.
    flash::setTraceSink([this](std::string_view line) { trace_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it is taken away before the fixture is
    // destroyed.
    flash::setTraceSink(nullptr);
    fs::remove_all(folder_);
  }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. An existing file of that name is replaced, which lets a test
  // reuse "script.txt" for one case after another.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path;
  }

  // Works on its own copy of the options and overwrites dataDir in it. A test that needs another
  // data folder or other assets therefore calls vantor::runHeadless itself.
  int run(vantor::Options options) {
    options.headless = true;
    options.dataDir = folder_ / "data";
    return vantor::runHeadless(options, fs::path(VANTOR_SOURCE_DIR) / "assets", err_);
  }

  fs::path folder_;
  std::vector<std::string> trace_;
  std::ostringstream err_;
};

TEST_F(HeadlessTest, StartsTheGameAndDeliversScriptEventsOnTheirFrames) {
  vantor::Options options;
  options.frames = 160;
  options.screenWidth = 960;
  options.screenHeight = 640;
  options.input = write("script.txt", "# leave and come back\n10 deactivate\n20 tap Main 0\n");
  // "Main 0" is not a point: the parser sees a PATH and then an extra argument.
  EXPECT_EQ(run(options), 2);
  EXPECT_NE(err_.str().find("script.txt:3"), std::string::npos) << err_.str();

  // Drops whatever the refused run may have traced, so the searches below see the second run
  // alone.
  trace_.clear();
  options.input = write("script.txt", "10 deactivate\n20 tap Main\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  // Gives the first matching line, or end() if there is none. The iterators compare by position,
  // so "less than" below means "traced earlier"; the ASSERT_NE checks come first because end()
  // would also compare as later than every line.
  auto at = [&](const std::string& line) { return std::find(trace_.begin(), trace_.end(), line); };
  ASSERT_NE(at("INIT"), trace_.end());
  EXPECT_NE(at("--->- 960 640 960 640"), trace_.end());
  ASSERT_NE(at("stop"), trace_.end());
  ASSERT_NE(at("initNavigator"), trace_.end());
  EXPECT_LT(at("INIT"), at("stop"));
  EXPECT_LT(at("stop"), at("initNavigator"));  // the intro runs 138 frames
  // The shipped setup file was read and the services wrote to the data folder.
  EXPECT_NE(at("-------------"), trace_.end());
  EXPECT_TRUE(fs::exists(folder_ / "data" / "backend.jsonl"));
  EXPECT_TRUE(fs::exists(folder_ / "data" / "shared"));
}

TEST_F(HeadlessTest, AScriptIsKeptOnceWhileItPlays) {
  // The heap in use when the game first traces, with a script of one line and with 100,000 lines more:
  // the first line ends the run (its PATH names nothing) before the others' frame comes.
  auto heapAtStart = [&](int lines) {
    std::string script = "3 tap Nothing.there\n";
    for (int i = 0; i < lines; ++i) script += "4 tap 1 2\n";
    vantor::Options options;
    // The script's text stays alive through the run, so its 10 bytes for each "4 tap 1 2" line,
    // and any spare capacity, are part of the measured heap too.
    options.input = write("script.txt", script);
    std::optional<size_t> heap;
    // Replaces the fixture's sink, so trace_ stays empty in this test.
    flash::setTraceSink([&](std::string_view) {
      // Only the first trace line takes a sample; later ones would also count what the game has
      // allocated since.
      if (!heap) heap = heapInUse();
    });
    EXPECT_EQ(run(options), 2);
    EXPECT_TRUE(heap) << "the game traced";
    // The expectation above does not stop the lambda, so an empty optional must still give a
    // value.
    return heap.value_or(0);
  };
  heapAtStart(0);  // what the first run of the process makes once
  const size_t base = heapAtStart(0);
  const size_t loaded = heapAtStart(100'000);
  // The sizes are unsigned: without this check a smaller second value would wrap round to a huge
  // difference.
  ASSERT_GT(loaded, base);
  // One copy of the parsed lines costs about one ScriptLine a line. A second full copy would bring
  // the quotient to at least two and fail the test.
  EXPECT_LT((loaded - base) / 100'000, 2 * sizeof(vantor::ScriptLine)) << "bytes a line";
}

TEST_F(HeadlessTest, DumpWritesTheDisplayListAsJson) {
  vantor::Options options;
  options.frames = 160;
  const fs::path dump = folder_ / "list.json";
  // Frame 155 lies after the 138 frames of the intro and before the run's end at 160.
  options.input = write("dump.txt", "155 dump " + dump.string() + "\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  std::ifstream in(dump);
  const auto list = nlohmann::json::parse(in);
  EXPECT_EQ(list["class"], "flash.display.Stage");
  const auto& main = list["children"][0];
  EXPECT_EQ(main["class"], "com.brimwick.vantor.Main");
  EXPECT_EQ(main["frame"], 5);  // the navigator's frame
  std::vector<std::string> children;
  for (const auto& child : main["children"])
    children.push_back(child["class"].get<std::string>() + " " + child["name"].get<std::string>());
  EXPECT_NE(std::find(children.begin(), children.end(), "flash.text.TextField test"), children.end());
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // rest of the class and the object's name open.
  EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                          [](const std::string& c) { return c.rfind("com.brimwick.vantor.view.Navigator", 0) == 0; }));
  EXPECT_TRUE(std::none_of(children.begin(), children.end(),
                           [](const std::string& c) { return c.find("preloaderMc") != std::string::npos; }));
}

// The width, height and number of distinct colours of a PNG file.
struct Picture {
  int width = 0, height = 0;
  size_t colours = 0;
};
// An unreadable file gives a picture of size 0 x 0, so the caller's size checks fail and nothing
// dereferences a null surface.
Picture readPng(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return {};
  // In this format every pixel is one 32-bit value whatever the PNG stored, so pixels can be
  // counted as integers. Alpha is part of the value: two pixels that differ in alpha alone count
  // as two colours.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  Picture picture{argb->w, argb->h, 0};
  std::set<uint32_t> colours;
  for (int y = 0; y < argb->h; ++y) {
    // The pitch is in bytes and may be more than four times the width, so the row is found through
    // a byte pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    colours.insert(row, row + argb->w);
  }
  SDL_FreeSurface(argb);
  picture.colours = colours.size();
  return picture;
}

TEST_F(HeadlessTest, ScreenshotsWriteTheFrameAtTheStageSize) {
  vantor::Options options;
  options.frames = 12;
  options.screenshot = folder_ / "last.png";
  // The first picture is taken three frames before the resize and the second one frame after it,
  // so they must differ in size. The picture from options.screenshot must have the new size as
  // well.
  options.input = write("shots.txt", "5 screenshot " + (folder_ / "early.png").string() + "\n" + "8 resize 640 480\n" +
                                         "9 screenshot " + (folder_ / "resized.png").string() + "\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  const Picture early = readPng(folder_ / "early.png");
  EXPECT_EQ(early.width, 1024);
  EXPECT_EQ(early.height, 768);
  EXPECT_GT(early.colours, 10u) << "the intro's art, not an empty stage";
  for (const char* name : {"resized.png", "last.png"}) {
    const Picture shot = readPng(folder_ / name);
    EXPECT_EQ(shot.width, 640) << name;
    EXPECT_EQ(shot.height, 480) << name;
    EXPECT_GT(shot.colours, 10u) << name;
  }
}

TEST_F(HeadlessTest, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheRun) {
  vantor::Options options;
  options.frames = 3;
  const std::pair<fs::path, std::string> cases[] = {
      {"/nonexistent-folder/last.png", "no folder /nonexistent-folder"},
      {folder_, "it is a folder"},
  };
  for (const auto& [shot, why] : cases) {
    err_.str("");
    options.screenshot = shot;
    EXPECT_EQ(run(options), 2);
    // The whole stream is compared, so it has to be emptied for each case, and any further output
    // fails the test.
    EXPECT_EQ(err_.str(), "vantor: cannot write " + shot.string() + ": " + why + "\n");
    EXPECT_TRUE(trace_.empty()) << "the game never started";
  }
}

TEST_F(HeadlessTest, TheRunLastsUntilTheScriptsLastLineUnlessFramesSaysAndThenNoLineMayPassIt) {
  struct Case {
    std::optional<int> frames;
    std::string script;
    int code;
    std::string message;  // on the error stream
    int dumpedAt;         // the frame whose dump must exist, 0 for none
  };
  // A drag's release comes at its frame plus its steps. In the second case that is 20 + 390 = 410,
  // so the dump at 409 falls within the drag; in the fourth it is 90 + 20 = 110, past the limit of
  // 100 although the line itself starts in time.
  const Case cases[] = {
      {std::nullopt, "420 dump " + (folder_ / "end.json").string() + "\n", 0, "", 420},
      {std::nullopt, "20 drag 1 1 5 5 390\n409 dump " + (folder_ / "end.json").string() + "\n", 0, "", 409},
      {100, "150 tap 1 1\n", 2,
       "vantor: " + (folder_ / "script.txt").string() + ":1: frame 150 is past the last frame, 100 (--frames)\n", 0},
      {100, "5 tap 1 1\n90 drag 1 1 5 5 20\n", 2,
       "vantor: " + (folder_ / "script.txt").string() + ":2: frame 110 is past the last frame, 100 (--frames)\n", 0},
      // A release past the last frame there can be, with or without --frames: refused, not wrapped round.
      {std::nullopt, "2147483647 drag 0 0 1 1 5\n", 2,
       "vantor: " + (folder_ / "script.txt").string() +
           ":1: drag: its release at frame 2147483652 is past the last frame, 2147483647\n",
       0},
      {100, "2147483647 drag 0 0 1 1 5\n", 2,
       "vantor: " + (folder_ / "script.txt").string() +
           ":1: drag: its release at frame 2147483652 is past the last frame, 2147483647\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    err_.str("");
    // The cases share one dump file, so one left by an earlier case would make a later check on it
    // meaningless.
    fs::remove(folder_ / "end.json");
    vantor::Options options;
    options.frames = c.frames;
    options.input = write("script.txt", c.script);
    EXPECT_EQ(run(options), c.code);
    EXPECT_EQ(err_.str(), c.message);
    // Only whether dumpedAt is zero matters here; the frame number itself is not compared with the
    // dump.
    EXPECT_EQ(fs::exists(folder_ / "end.json"), c.dumpedAt != 0);
  }
}

TEST_F(HeadlessTest, RefusesWhatItCannotDo) {
  struct Case {
    std::string script;
    int code;
    std::string message;
  };
  // Messages are looked for as parts of the output, so the "jump" case checks only the place and
  // the exit code. In the resize case each side is within its limit, but 16384 x 16384 is
  // 268435456 pixels, far above the 33177600 allowed.
  const std::vector<Case> cases = {
      {"5 screenshot /nonexistent-folder/shot.png\n", 2,
       "script.txt:1: cannot write /nonexistent-folder/shot.png: no folder /nonexistent-folder"},
      {"5 screenshot " + folder_.string() + "\n", 2, "script.txt:1: cannot write " + folder_.string() + ": it is a folder"},
      {"5 dump " + folder_.string() + "\n", 2, "script.txt:1: cannot write " + folder_.string() + ": it is a folder"},
      {"5 tap Main.nothingHere\n", 2, "script.txt:1: nothing on the stage at Main.nothingHere"},
      {"5 resize 16384 16384\n", 2,
       "script.txt:1: resize: bad size '16384 16384': expected W H, each from 1 to 16384, at most 33177600 pixels"},
      {"5 jump 1 2\n", 2, "script.txt:1"},
  };
  for (const Case& c : cases) {
    err_.str("");
    vantor::Options options;
    options.frames = 10;
    options.input = write("script.txt", c.script);
    EXPECT_EQ(run(options), c.code) << c.script;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

TEST_F(HeadlessTest, OpenedLinksAreKeptInTheDataFolder) {
  vantor::Options options;
  // No frame count is set, so the run ends with the script's last line. The first tap waits until
  // frame 150 because the intro takes 138 frames.
  options.input = write("script.txt", "150 tap Main.Navigator.Home.growBut\n200 tap Main.Navigator.Grownup.FcButt\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  std::ifstream in(folder_ / "data" / "links.jsonl");
  std::string line;
  // The file holds one JSON object a line, so the first line can be parsed alone.
  ASSERT_TRUE(std::getline(in, line));
  const auto link = nlohmann::json::parse(line);
  EXPECT_EQ(link["operation"], "navigateToURL");
  EXPECT_TRUE(link["url"].get<std::string>().starts_with("http")) << line;
}

TEST_F(HeadlessTest, ADataFolderThatCannotBeUsedGetsOneWarningAndTheRunGoesOn) {
  // A plain file takes the place of the data folder, so no folder can be made at that path.
  write("not-a-folder", "");
  vantor::Options options;
  options.headless = true;
  options.frames = 200;
  options.dataDir = folder_ / "not-a-folder";
  EXPECT_EQ(vantor::runHeadless(options, fs::path(VANTOR_SOURCE_DIR) / "assets", err_), 0);
  const std::string said = err_.str();
  EXPECT_TRUE(said.starts_with("vantor: warning: cannot keep data in " + (folder_ / "not-a-folder").string())) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(std::find(trace_.begin(), trace_.end(), "initNavigator"), trace_.end()) << "the game went on";
}

TEST_F(HeadlessTest, TheTemporaryFilesOfSavesCutOffByAKillAreGoneAfterTheNextStart) {
  const fs::path shared = folder_ / "data" / "shared";
  // One leftover lies a folder deeper than the other, so a clean-up that looked only at the top of
  // "shared" would fail the test.
  fs::create_directories(shared / "games");
  std::ofstream(shared / "AutoVersion.json.tmp") << "{\"version\":";
  std::ofstream(shared / "games" / "owl.json.tmp") << "{";
  vantor::Options options;
  options.frames = 2;
  ASSERT_EQ(run(options), 0) << err_.str();
  EXPECT_TRUE(fs::exists(shared / "AutoVersion.json")) << "the game saved at its start";
  EXPECT_FALSE(fs::exists(shared / "AutoVersion.json.tmp"));
  EXPECT_FALSE(fs::exists(shared / "games" / "owl.json.tmp"));
}

TEST_F(HeadlessTest, AMissingMovieFolderIsAFailureWithItsName) {
  vantor::Options options;
  options.headless = true;
  options.dataDir = folder_ / "data";
  options.frames = 2;
  // A missing assets folder ends with code 1, while the refused scripts and screenshot paths in
  // the tests above end with 2.
  EXPECT_EQ(vantor::runHeadless(options, folder_ / "no-assets", err_), 1);
  EXPECT_NE(err_.str().find("no-assets"), std::string::npos) << err_.str();
}

}  // namespace
