// SharedObject: one object per name and path per run, kept as JSON under the data folder, written
// atomically, and never reaching outside that folder; a file that cannot be read is kept aside, never
// saved over, and never stops the game.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Sprite.h"
#include "flash/net/JsonValue.h"
#include "flash/net/SharedObject.h"
#include "flash/utils/LogFile.h"

namespace {

using namespace std::string_literals;
using flash::Array;
using flash::create;
using flash::Object;
using flash::net::kJsonDepthLimit;
using flash::net::SharedObject;
namespace fs = std::filesystem;

// A record whose "a" nests `depth` levels in all, the record itself being the first: records
// {"a":...} or arrays [...] inside it, the innermost holding "end". Written as flush writes it.
std::string nestedRecord(size_t depth, char open) {
  // Depth 2 with '{' gives {"a":{"a":"end"}}. Any other `open` means arrays, where the outer
  // record takes one level: depth 3 gives {"a":[["end"]]}. The depth must be at least 1, or depth
  // - 1 wraps around.
  if (open == '{') {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "\"end\"" + std::string(depth, '}');
  }
  return "{\"a\":" + std::string(depth - 1, '[') + "\"end\"" + std::string(depth - 1, ']') + "}";
}

// How many levels a record nests down its "a" properties and arrays' first elements.
size_t depthOf(const flash::Value& value) {
  size_t depth = 0;
  // An array is an Object too, so it is tried first. The walk stops at the first value that is no
  // object: {"a":["end"]} counts the record and the array, 2. A value that contained itself along
  // this way would never end it.
  for (flash::Value at = value; at.isObject(); ++depth)
    at = at.as<Array>() ? at.as<Array>()->at(0) : at.object()->getProperty("a");
  return depth;
}

// The folder lasts for the whole test while newRun replaces the run, so whatever a later run finds
// must have come from disk. getLocalError and flushError turn a thrown error into its number,
// which lets a test compare codes and state success as 0.
class SharedObjectTest : public ::testing::Test {
 protected:
  // The trace is caught outside any run, so that every run of the test starts with it.
  SharedObjectTest() {
    flash::setTraceSink([this](std::string_view line) { traced.emplace_back(line); });
    newRun();
  }
  ~SharedObjectTest() override {
    // The run ends before the sink is taken away, so what it may trace at its end still reaches
    // `traced`, and the sink is cleared outside any run, just as it was set.
    run.reset();
    flash::setTraceSink(nullptr);
  }

  // A new run of the game, keeping its data in the same folder.
  void newRun() {
    // Ending the old run also ends its hold on its shared objects, so the next getLocal has to go
    // to the file.
    run.reset();
    run.emplace(nullptr, 320, 240);
    run->dataDir = dir.path();
  }

  // The error code getLocal throws, or 0.
  static int32_t getLocalError(std::string_view name, std::string_view path) {
    // The message is checked here, so callers need to compare the code alone. An exception of
    // another type is not caught and fails the test.
    try {
      SharedObject::getLocal(name, path);
      return 0;
    } catch (const flash::errors::Error& error) {
      EXPECT_EQ(error.message, "Error #2134: Cannot create SharedObject.");
      return error.errorID;
    }
  }

  // Gives 0 for a save that went through and said "flushed", else the number of the error thrown,
  // with its message checked on the way.
  static int32_t flushError(SharedObject& object) {
    try {
      EXPECT_EQ(object.flush(), "flushed");
      return 0;
    } catch (const flash::errors::Error& error) {
      EXPECT_EQ(error.message, "Error #2130: Unable to flush SharedObject.");
      return error.errorID;
    }
  }

  // For tests that care about content and not about the order of keys or the spacing; those that
  // do care compare dir.read with the exact text. A missing or torn file makes the parse throw.
  nlohmann::json fileJson(const fs::path& relative) const { return nlohmann::json::parse(dir.read(relative)); }

