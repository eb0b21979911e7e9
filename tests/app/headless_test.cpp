// The headless host end to end: the shipped assets, an input script, the trace and the dump.

#include "Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "flash/Trace.h"

namespace {

namespace fs = std::filesystem;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vantor-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    flash::setTraceSink([this](std::string_view line) { trace_.emplace_back(line); });
  }
  void TearDown() override {
    flash::setTraceSink(nullptr);
    fs::remove_all(folder_);
  }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path;
  }

  int run(vantor::Options options) {
    options.headless = true;
    return vantor::runHeadless(options, fs::path(VANTOR_SOURCE_DIR) / "assets", err_);
  }

  fs::path folder_;
  std::vector<std::string> trace_;
  std::ostringstream err_;
};

TEST_F(HeadlessTest, PlaysTheShippedMovieAndDeliversTapsOnTheirFrames) {
  vantor::Options options;
  options.frames = 40;
  options.input = write("taps.txt", "# two taps\n10 tap 100 200\n30 tap Main 0\n");
  // "Main 0" is not a point: the parser sees a PATH and then an extra argument.
  EXPECT_EQ(run(options), 2);
  EXPECT_NE(err_.str().find("taps.txt:3"), std::string::npos) << err_.str();

  err_.str("");
  options.input = write("taps.txt", "10 tap 100 200\n30 tap Main\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  ASSERT_GE(trace_.size(), 4u);
  EXPECT_EQ(trace_[0], "INIT");
  EXPECT_EQ(trace_[1], "navigator");
  EXPECT_EQ(trace_[2], "tap 100 200");
  EXPECT_EQ(trace_[3].rfind("tap ", 0), 0u);  // the centre of the document's bounds
}

TEST_F(HeadlessTest, DumpWritesTheDisplayListAsJson) {
  vantor::Options options;
  options.frames = 8;
  const fs::path dump = folder_ / "list.json";
  options.input = write("dump.txt", "7 dump " + dump.string() + "\n");
  ASSERT_EQ(run(options), 0) << err_.str();
  std::ifstream in(dump);
  const auto list = nlohmann::json::parse(in);
  EXPECT_EQ(list["class"], "flash.display.Stage");
  const auto& main = list["children"][0];
  EXPECT_EQ(main["class"], "com.brimwick.vantor.Main");
  EXPECT_EQ(main["frame"], 5);  // stopped by its frame-5 script
  bool sawTest = false;
  for (const auto& child : main["children"]) sawTest |= child["name"] == "test";
  EXPECT_TRUE(sawTest);
}

TEST_F(HeadlessTest, RefusesWhatItCannotDo) {
  struct Case {
    std::string script;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"5 screenshot shot.png\n", 2, "script.txt:1: screenshots need the renderer"},
      {"5 tap Main.nothingHere\n", 2, "script.txt:1: nothing on the stage at Main.nothingHere"},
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

TEST_F(HeadlessTest, AMissingMovieFolderIsAFailureWithItsName) {
  vantor::Options options;
  options.headless = true;
  options.frames = 2;
  EXPECT_EQ(vantor::runHeadless(options, folder_ / "no-assets", err_), 1);
  EXPECT_NE(err_.str().find("no-assets"), std::string::npos) << err_.str();
}

}  // namespace
