// SharedObject: one object per name and path per run, kept as JSON under the data folder, written
// atomically, and never reaching outside that folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/utils/LogFile.h"
#include "flash/display/Sprite.h"
#include "flash/net/SharedObject.h"

namespace {

using namespace std::string_literals;
using flash::Array;
using flash::create;
using flash::Object;
using flash::net::SharedObject;
namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
 protected:
  SharedObjectTest() { newRun(); }

  // A new run of the game, keeping its data in the same folder.
  void newRun() {
    run.reset();
    run.emplace(nullptr, 320, 240);
    run->dataDir = dir.path();
  }

  // The error code getLocal throws, or 0.
  static int32_t getLocalError(std::string_view name, std::string_view path) {
    try {
      SharedObject::getLocal(name, path);
      return 0;
    } catch (const flash::errors::Error& error) {
      EXPECT_EQ(error.message, "Error #2134: Cannot create SharedObject.");
      return error.errorID;
    }
  }

  static int32_t flushError(SharedObject& object) {
    try {
      EXPECT_EQ(object.flush(), "flushed");
      return 0;
    } catch (const flash::errors::Error& error) {
      EXPECT_EQ(error.message, "Error #2130: Unable to flush SharedObject.");
      return error.errorID;
    }
  }

  nlohmann::json fileJson(const fs::path& relative) const { return nlohmann::json::parse(dir.read(relative)); }

  vantor_test::TempDir dir;
  std::optional<flash::Runtime> run;
};

TEST_F(SharedObjectTest, DataSurvivesIntoTheNextRun) {
  {
    auto saved = SharedObject::getLocal("vantor");
    EXPECT_EQ(saved->data->propertyNames().size(), 0u);
    auto progress = create<Object>();
    progress->setProperty("level", 3);
    progress->setProperty("done", Array::of({"owl", "tree"}));
    saved->data->setProperty("version", "1.2");
    saved->data->setProperty("volume", 0.25);
    saved->data->setProperty("music", false);
    saved->data->setProperty("player", nullptr);
    saved->data->setProperty("progress", progress);
    EXPECT_EQ(saved->flush(), "flushed");
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "shared" / "vantor.json"));

  newRun();
  auto loaded = SharedObject::getLocal("vantor");
  const Object& data = *loaded->data;
  EXPECT_EQ(data.propertyNames(), (std::vector<std::string>{"version", "volume", "music", "player", "progress"}));
  EXPECT_EQ(data.getProperty("version").string(), "1.2");
  EXPECT_EQ(data.getProperty("volume").number(), 0.25);
  EXPECT_EQ(data.getProperty("music").boolean(), false);
  EXPECT_TRUE(data.getProperty("player").isNull());
  auto progress = data.getProperty("progress").as<Object>();
  ASSERT_TRUE(progress);
  EXPECT_EQ(progress->getProperty("level").number(), 3);
  auto done = progress->getProperty("done").as<Array>();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->join(), "owl,tree");
}

TEST_F(SharedObjectTest, OneObjectPerNameAndPathInARun) {
  auto root = SharedObject::getLocal("vantor");
  EXPECT_EQ(SharedObject::getLocal("vantor"), root);
  EXPECT_EQ(SharedObject::getLocal("vantor", "/"), root);
  EXPECT_NE(SharedObject::getLocal("other"), root);
  EXPECT_NE(SharedObject::getLocal("vantor", "/games"), root);

  auto nested = SharedObject::getLocal("owl", "/games/owl");
  for (std::string_view same : {"/games/owl/", "/games//owl", "/./games/owl"})
    EXPECT_EQ(SharedObject::getLocal("owl", same), nested) << same;
  nested->data->setProperty("score", 7);
  nested->flush();
  EXPECT_EQ(fileJson("shared/games/owl/owl.json"), nlohmann::json::parse(R"({"score": 7})"));

  newRun();
  EXPECT_NE(SharedObject::getLocal("vantor"), root) << "a new run has objects of its own";
}