  // The folder comes first so that it outlives the run.
  vantor_test::TempDir dir;
  std::optional<flash::Runtime> run;
  std::vector<std::string> traced;
};

TEST_F(SharedObjectTest, DataSurvivesIntoTheNextRun) {
  {
    // The block lets go of the object before the next run, so nothing read later can come from
    // memory.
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
  // The names come back in the order they were set, not sorted, and the null property is still
  // there rather than dropped.
  EXPECT_EQ(data.propertyNames(), (std::vector<std::string>{"version", "volume", "music", "player", "progress"}));
  EXPECT_EQ(data.getProperty("version").string(), "1.2");
  EXPECT_EQ(data.getProperty("volume").number(), 0.25);
  EXPECT_EQ(data.getProperty("music").boolean(), false);
  EXPECT_TRUE(data.getProperty("player").isNull());
  auto progress = data.getProperty("progress").as<Object>();
  // Stops the test before a null pointer is followed, should the value have come back as something
  // else.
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
  // A slash at the end, a doubled slash and a "." step are all taken out before the lookup. Were
  // they not, two objects would save over the same file.
  for (std::string_view same : {"/games/owl/", "/games//owl", "/./games/owl"})
    EXPECT_EQ(SharedObject::getLocal("owl", same), nested) << same;
  nested->data->setProperty("score", 7);
  nested->flush();
  // The path becomes folders below "shared" and the name becomes the file.
  EXPECT_EQ(fileJson("shared/games/owl/owl.json"), nlohmann::json::parse(R"({"score": 7})"));

  newRun();
  // `root` still holds the old object, so its address cannot have been used again and the
  // comparison means something.
  EXPECT_NE(SharedObject::getLocal("vantor"), root) << "a new run has objects of its own";
}

TEST_F(SharedObjectTest, NamesAndPathsThatCouldLeaveTheDataFolderAreRefused) {
  // Slashes and backslashes could lead into another folder; the blank, the tab and the punctuation
  // are refused in the same way, as is an empty name.
  for (std::string_view name : {"", "a b", "a~", "a%", "a&", "a\\b", "a;", "a:b", "a\"", "a'", "a,", "a<", "a>", "a?",
                                "a#", "a/b", "../x", "a\tb"})
    EXPECT_EQ(getLocalError(name, "/"), 2134) << "name " << name;
  // The s suffix keeps the whole length. As a plain literal the name would end at the zero byte
  // and be tested as "a".
  EXPECT_EQ(getLocalError("a\0b"s, "/"), 2134);
  // Some of these do not begin with a slash, others climb. "/games/.." is refused although it
  // would only lead back to the root, so a ".." is not resolved first and then let through.
  for (std::string_view path : {"games", "/..", "/games/../..", "/games/..", "/a\\b", "..", "/a/../../.."})
    EXPECT_EQ(getLocalError("vantor", path), 2134) << "path " << path;

  run->dataDir.clear();
  EXPECT_EQ(getLocalError("vantor", "/"), 2134) << "a run that keeps no data";
  // The refused calls have not even made the "shared" folder.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(SharedObjectTest, OnlyValuesWithAJsonFormAreKept) {
  auto saved = SharedObject::getLocal("vantor");
  auto loop = create<Object>();
  // The record holds itself. The save leaves out the inner reference, where it would go round for
  // ever, and keeps the rest of the record.
  loop->setProperty("self", loop);
  loop->setProperty("kept", 1);
  saved->data->setProperty("nothing", flash::undefined);
  saved->data->setProperty("clip", create<flash::display::Sprite>());
  saved->data->setProperty("loop", loop);
  saved->data->setProperty("nan", std::nan(""));
  // An undefined property is left out, but in an array it becomes null: dropping it would move "x"
  // from index 2 to 1.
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
  // The second save must not merge with the first: "b" has to vanish from the file as well.
  saved->data->deleteProperty("b");
  saved->flush();
  EXPECT_EQ(fileJson("shared/vantor.json"), nlohmann::json::parse(R"({"a": 1})"));
  // The one entry is vantor.json, so neither save left its temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), fs::directory_iterator()), 1);
}

TEST_F(SharedObjectTest, WhatASaveCutOffByAKillLeftIsRemovedAtTheNextStart) {
  // A kill between writing the temporary file and renaming it leaves both; one cut off before the
  // first save of a record leaves the temporary file alone. Other files and folders stay.
  dir.write("shared/vantor.json", R"({"version": "1.2"})");
  dir.write("shared/vantor.json.tmp", R"({"version": "1.)");
  dir.write("shared/games/owl/mole.json.tmp", "{");
  // What stays differs in one point each: this name lacks ".json" before ".tmp", the next is a
  // damaged file set aside, then comes a folder with a fitting name, and last a file outside
  // "shared".
  dir.write("shared/notes.tmp", "not a save");
  dir.write("shared/owl.json.corrupt", "{");
  fs::create_directories(dir.path() / "shared" / "odd.json.tmp");
  dir.write("elsewhere.json.tmp", "outside the shared folder");

  newRun();
  EXPECT_EQ(SharedObject::getLocal("vantor")->data->getProperty("version").string(), "1.2");
  // By the time one object has been fetched the whole tree below "shared" is swept, not just the
  // folder of that object.
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "vantor.json.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "games" / "owl" / "mole.json.tmp")) << "under another path";
  for (const char* kept : {"shared/notes.tmp", "shared/owl.json.corrupt", "shared/odd.json.tmp", "elsewhere.json.tmp"})
    EXPECT_TRUE(fs::exists(dir.path() / kept)) << kept;
  // Leftovers are removed without a word. The message after << is evaluated on failure alone, so
  // front() is not called on an empty list.
  EXPECT_TRUE(traced.empty()) << traced.front();
  // The removed file was not taken for a save either: its record starts out empty.
  EXPECT_TRUE(SharedObject::getLocal("mole", "/games/owl")->data->propertyNames().empty());
}

TEST_F(SharedObjectTest, AFailedFlushThrowsAndKeepsTheOldFile) {
  // The target is a folder: the rename over it fails.
  auto blocked = SharedObject::getLocal("blocked");
  // Made after getLocal, which would otherwise have found the folder and set it aside as
  // unreadable.
  fs::create_directories(dir.path() / "shared" / "blocked.json");
  EXPECT_EQ(flushError(*blocked), 2130);
  // The temporary file had been written by then, so the failed rename has to clean it up.
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "blocked.json.tmp"));

