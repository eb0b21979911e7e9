// The analytics facade and the back-end client: one JSON line per call in the data folder, held
// until the service starts, never a key, and never an error for the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "flash/Array.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/net/JsonValue.h"
#include "services/Flox.h"
#include "services/Flurry.h"

namespace {

using nlohmann::json;
using services::Flox;
using services::Flurry;

// Each test gets a folder of its own, a run that keeps its data there, and a list of the lines
// traced. The run is optional so that a test can end it and start another over the same folder,
// which shows what belongs to a run and what stays on disk.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    // The services find their run by themselves, so it must exist before a test calls getInstance
    // or Flox.
    run.emplace(nullptr, 320, 240);
    run->dataDir = dir.path();
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
  }
  // The sink holds `this`, and this body runs before the members are destroyed, so nothing can be
  // traced into a list that is already gone.
  ~ServicesTest() override { flash::setTraceSink(nullptr); }

  // Parses line by line, and json::parse throws on a line that is torn or blank, so a log with
  // such a line fails its test. A log without text gives an empty list.
  std::vector<json> lines(const char* file) const {
    std::vector<json> result;
    std::istringstream in(dir.read(file));
    for (std::string line; std::getline(in, line);) result.push_back(json::parse(line));
    return result;
  }

  // Declared before the run and so destroyed after it: the folder is still there while the run
  // ends.
  vantor_test::TempDir dir;
  std::optional<flash::Runtime> run;
  std::vector<std::string> traces;
};

TEST_F(ServicesTest, FlurryHoldsEventsUntilTheSessionAndDropsThemAfterIt) {
  Flurry& flurry = Flurry::getInstance();
  // A line carries the time of its call, not of its writing: those held from here are written at
  // 20 but must say 10.
  run->setNow(10);
  flurry.setAppVersion("1.2");
  flurry.setSendEventsOnPause(true);
  flurry.logEvent("launch", {{"screen", "home"}});
  EXPECT_TRUE(lines("analytics.jsonl").empty()) << "nothing is written before the session";

  run->setNow(20);
  flurry.startSession();
  run->setNow(30);
  flurry.startTimedEvent("owl");
  // One property of each kind: the undefined one is left out altogether, while the rest keep their
  // JSON types, so the level is the number 2 and not text.
  flurry.logEvent("play", {{"game", "owl"},
                           {"level", 2},
                           {"sound", false},
                           {"none", flash::undefined},
                           {"items", flash::Array::of({1, "two"})}});
  flurry.stopTimedEvent("owl");
  flurry.logError("E1", "something broke");
  run->setNow(40);
  // The stop writes a last line of its own. After it nothing is held any more, so the late calls
  // and the second stop add no line.
  flurry.stopSession();
  flurry.logEvent("late");
  flurry.logError("E2", "late");
  flurry.stopSession();

  // Comparing whole lists checks the number and order of the lines too: the three held ones come
  // first, as they were called, then the start. Within a line the order of keys does not count.
  EXPECT_EQ(lines("analytics.jsonl"),
            std::vector<json>({
                json::parse(R"({"time": 10, "operation": "setAppVersion", "version": "1.2", "session": "none"})"),
                json::parse(R"({"time": 10, "operation": "setSendEventsOnPause", "send": true, "session": "none"})"),
                json::parse(R"({"time": 10, "operation": "logEvent", "name": "launch", "properties": {"screen": "home"},
                      "session": "none"})"),
                json::parse(R"({"time": 20, "operation": "startSession", "session": "started"})"),
                json::parse(R"({"time": 30, "operation": "startTimedEvent", "name": "owl", "session": "started"})"),
                json::parse(R"({"time": 30, "operation": "logEvent", "name": "play",
                      "properties": {"game": "owl", "level": 2, "sound": false, "items": [1, "two"]},
                      "session": "started"})"),
                json::parse(R"({"time": 30, "operation": "stopTimedEvent", "name": "owl", "session": "started"})"),
                json::parse(R"({"time": 30, "operation": "logError", "name": "E1", "message": "something broke",
                      "session": "started"})"),
                json::parse(R"({"time": 40, "operation": "stopSession", "session": "stopped"})"),
            }));
  EXPECT_TRUE(lines("backend.jsonl").empty());
}

TEST_F(ServicesTest, FlurryDropsWhatWasHeldWhenStoppedBeforeStarting) {
  Flurry& flurry = Flurry::getInstance();
  flurry.logEvent("early");
  // A stop without a start throws away "early" and leaves no line itself, yet it does not bar a
  // later start: the log then holds just the start and "again".
  flurry.stopSession();
  flurry.startSession();
  flurry.logEvent("again");
  const auto written = lines("analytics.jsonl");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0]["operation"], "startSession");
  EXPECT_EQ(written[1]["name"], "again");
}

TEST_F(ServicesTest, FlurryIsOnePerRun) {
  Flurry& flurry = Flurry::getInstance();
  EXPECT_EQ(&Flurry::getInstance(), &flurry);
  flurry.startSession();

  run.reset();
  run.emplace(nullptr, 320, 240);
  run->dataDir = dir.path();
  // The new instance could stand at the old one's address, so what it does is tested and not its
  // pointer. Had the session carried over, this line would be written and the log would have two
  // lines.
  Flurry::getInstance().logEvent("held");  // the new run's session has not started
  EXPECT_EQ(lines("analytics.jsonl").size(), 1u);
}

