// URLLoader: answers come on a later tick, relative addresses stay inside the assets folder, and a
// loader keeps itself alive until its answer.

#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "TempDir.h"
#include "flash/events/Event.h"
#include "flash/net/URLLoader.h"
#include "flash/net/URLRequest.h"

namespace {

using namespace std::string_literals;
using flash::create;
using flash::events::ErrorEvent;
using flash::events::Event;
using flash::events::IOErrorEvent;
using flash::events::SecurityErrorEvent;
using flash::net::URLLoader;
using flash::net::URLRequest;

// The assets are a folder of the temporary folder; "secret.txt" lies beside it, outside.
class URLLoaderTest : public vantor_test::PlayerTest {
 protected:
  // Members are built before this body runs, so the folder exists when the files are written. The
  // assets folder is set before any test calls load, and the shared loader gets its logging
  // listeners here, ahead of those a test adds itself.
  URLLoaderTest() {
    dir.write("assets/setup.xml", "<setup><version>1.0</version></setup>");
    dir.write("assets/movie/main.json", "{}");
    dir.write("assets/a..b.txt", "dots");
    dir.write("secret.txt", "outside");
    runtime().assetsDir = dir.path() / "assets";
    loader = create<URLLoader>();
    listenTo(*loader);
  }

  // Logs "complete", "ioError <errorID> <text>" and "securityError <errorID> <text>".
  void listenTo(URLLoader& target) {
    // Every loader passed here writes to the same log, so a test with two loaders sees their
    // answers in one sequence.
    target.addEventListener(Event::COMPLETE, logs("complete"));
    for (const char* type : {IOErrorEvent::IO_ERROR, SecurityErrorEvent::SECURITY_ERROR}) {
      target.addEventListener(type, [this](Event& event) {
        // The cast is unchecked. It holds because this handler is registered only for the two
        // error types, whose events carry errorID and text.
        auto& error = static_cast<ErrorEvent&>(event);
        log.push_back(error.type() + " " + std::to_string(error.errorID) + " " + error.text);
      });
    }
  }

  void load(const std::string& url) { loader->load(create<URLRequest>(url)); }

  vantor_test::TempDir dir;
  // Shared ownership lets a test drop the fixture's reference while a load is still pending.
  std::shared_ptr<URLLoader> loader;
};

TEST_F(URLLoaderTest, ReadsAnAssetOnTheNextTick) {
  load("setup.xml");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(loader->data.isUndefined());

  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  // ASSERT stops the test here if data is no string, before string() is called on it.
  ASSERT_TRUE(loader->data.isString());
  EXPECT_EQ(loader->data.string(), "<setup><version>1.0</version></setup>");
  // The count covers the whole file: 7 + 9 + 3 + 10 + 8 = 37 characters for the two opening tags,
  // the "1.0" and the two closing tags.
  EXPECT_EQ(loader->bytesLoaded, 37u);
  EXPECT_EQ(loader->bytesTotal, 37u);

  player.run(3);
  EXPECT_EQ(log.size(), 1u) << "one answer per load";
}

TEST_F(URLLoaderTest, ALoadFromATimerIsAnsweredOnTheFollowingTick) {
  // Timers run before the loads phase of the same tick: the answer must still wait a tick.
  runtime().setTimeout([this] { load("setup.xml"); }, 0);
  player.tick();
  EXPECT_TRUE(log.empty());
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
}

TEST_F(URLLoaderTest, RelativeAddressesInsideTheAssetsLoad) {
  // "a..b.txt" has two dots inside a name, not a ".." path segment, so a plain search for ".."
  // would wrongly refuse it.
  for (const std::string& url : {"movie/main.json"s, "./setup.xml"s, "movie/./main.json"s, "a..b.txt"s}) {
    SCOPED_TRACE(url);
    log.clear();
    load(url);
    // The tick must come before the next pass, because a new load on the same loader replaces a
    // pending one.
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  }
}

TEST_F(URLLoaderTest, AddressesThatCouldLeaveTheAssetsAreRefused) {
  const std::string secret = (dir.path() / "secret.txt").string();
  // "movie/.." only leads back to the assets folder itself and is refused all the same. The s
  // suffix keeps the NUL in "setup.xml\0.png"; a plain literal would be cut to "setup.xml", a file
  // that loads.
  for (const std::string& url :
       {secret, "../secret.txt"s, "movie/../../secret.txt"s, "movie/.."s, "movie\\main.json"s, "setup.xml\0.png"s,
        "file://" + secret, "ftp://host/x"s, "javascript:alert(1)"s, "C:secret.txt"s}) {
    SCOPED_TRACE(url);
    log.clear();
    load(url);
    // A refusal also waits for the tick; load itself reports nothing.
    EXPECT_TRUE(log.empty());
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"securityError 2048 Error #2048: Security sandbox violation: " + url}));
  }
  EXPECT_TRUE(loader->data.isUndefined());
}