  // A file stands where the folder would be.
  auto nested = SharedObject::getLocal("owl", "/games");
  // The object was fetched before this file came to stand in the way, so it is the save that runs
  // into it.
  dir.write("shared/games", "not a folder");
  traced.clear();
  EXPECT_EQ(flushError(*nested), 2130);
  ASSERT_EQ(traced.size(), 1u) << "a failed save is said";
  // Only the start is compared, since the reason after it is the system's wording.
  EXPECT_TRUE(traced[0].starts_with("SharedObject: cannot save owl.json: ")) << traced[0];
}

TEST(LogFileTest, ALineIsWrittenWholeOnALineOfItsOwnOrNotAtAll) {
  vantor_test::TempDir dir;
  const auto log = dir.path() / "log.jsonl";
  // The text does not end in a line break, so the next append has to add one first. The cut line
  // is then lost alone, and {"b": 2} stands whole on the line after it.
  dir.write("log.jsonl", "{\"a\": 1}\n{\"cut\": ");  // an earlier run stopped mid-line
  EXPECT_TRUE(flash::utils::appendLine(log, "{\"b\": 2}"));
  EXPECT_TRUE(flash::utils::appendLine(log, "{\"c\": 3}"));
  EXPECT_EQ(dir.read("log.jsonl"), "{\"a\": 1}\n{\"cut\": \n{\"b\": 2}\n{\"c\": 3}\n");

  // On Linux a write to /dev/full fails for want of space although opening it works, so the
  // failure has to be noticed at the write.
  EXPECT_FALSE(flash::utils::appendLine("/dev/full", "{\"d\": 4}")) << "a full disk";
  // appendLine makes no folders; whoever calls it has to see to that.
  EXPECT_FALSE(flash::utils::appendLine(dir.path() / "missing" / "log.jsonl", "{}"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST_F(SharedObjectTest, UnreadableFilesStartEmpty) {
  dir.write("shared/broken.json", "{\"a\": ");
  // This one is valid JSON but not a record, so parsing without an error is not enough to accept a
  // file.
  dir.write("shared/list.json", "[1, 2]");
  EXPECT_TRUE(SharedObject::getLocal("broken")->data->propertyNames().empty());
  EXPECT_TRUE(SharedObject::getLocal("list")->data->propertyNames().empty());
}

TEST_F(SharedObjectTest, AnUnreadableFileIsKeptAsideAndTheGameGoesOn) {
  // So deep that a reader calling itself for each level could run out of stack. The limit has to
  // stop it during the reading, not afterwards.
  const std::string deepArrays = std::string(40'000, '[') + std::string(40'000, ']');
  const std::string tooDeep = "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels";
  // Bytes count from 1, and a text that ends too soon is faulted one past its end: the six bytes
  // of "cut" give 7, the empty file gives 1. In "latin1" the byte \xe9 is the 11th and opens a
  // longer sequence, so the error shows at the quote after it, the 12th.
  const struct {
    const char* name;
    std::string content;
    std::string why;
  } cases[] = {
      {"text", "not a record at all", "not JSON at byte 2"},
      {"cut", "{\"a\": ", "not JSON at byte 7"},
      {"empty", "", "not JSON at byte 1"},
      {"trailing", "{\"a\": 1} x", "not JSON at byte 10"},
      {"latin1", "{\"a\": \"caf\xe9\"}", "not JSON at byte 12"},
      {"list", "[1, 2]", "not a record"},
      {"deepArrays", deepArrays, tooDeep},
      {"deepRecords", nestedRecord(40'000, '{'), tooDeep},
      {"deepInside", nestedRecord(40'000, '['), tooDeep},
      {"overByOne", nestedRecord(kJsonDepthLimit + 1, '{'), tooDeep},
      {"overByOneArrays", nestedRecord(kJsonDepthLimit + 1, '['), tooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.name + ".json"s, aside = file + ".corrupt";
    dir.write("shared/" + file, c.content);
    // A run reads a record when it is first asked for, so each case begins with a fresh run after
    // its file is in place.
    newRun();
    traced.clear();
    auto saved = SharedObject::getLocal(c.name);
    EXPECT_TRUE(saved->data->propertyNames().empty());
    EXPECT_EQ(traced,
              std::vector<std::string>{"SharedObject: cannot read " + file + ": " + c.why + "; kept as " + aside});
    EXPECT_EQ(dir.read("shared/" + aside), c.content);

    saved->data->setProperty("fresh", 1);
    // The damaged file has moved away, so its old name is free and the save goes through.
    EXPECT_EQ(flushError(*saved), 0);
    EXPECT_EQ(fileJson("shared/" + file), nlohmann::json::parse(R"({"fresh": 1})"));
    EXPECT_EQ(dir.read("shared/" + aside), c.content) << "the save leaves the damaged file alone";

    // The run after that reads the new file and says nothing: the one set aside is not reported
    // again.
    newRun();
    traced.clear();
    EXPECT_EQ(SharedObject::getLocal(c.name)->data->getProperty("fresh").number(), 1);
    EXPECT_TRUE(traced.empty());
  }
}

TEST_F(SharedObjectTest, EachDamagedFileIsKeptTheLaterWithTheHigherNumber) {
  const std::vector<std::string> damaged = {"{\"first\": ", "[\"second\"]", "{third"};
  const std::vector<std::string> asides = {"vantor.json.corrupt", "vantor.json.2.corrupt", "vantor.json.3.corrupt"};
  // Each pass puts another damaged file where the last flush saved an empty record. The first
  // keeps the plain ".corrupt" name and the later ones count from 2.
  for (size_t i = 0; i < damaged.size(); ++i) {
    dir.write("shared/vantor.json", damaged[i]);
    newRun();
    traced.clear();
    SharedObject::getLocal("vantor")->flush();
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_TRUE(traced[0].ends_with("; kept as " + asides[i])) << traced[0];
  }
  // Read after the last pass, so a later file that replaced an earlier one would show here.
  for (size_t i = 0; i < damaged.size(); ++i) EXPECT_EQ(dir.read("shared/" + asides[i]), damaged[i]);
  EXPECT_EQ(fileJson("shared/vantor.json"), nlohmann::json::object());
}

TEST_F(SharedObjectTest, AFileThatCannotBeMovedAsideIsNeitherSavedOverNorDeleted) {
  // The longest names leave no room for ".corrupt" within a file name's 255 bytes, but do for
  // the save's ".tmp".
  const std::string name(244, 'n'), file = "shared/" + name + ".json";
  dir.write(file, "{\"cut\": ");
  auto saved = SharedObject::getLocal(name);
  EXPECT_TRUE(saved->data->propertyNames().empty());
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_TRUE(traced[0].starts_with("SharedObject: cannot read " + name +
                                    ".json: not JSON at byte 9; it cannot be "
                                    "moved aside (File name too long)"))
      << traced[0];

  saved->data->setProperty("fresh", 1);
  // The rename would work here, as the temporary name fits. The save is refused because the object
  // remembers that an unreadable file stands there.
  EXPECT_EQ(flushError(*saved), 2130);
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[1], "SharedObject: cannot save " + name + ".json: the unreadable file there is kept");
  // Clearing normally deletes the file, but it must spare this one, the only copy of what was
  // there.
  saved->clear();
  EXPECT_EQ(dir.read(file), "{\"cut\": ");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), fs::directory_iterator()), 1);
}

TEST_F(SharedObjectTest, AMissingFileIsAnEmptyRecordAndNothingIsSaid) {
  EXPECT_TRUE(SharedObject::getLocal("vantor")->data->propertyNames().empty());
  EXPECT_TRUE(SharedObject::getLocal("owl", "/games/owl")->data->propertyNames().empty());
  // The earlier calls made no folder "games", or this file could not be written. A file in the way
  // counts as a missing record, not as a damaged one.
  dir.write("shared/games", "a file where a folder would be");
  EXPECT_TRUE(SharedObject::getLocal("owl", "/games")->data->propertyNames().empty());
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), fs::directory_iterator()), 1);
}

// What stands where a save should be and is not a regular file within the size limit is never read
// (a link to an endless device once ran the start out of memory, and a large file kept every start
// from ending): it is set aside as any unreadable file is, and the game starts afresh.
TEST_F(SharedObjectTest, OnlyARegularFileWithinTheSizeLimitIsRead) {
  const std::string tooLarge = "larger than "s + SharedObject::kFileLimitText;
  const std::string notAFile = "not a regular file";
  // Files made long by truncation are sparse: they take no room on the disk.
  const auto sized = [](const fs::path& file, uintmax_t size) {
    // The unnamed stream creates the file and closes it at once; resize_file needs one that
    // exists.
    std::ofstream{file};
    fs::resize_file(file, size);
  };
  // One byte over the limit tests the boundary. The link is dangerous to read because /dev/zero
  // never ends, and the pipe because opening one to read waits for a writer, so the kind must be
  // known before the file is opened for reading.
  const struct {
    const char* name;
    std::string why;
    std::function<void(const fs::path& file)> make;
  } cases[] = {
      {"overByOne", tooLarge, [&](const fs::path& file) { sized(file, SharedObject::kFileLimit + 1); }},
      {"huge", tooLarge, [&](const fs::path& file) { sized(file, 50'000'000); }},
      {"endless", notAFile, [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"pipe", notAFile, [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"folder", notAFile, [](const fs::path& file) { fs::create_directories(file / "inside"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.name + ".json"s, aside = file + ".corrupt";
    const fs::path shared = dir.path() / "shared";
    fs::create_directories(shared);
    c.make(shared / file);
    // Looks at the link itself and does not follow it, so a link replaced by what it points to
    // would be noticed.
    const auto before = fs::symlink_status(shared / file).type();
    newRun();
    traced.clear();
    auto saved = SharedObject::getLocal(c.name);
    EXPECT_TRUE(saved->data->propertyNames().empty());
    EXPECT_EQ(traced, std::vector<std::string>{"SharedObject: cannot read " + file + ": " + c.why + "; kept as " + aside});
    EXPECT_EQ(fs::symlink_status(shared / aside).type(), before) << "the very thing that stood there is kept";

    saved->data->setProperty("fresh", 1);
    EXPECT_EQ(flushError(*saved), 0);
    newRun();
    EXPECT_EQ(SharedObject::getLocal(c.name)->data->getProperty("fresh").number(), 1);
  }
  // The link was renamed as it was, with its target unchanged.
  EXPECT_EQ(fs::read_symlink(dir.path() / "shared" / "endless.json.corrupt"), "/dev/zero");
}

TEST_F(SharedObjectTest, AFileAsLargeAsTheLimitIsReadAndALargerRecordIsNotSaved) {
  std::string text = R"({"a": 1})";
  // Blanks after the record are allowed in JSON, so this fills the file to exactly the limit
  // without changing what it holds.
  text += std::string(SharedObject::kFileLimit - text.size(), ' ');
  dir.write("shared/full.json", text);
  auto saved = SharedObject::getLocal("full");
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(saved->data->getProperty("a").number(), 1);

  // The file as it is saved: {"b":"..."} and a line break.
  saved->data->deleteProperty("a");
  // The two literals join to 9 bytes, the frame around the text and the line break. A value of
  // `room` letters thus makes a file of exactly the limit, and one letter more goes over it.
  const size_t room = SharedObject::kFileLimit - std::string(R"({"b":""})" "\n").size();
  saved->data->setProperty("b", std::string(room + 1, 'x'));
  EXPECT_EQ(flushError(*saved), 2130);
  EXPECT_EQ(traced, std::vector<std::string>{"SharedObject: cannot save full.json: larger than "s +
                                             SharedObject::kFileLimitText});
  // The size is judged before the old file is touched.
  EXPECT_EQ(dir.read("shared/full.json"), text) << "the old file stays";
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "full.json.tmp"));

  saved->data->setProperty("b", std::string(room, 'x'));
  EXPECT_EQ(flushError(*saved), 0);
  EXPECT_EQ(fs::file_size(dir.path() / "shared" / "full.json"), SharedObject::kFileLimit);
  newRun();
  EXPECT_EQ(SharedObject::getLocal("full")->data->getProperty("b").string().size(), room);
  EXPECT_EQ(traced.size(), 1u) << "the refused save only";
}

TEST_F(SharedObjectTest, ARecordAsDeepAsTheLimitReadsBackAndSavesTheSame) {
  for (const char open : {'{', '['}) {
    SCOPED_TRACE(open);
    const std::string text = nestedRecord(kJsonDepthLimit, open);
    // The text is in the form flush writes, line break included, so the saved file can be compared
    // byte for byte.
    dir.write("shared/deep.json", text + "\n");
    newRun();
    auto saved = SharedObject::getLocal("deep");
    EXPECT_TRUE(traced.empty());
    // The count includes the data record itself as the first level.
    EXPECT_EQ(depthOf(saved->data), kJsonDepthLimit);
    EXPECT_EQ(flushError(*saved), 0);
    EXPECT_EQ(dir.read("shared/deep.json"), text + "\n");
    EXPECT_FALSE(fs::exists(dir.path() / "shared" / "deep.json.corrupt"));
  }
}

TEST_F(SharedObjectTest, DataNestedDeeperThanTheLimitIsNotSaved) {
  for (const char open : {'{', '['}) {
    SCOPED_TRACE(open);
    const std::string name = open == '{' ? "records" : "arrays";
    newRun();
    traced.clear();
    auto saved = SharedObject::getLocal(name);
    saved->data->setProperty("kept", true);
    // Gives the refused save below an old file to leave alone.
    saved->flush();
    // data, then kJsonDepthLimit levels below it.
    std::shared_ptr<Object> innermost = open == '{' ? create<Object>() : create<Array>();
    flash::Value nested = innermost;
    for (size_t level = 2; level < kJsonDepthLimit; ++level) {
      if (open == '{') {
        auto outer = create<Object>();
        outer->setProperty("a", nested);
        nested = outer;
      } else {
        nested = Array::of({nested});
      }
    }
    auto top = create<Object>();
    top->setProperty("a", nested);
    saved->data->setProperty("deep", top);
    EXPECT_EQ(depthOf(saved->data->getProperty("deep")), kJsonDepthLimit);

    EXPECT_EQ(flushError(*saved), 2130);
    EXPECT_EQ(traced, std::vector<std::string>{"SharedObject: cannot save " + name + ".json: nested deeper than " +
                                               std::to_string(kJsonDepthLimit) + " levels"});
    EXPECT_EQ(fileJson("shared/" + name + ".json"), nlohmann::json::parse(R"({"kept": true})")) << "the old file stays";

    // Without `top` the data record and the limit - 1 levels below it come to exactly the limit.
    saved->data->setProperty("deep", nested);  // one level less: as deep as a file may be
    EXPECT_EQ(flushError(*saved), 0);
    newRun();
    EXPECT_EQ(depthOf(SharedObject::getLocal(name)->data->getProperty("deep")), kJsonDepthLimit - 1);
    EXPECT_EQ(traced.size(), 1u) << "the refused save only";
  }
}

TEST_F(SharedObjectTest, ARecordKeepsItsOrderAndARepeatedKeyItsFirstPlaceAndLastValue) {
  // "a" comes twice: it keeps its place after "b" but takes the later value, 4.
  dir.write("shared/small.json", R"({"b": 1, "a": 2, "c": 3, "a": 4})");
  const auto small = SharedObject::getLocal("small")->data;
  EXPECT_EQ(small->propertyNames(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(small->getProperty("a").number(), 4);

  // Many keys, in an order that is not sorted, read back and saved again as they were.
  std::vector<std::string> keys;
  std::string text = "{";
  for (int i = 0; i < 20'000; ++i) {
    // 7919 and 20011 have no common factor, so no key repeats within these 20,000. They begin
    // key0, key7919, key15838, key3746, which is no sorted order.
    keys.push_back("key" + std::to_string(i * 7919 % 20'011));
    // The half makes each number keep its decimal point, so it is written back just as it stands
    // here.
    text += (i ? ",\"" : "\"") + keys.back() + "\":" + std::to_string(i) + ".5";
  }
  text += "}\n";
  dir.write("shared/many.json", text);
  auto saved = SharedObject::getLocal("many");
  ASSERT_EQ(saved->data->propertyNames(), keys);
  for (int i = 0; i < 20'000; ++i) ASSERT_EQ(saved->data->getProperty(keys[i]).number(), i + 0.5) << keys[i];
  saved->flush();
  // Equal bytes show that order, numbers and spacing all survived the reading and the saving.
  EXPECT_EQ(dir.read("shared/many.json"), text);
  EXPECT_TRUE(traced.empty());
}

// Numbers are written as the runtime writes them: the shortest form that reads back the same, whole
// numbers without a decimal point (a whole number was once saved as 1.0, so each save of a kept
// record grew it). -0 is written 0, as the runtime's JSON writes it; JSON has no NaN nor Infinity,
// which are written null.
TEST_F(SharedObjectTest, NumbersAreWrittenInTheRuntimesFormAndReadBackTheSame) {
  const double inf = std::numeric_limits<double>::infinity();
  // The pairs sit at the turning points: 1e20 is still written out while 1e21 takes an exponent,
  // and the same happens between 0.000001 and 1e-7. For 2 to the 64th the shortest digits that
  // read back are filled up with zeros, hence the ending 552000 instead of 551616.
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {1e-7, "1e-7"},
      {0.000001, "0.000001"},
      {0x1p53, "9007199254740992"},
      {0x1p53 + 2, "9007199254740994"},
      {-0x1p53, "-9007199254740992"},
      {0x1p64, "18446744073709552000"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  auto saved = SharedObject::getLocal("numbers");
  std::string expected = "{";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "n" + std::to_string(i);
    saved->data->setProperty(key, cases[i].number);
    // The expected text grows alongside the record, so key order and commas are checked with the
    // numbers.
    expected += (i ? ",\"" : "\"") + key + "\":" + cases[i].text;
  }
  expected += ",\"list\":[1,2.5,-3]}\n";
  saved->data->setProperty("list", Array::of({1, 2.5, -3}));
  EXPECT_EQ(flushError(*saved), 0);
  EXPECT_EQ(dir.read("shared/numbers.json"), expected);

  newRun();
  auto loaded = SharedObject::getLocal("numbers");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const flash::Value value = loaded->data->getProperty("n" + std::to_string(i));
    if (!std::isfinite(cases[i].number)) {
      EXPECT_TRUE(value.isNull());
    } else {
      ASSERT_TRUE(value.isNumber());
      // Compared exactly, with no tolerance: the text must give back the very same double.
      EXPECT_EQ(value.number(), cases[i].number);
      // 0 and -0 compare equal, so the line above cannot tell them apart and the sign has to be
      // looked at.
      EXPECT_FALSE(std::signbit(value.number()) && cases[i].number == 0) << "-0 comes back as 0";
    }
  }
  // Saving what was just read must not change a byte, even for the values that came back as null.
  EXPECT_EQ(flushError(*loaded), 0);
  EXPECT_EQ(dir.read("shared/numbers.json"), expected) << "a kept record is saved as it was read";
  EXPECT_TRUE(traced.empty());
}

TEST_F(SharedObjectTest, ClearEmptiesTheDataAndDeletesTheFile) {
  auto saved = SharedObject::getLocal("vantor");
  // Keeps the data object itself, so the test would notice if clear put a new one in its place and
  // left this one full.
  const std::shared_ptr<Object> data = saved->data;
  data->setProperty("a", 1);
  saved->flush();
  saved->clear();
  EXPECT_TRUE(data->propertyNames().empty()) << "whoever holds the data sees it cleared";
  EXPECT_FALSE(fs::exists(dir.path() / "shared" / "vantor.json"));

  // With the file gone too, the next run has nothing to bring the old values back from.
  newRun();
  EXPECT_TRUE(SharedObject::getLocal("vantor")->data->propertyNames().empty());
}

}  // namespace