TEST_F(ServicesTest, FloxHoldsEventsUntilInit) {
  run->setNow(5);
  Flox::logEvent("early", {{"n", 1}});
  Flox::logError("E0", "before");
  EXPECT_TRUE(lines("backend.jsonl").empty());
  run->setNow(15);
  // The init writes the held lines first, in their order and with their own time 5, then its own
  // line, which names the version but neither the id nor the key.
  Flox::init("game-id", "game-key", "1.2");
  run->setNow(25);
  Flox::logEvent("later");

  EXPECT_EQ(
      lines("backend.jsonl"),
      std::vector<json>({
          json::parse(
              R"({"time": 5, "operation": "logEvent", "name": "early", "properties": {"n": 1}, "session": "none"})"),
          json::parse(R"({"time": 5, "operation": "logError", "name": "E0", "message": "before", "session": "none"})"),
          json::parse(R"({"time": 15, "operation": "init", "version": "1.2", "session": "started"})"),
          json::parse(
              R"({"time": 25, "operation": "logEvent", "name": "later", "properties": {}, "session": "started"})"),
      }));
  EXPECT_TRUE(lines("analytics.jsonl").empty());
}

TEST_F(ServicesTest, AtMostAThousandLinesAreHeldAndTheStartSaysHowManyWent) {
  // Both services go through the same steps; only the log's name, the call that is held and the
  // call that starts the service differ.
  struct Case {
    const char* file;
    std::function<void(int)> log;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"backend.jsonl", [](int i) { Flox::logEvent("e" + std::to_string(i)); },
       [] { Flox::init("game-id", "game-key", "1.2"); }},
      {"analytics.jsonl", [](int i) { Flurry::getInstance().logEvent("e" + std::to_string(i)); },
       [] { Flurry::getInstance().startSession(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (int i = 0; i < 1005; ++i) c.log(i);
    // The line about the dropped ones is made at the start, so it carries 40, whatever the time at
    // which the events were logged.
    run->setNow(40);
    c.start();
    const auto written = lines(c.file);
    // Of e0 to e1004 the first five go. The file then has the count, the 1000 events e5 to e1004
    // and the start's own line, 1002 in all, so index 1000 is e1004. The assertion stops the test
    // before a short list is indexed.
    ASSERT_EQ(written.size(), 1 + 1000 + 1u);
    EXPECT_EQ(written[0],
              json::parse(R"({"time": 40, "operation": "heldLinesDropped", "count": 5, "session": "started"})"));
    EXPECT_EQ(written[1]["name"], "e5") << "the oldest went";
    EXPECT_EQ(written[1000]["name"], "e1004");
  }
}

TEST_F(ServicesTest, KeysAreNeverWritten) {
  Flurry& flurry = Flurry::getInstance();
  flurry.setIOSAPIKey("IOSKEY-4711");
  flurry.setAndroidAPIKey("DROIDKEY-0815");
  flurry.startSession();
  // The same key once more, now that the session runs: the calls above were held and this one is
  // written at once, so both ways to the file are covered.
  flurry.setIOSAPIKey("IOSKEY-4711");
  Flox::init("GAMEID-1234", "GAMEKEY-5678", "1.2");

  // Both logs and the traced lines are searched as raw text, so a key would be found in whatever
  // field it stood.
  const std::string written = dir.read("analytics.jsonl") + dir.read("backend.jsonl");
  std::string traced;
  for (const auto& line : traces) traced += line + "\n";
  for (const char* secret : {"IOSKEY-4711", "DROIDKEY-0815", "GAMEID-1234", "GAMEKEY-5678"}) {
    EXPECT_EQ(written.find(secret), std::string::npos) << secret;
    EXPECT_EQ(traced.find(secret), std::string::npos) << secret;
  }
  // That a key was set is still recorded.
  const auto analytics = lines("analytics.jsonl");
  // Two held key calls, the start, and the key call after it.
  ASSERT_EQ(analytics.size(), 4u);
  EXPECT_EQ(analytics[0], json::parse(R"({"time": 0, "operation": "setIOSAPIKey", "session": "none"})"));
  EXPECT_EQ(analytics[1]["operation"], "setAndroidAPIKey");
  EXPECT_EQ(analytics[3]["operation"], "setIOSAPIKey");
}

TEST_F(ServicesTest, TextThatIsNotUtf8IsStillWritten) {
  Flurry::getInstance().startSession();
  // Neither \xff nor \xfe can occur in UTF-8. Each is replaced on writing by U+FFFD, the bytes EF
  // BF BD. The value is covered as well, since lines() would throw on a log that is not UTF-8.
  Flurry::getInstance().logEvent("bad\xff name", {{"value", "bad\xfe"}});
  const auto written = lines("analytics.jsonl");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1]["name"], "bad\xEF\xBF\xBD name");
}