TEST_F(SharedObjectTest, NamesAndPathsThatCouldLeaveTheDataFolderAreRefused) {
  for (std::string_view name : {"", "a b", "a~", "a%", "a&", "a\\b", "a;", "a:b", "a\"", "a'", "a,", "a<", "a>", "a?",
                                "a#", "a/b", "../x", "a\tb"})
    EXPECT_EQ(getLocalError(name, "/"), 2134) << "name " << name;
  EXPECT_EQ(getLocalError("a\0b"s, "/"), 2134);
  for (std::string_view path : {"games", "/..", "/games/../..", "/games/..", "/a\\b", "..", "/a/../../.."})
    EXPECT_EQ(getLocalError("vantor", path), 2134) << "path " << path;

  run->dataDir.clear();
  EXPECT_EQ(getLocalError("vantor", "/"), 2134) << "a run that keeps no data";
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SharedObjectTest, OnlyValuesWithAJsonFormAreKept) {
  auto saved = SharedObject::getLocal("vantor");
  auto loop = create<Object>();
  loop->setProperty("self", loop);
  loop->setProperty("kept", 1);
  saved->data->setProperty("nothing", flash::undefined);
  saved->data->setProperty("clip", create<flash::display::Sprite>());
  saved->data->setProperty("loop", loop);
  saved->data->setProperty("nan", std::nan(""));
  saved->data->setProperty("list", Array::of({1, flash::undefined, "x"}));
  saved->flush();
  EXPECT_EQ(fileJson("shared/vantor.json"),
            nlohmann::json::parse(R"({"loop": {"kept": 1}, "nan": null, "list": [1, null, "x"]})"));
  loop->deleteProperty("self");  // the test's own cycle
}

TEST_F(SharedObjectTest, FlushReplacesTheWholeFileAndLeavesNoTemporary) {
  auto saved = SharedObject::getLocal("vantor");
  saved->data->setProperty("a", 1);
  saved->data->setProperty("b", 2);
  saved->flush();
  saved->data->deleteProperty("b");
  saved->flush();
  EXPECT_EQ(fileJson("shared/vantor.json"), nlohmann::json::parse(R"({"a": 1})"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), fs::directory_iterator()), 1);
}

TEST_F(SharedObjectTest, AFailedFlushThrowsAndKeepsTheOldFile) {
  // The target is a folder: the rename over it fails.
  auto blocked = SharedObject::getLocal("blocked");
  fs::create_directories(dir.path() / "shared" / "blocked.json");
  EXPECT_EQ(flushError(*blocked), 2130);
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "blocked.json.tmp"));

  // A file stands where the folder would be.
  auto nested = SharedObject::getLocal("owl", "/games");
  dir.write("shared/games", "not a folder");
  std::vector<std::string> traced;
  flash::setTraceSink([&](std::string_view line) { traced.emplace_back(line); });
  EXPECT_EQ(flushError(*nested), 2130);
  flash::setTraceSink(nullptr);
  ASSERT_EQ(traced.size(), 1u) << "a failed save is said";
  EXPECT_TRUE(traced[0].starts_with("SharedObject: cannot save owl.json: ")) << traced[0];
}

TEST(LogFileTest, ALineIsWrittenWholeOnALineOfItsOwnOrNotAtAll) {
  vantor_test::TempDir dir;
  const auto log = dir.path() / "log.jsonl";
  dir.write("log.jsonl", "{\"a\": 1}\n{\"cut\": ");  // an earlier run stopped mid-line
  EXPECT_TRUE(flash::utils::appendLine(log, "{\"b\": 2}"));
  EXPECT_TRUE(flash::utils::appendLine(log, "{\"c\": 3}"));
  EXPECT_EQ(dir.read("log.jsonl"), "{\"a\": 1}\n{\"cut\": \n{\"b\": 2}\n{\"c\": 3}\n");

  EXPECT_FALSE(flash::utils::appendLine("/dev/full", "{\"d\": 4}")) << "a full disk";
  EXPECT_FALSE(flash::utils::appendLine(dir.path() / "missing" / "log.jsonl", "{}"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST_F(SharedObjectTest, UnreadableFilesStartEmpty) {
  dir.write("shared/broken.json", "{\"a\": ");
  dir.write("shared/list.json", "[1, 2]");
  EXPECT_TRUE(SharedObject::getLocal("broken")->data->propertyNames().empty());
  EXPECT_TRUE(SharedObject::getLocal("list")->data->propertyNames().empty());
}

TEST_F(SharedObjectTest, ClearEmptiesTheDataAndDeletesTheFile) {
  auto saved = SharedObject::getLocal("vantor");
  const std::shared_ptr<Object> data = saved->data;
  data->setProperty("a", 1);
  saved->flush();
  saved->clear();
  EXPECT_TRUE(data->propertyNames().empty()) << "whoever holds the data sees it cleared";
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "vantor.json"));

  newRun();
  EXPECT_TRUE(SharedObject::getLocal("vantor")->data->propertyNames().empty());
}

}  // namespace