TEST_F(URLLoaderTest, UnreadableFilesAnswerAStreamError) {
  // "movie" exists but is a folder, so it gives the same stream error as a missing file.
  for (const std::string& url : {"missing.xml"s, "movie"s, ""s}) {
    SCOPED_TRACE(url);
    log.clear();
    load(url);
    player.tick();
    EXPECT_EQ(log, (vantor_test::Log{"ioError 2032 Error #2032: Stream Error. URL: " + url}));
  }
  EXPECT_TRUE(loader->data.isUndefined());
}

TEST_F(URLLoaderTest, AnUnheardStreamErrorIsReportedAsUncaught) {
  // This loader skips listenTo, so nothing handles its ioError and the event lands in the
  // fixture's uncaught list.
  auto unheard = create<URLLoader>();
  unheard->load(create<URLRequest>("missing.xml"));
  player.tick();
  ASSERT_EQ(uncaught.size(), 1u);
  auto event = uncaught[0].as<IOErrorEvent>();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->text, "Error #2032: Stream Error. URL: missing.xml");
}

TEST_F(URLLoaderTest, ALoaderNobodyHoldsStillAnswers) {
  // A weak pointer observes the loader without adding an owner, so expired() tells whether the
  // pending load alone keeps it alive.
  std::weak_ptr<URLLoader> watched = loader;
  load("setup.xml");
  loader.reset();
  EXPECT_FALSE(watched.expired()) << "the pending answer keeps the loader";
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  EXPECT_TRUE(watched.expired()) << "and lets it go once delivered";
}

TEST_F(URLLoaderTest, ANewLoadReplacesThePendingOne) {
  load("missing.xml");
  load("movie/main.json");
  // The second tick gives the replaced load room to show itself: a late answer for missing.xml
  // would add an ioError line.
  player.run(2);
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  EXPECT_EQ(loader->data.string(), "{}");
}

TEST_F(URLLoaderTest, CloseDropsThePendingAnswerOnly) {
  load("setup.xml");
  loader->close();
  player.run(2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(loader->data.isUndefined());

  // Closing leaves the loader and its listeners usable, so the same address loads normally
  // afterwards.
  load("setup.xml");
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
}

TEST_F(URLLoaderTest, ALoadFromACompleteListenerIsAnsweredOnALaterTick) {
  auto second = create<URLLoader>();
  listenTo(*second);
  // The lambda holds second by reference, which is valid because both ticks run before this
  // function returns.
  loader->addEventListener(Event::COMPLETE, [&](Event&) { second->load(create<URLRequest>("movie/main.json")); });
  load("setup.xml");
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"complete", "complete"}));
  EXPECT_EQ(second->data.string(), "{}");
}

TEST_F(URLLoaderTest, ANullRequestIsRefusedAtOnce) {
  try {
    // A null request throws from load itself instead of answering on a tick. FAIL is reached only
    // if nothing was thrown.
    loader->load(nullptr);
    FAIL() << "no error";
  } catch (const flash::errors::TypeError& error) { EXPECT_EQ(error.errorID, 2007); }
}

}  // namespace