TEST_F(ServicesTest, AnEventPropertyNestedTooDeepIsLeftOut) {
  flash::Value deep = 1, limit = 1;
  // The loop runs once more than the limit. Were the limit 3, `deep` would end with 4 levels, and
  // `limit` would keep the 3 it had one pass earlier.
  for (size_t level = 0; level <= flash::net::kJsonDepthLimit; ++level) {
    deep = flash::Array::of({deep});
    if (level < flash::net::kJsonDepthLimit) limit = deep;  // kJsonDepthLimit levels at most
  }
  Flox::init("id", "key", "1");
  Flox::logEvent("nested", {{"deep", deep}, {"limit", limit}, {"kept", 1}});
  const auto written = lines("backend.jsonl");
  ASSERT_EQ(written.size(), 2u);
  // The property that is too deep goes as a whole and is not cut short; its neighbours and the
  // event itself stay.
  EXPECT_EQ(written[1]["properties"].size(), 2u);
  EXPECT_TRUE(written[1]["properties"].contains("limit")) << "as deep as may be";
  EXPECT_EQ(written[1]["properties"]["kept"], 1);
}

// Every call, in every state, twice in a row, where the data cannot be kept.
void callEverything() {
  // The first pass logs before init and the second after it, which also calls init a second time.
  for (int twice = 0; twice < 2; ++twice) {
    Flox::logEvent("a", {{"n", 1}});
    Flox::logError("b", "c");
    Flox::init("id", "key", "1");
  }
  Flurry& flurry = Flurry::getInstance();
  // The calls come before the change of state, so they run with the session not started in pass 0,
  // started in pass 1 and stopped in pass 2. Start and stop are each called twice in a row.
  for (int state = 0; state < 3; ++state) {
    for (int twice = 0; twice < 2; ++twice) {
      flurry.setAppVersion("1");
      flurry.setIOSAPIKey("k");
      flurry.setAndroidAPIKey("k");
      flurry.setSendEventsOnPause(false);
      flurry.logEvent("a", {{"n", 1}});
      flurry.startTimedEvent("t");
      flurry.stopTimedEvent("t");
      flurry.logError("e", "m");
    }
    for (int twice = 0; twice < 2; ++twice) {
      if (state == 0) flurry.startSession();
      if (state == 1) flurry.stopSession();
    }
  }
}

TEST_F(ServicesTest, NoDataFolderLosesTheLinesQuietly) {
  run->dataDir.clear();
  EXPECT_NO_THROW(callEverything());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ServicesTest, AnUnwritableDataFolderLosesTheLinesQuietly) {
  // The data folder's path names a file, so no log can be opened or folder made below it.
  run->dataDir = dir.write("data", "a file, not a folder");
  EXPECT_NO_THROW(callEverything());
  EXPECT_EQ(dir.read("data"), "a file, not a folder");
}

TEST_F(ServicesTest, ServicesWriteIntoAMissingDataFolder) {
  // Two levels are missing here, and both are made for the first line.
  run->dataDir = dir.path() / "new" / "vantor";
  Flox::init("id", "key", "1");
  EXPECT_FALSE(dir.read("new/vantor/backend.jsonl").empty());
}

// A log that cannot be written says so, once a log in a run, and the game goes on: lines lost
// without a word once hid that a run had run out of open files.
TEST_F(ServicesTest, ALogThatCannotBeWrittenSaysSoOnce) {
  // Opening a folder for writing fails whoever runs the test, which taking away permissions would
  // not ensure for root.
  std::filesystem::create_directories(dir.path() / "analytics.jsonl");  // a folder where the log would be
  std::filesystem::create_directories(dir.path() / "backend.jsonl");
  Flurry& flurry = Flurry::getInstance();
  flurry.startSession();
  Flox::init("id", "key", "1");
  // With the start or init before it, each log fails six times but is named once, in the order of
  // the first failures.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NO_THROW(flurry.logEvent("play"));
    EXPECT_NO_THROW(Flox::logEvent("play"));
  }
  EXPECT_EQ(traces, (std::vector<std::string>{
                        "Cannot write the log analytics.jsonl: Is a directory; its lines are lost while it cannot be written",
                        "Cannot write the log backend.jsonl: Is a directory; its lines are lost while it cannot be written",
                    }));

  // A later run says it again, once.
  run.emplace(nullptr, 320, 240);
  run->dataDir = dir.path();
  // The sink is set again for the new run, and the lines of the old one are cleared so that the
  // count is the new run's alone.
  flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
  traces.clear();
  Flurry::getInstance().startSession();
  Flurry::getInstance().logEvent("play");
  EXPECT_EQ(traces.size(), 1u);
}

TEST(ServicesWithoutARun, FloxDoesNothing) {
  // No fixture here, as it would create a run. This also makes sure that no earlier test left one
  // behind.
  ASSERT_EQ(flash::Runtime::currentOrNull(), nullptr);
  EXPECT_NO_THROW(Flox::logEvent("a"));
  EXPECT_NO_THROW(Flox::logError("a", "b"));
  EXPECT_NO_THROW(Flox::init("id", "key", "1"));
}

}  // namespace
