// URLLoader over the web: answers on a later tick from the worker, failures as stream errors, refused
// addresses as security errors, the size cap, redirects, timeouts while the game keeps running, and a
// run that ends with transfers in flight.

#include "flash/net/Network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "WebFixture.h"
#include "flash/display/Loader.h"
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
using flash::net::Network;
using flash::net::URLLoader;
using flash::net::URLRequest;

constexpr size_t kCap = Network::kDocumentCap;

class NetworkTest : public vantor_test::PlayerTest {
 protected:
  NetworkTest() {
    web.server.Get("/setup.xml", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<setup><version>2.0</version></setup>", "text/xml");
    });
    web.server.Get("/missing.xml", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("not here", "text/plain");
    });
    web.server.Get("/broken.xml", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("<error/>", "text/xml");
    });
    // /hop/N redirects N times before the document.
    web.server.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      if (left == 0)
        response.set_content("arrived", "text/plain");
      else
        response.set_redirect("/hop/" + std::to_string(left - 1));
    });
    web.server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/hostname");
    });
    // /sized/N: a body of N bytes with its length declared; /streamed/N: the same in chunks, with no
    // length, so only the bytes themselves can show it is too big.
    web.server.Get(R"(/sized/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
    });
    web.server.Get(R"(/streamed/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const size_t size = std::stoul(request.matches[1]);
      response.set_chunked_content_provider("text/plain", [size](size_t offset, httplib::DataSink& sink) {
        if (offset >= size) {
          sink.done();
          return true;
        }
        const std::string chunk(std::min<size_t>(size - offset, 16 * 1024), 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    web.hang("/never");
    loader = create<URLLoader>();
    listenTo(*loader);
  }

  // Logs "complete", "ioError <errorID> <text>" and "securityError <errorID> <text>".
  void listenTo(URLLoader& target) {
    target.addEventListener(Event::COMPLETE, logs("complete"));
    for (const char* type : {IOErrorEvent::IO_ERROR, SecurityErrorEvent::SECURITY_ERROR}) {
      target.addEventListener(type, [this](Event& event) {
        auto& error = static_cast<ErrorEvent&>(event);
        log.push_back(error.type() + " " + std::to_string(error.errorID) + " " + error.text);
      });
    }
  }

  // Loads the address and ticks until the answer.
  void loadAndWait(const std::string& url) {
    log.clear();
    loader->load(create<URLRequest>(url));
    vantor_test::tickUntil(player, [&] { return !log.empty(); });
  }

  static std::string streamError(const std::string& url) {
    return "ioError 2032 Error #2032: Stream Error. URL: " + url;
  }

  vantor_test::LoopbackServer web;
  std::shared_ptr<URLLoader> loader;
};

TEST_F(NetworkTest, ADocumentArrivesOnALaterTickAsText) {
  const uint64_t loadTick = player.ticks();
  loader->load(create<URLRequest>(web.url("/setup.xml")));
  EXPECT_TRUE(log.empty());
  uint64_t answerTick = 0;
  loader->addEventListener(Event::COMPLETE, [&](Event&) { answerTick = player.ticks(); });
  vantor_test::tickUntil(player, [&] { return !log.empty(); });

  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  EXPECT_GT(answerTick, loadTick);
  EXPECT_EQ(loader->data.toString(), "<setup><version>2.0</version></setup>");
  EXPECT_EQ(loader->bytesLoaded, 37u);
  EXPECT_EQ(loader->bytesTotal, 37u);
}

TEST_F(NetworkTest, FailedTransfersAnswerAStreamError) {
  for (const std::string& path : {"/missing.xml"s, "/broken.xml"s, "/hop/6"s, "/to-file"s}) {
    SCOPED_TRACE(path);
    loadAndWait(web.url(path));
    EXPECT_EQ(log, (vantor_test::Log{streamError(web.url(path))}));
  }
  EXPECT_TRUE(loader->data.isUndefined());
}

TEST_F(NetworkTest, UpToFiveRedirectsAreFollowed) {
  for (const std::string& path : {"/hop/1"s, "/hop/5"s}) {
    SCOPED_TRACE(path);
    loadAndWait(web.url(path));
    EXPECT_EQ(log, (vantor_test::Log{"complete"}));
    EXPECT_EQ(loader->data.toString(), "arrived");
  }
}

TEST_F(NetworkTest, ADocumentOverTheCapIsAStreamError) {
  for (const std::string& kind : {"/sized/"s, "/streamed/"s}) {
    const std::string atCap = web.url(kind + std::to_string(kCap)), overCap = web.url(kind + std::to_string(kCap + 1));
    SCOPED_TRACE(kind);
    loadAndWait(atCap);
    EXPECT_EQ(log, (vantor_test::Log{"complete"}));
    EXPECT_EQ(loader->data.toString().size(), kCap);
    loadAndWait(overCap);
    EXPECT_EQ(log, (vantor_test::Log{streamError(overCap)}));
  }
}

TEST_F(NetworkTest, AServerThatNeverAnswersTimesOutWhileTheGameRuns) {
  Network::current().setTimeouts(200, 400);
  int frames = 0;
  document->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
  loadAndWait(web.url("/never"));

  EXPECT_EQ(log, (vantor_test::Log{streamError(web.url("/never"))}));
  EXPECT_EQ(web.hanging(), 1);
  EXPECT_GT(frames, 1);  // the game ticked on while the transfer hung
}

TEST_F(NetworkTest, AddressesThatMayNotGoToTheWebAreRefused) {
  for (const std::string& url :
       {"javascript:alert(1)"s, "file:///etc/passwd"s, "ftp://127.0.0.1/x"s, "http://"s, "http:///setup.xml"s,
        "http://a b/"s, "http://a\tb/"s, "http://a/\x01"s, "http://a/\x7f"s, "http:\\\\a\\b"s, "http:a/b"s,
        "http://127.0.0.1:80x/"s, "http://127.0.0.1:/"s, "http://user@/"s}) {
    SCOPED_TRACE(url);
    loadAndWait(url);
    EXPECT_EQ(log, (vantor_test::Log{"securityError 2048 Error #2048: Security sandbox violation: " + url}));
  }
}

TEST_F(NetworkTest, AnOptionLikeAddressIsOnlyEverAnAssetName) {
  runtime().assetsDir = "/nonexistent-assets";
  loadAndWait("-x");
  EXPECT_EQ(log, (vantor_test::Log{streamError("-x")}));
}

TEST_F(NetworkTest, WebAddressesAreCheckedForAHost) {
  for (const std::string& url :
       {"http://example.com"s, "HTTPS://Example.com:8443/a?b#c"s, "http://[::1]:80/"s, "http://user:pw@host/"s}) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(flash::net::isWebAddress(url));
  }
  for (const std::string& url :
       {"http://[::1/"s, "http://[::1]x/"s, "https//host/"s, " http://host/"s, "http://host/\n"s, "http://host/\0"s}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(flash::net::isWebAddress(url));
  }
}

TEST_F(NetworkTest, ANewLoadOrCloseDropsTheAnswerInFlight) {
  loader->load(create<URLRequest>(web.url("/hop/2")));
  loader->load(create<URLRequest>(web.url("/setup.xml")));
  auto closed = create<URLLoader>();
  listenTo(*closed);
  closed->load(create<URLRequest>(web.url("/hop/0")));
  closed->close();
  vantor_test::tickUntil(player, [&] { return !log.empty(); });
  // Whatever answer came in the meantime, only the latest load of a loader that was not closed counts.
  auto last = create<URLLoader>();
  last->load(create<URLRequest>(web.url("/hop/3")));
  bool lastDone = false;
  last->addEventListener(Event::COMPLETE, [&](Event&) { lastDone = true; });
  vantor_test::tickUntil(player, [&] { return lastDone; });

  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  EXPECT_EQ(loader->data.toString(), "<setup><version>2.0</version></setup>");
  EXPECT_TRUE(closed->data.isUndefined());
}

// A transfer with a step: the worker runs it on the body (never for a failed transfer) and its result is
// the answer, given on the main thread; a step that throws fails the transfer.
TEST_F(NetworkTest, APreparedBodyIsWorkedOnByTheWorkerAndAnsweredOnTheMainThread) {
  struct Made {
    std::thread::id thread;
    std::string body;
  };
  const auto mainThread = std::this_thread::get_id();
  auto prepared = std::make_shared<std::atomic<int>>(0);
  const auto prepare = [prepared](std::string body) {
    ++*prepared;
    return std::any(Made{std::this_thread::get_id(), std::move(body)});
  };
  std::map<std::string, std::optional<std::any>> answers;
  const auto keep = [&](const std::string& name) {
    return [&, name](std::optional<std::any> answer) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread) << name;
      answers.emplace(name, std::move(answer));
    };
  };
  Network& network = Network::current();
  network.fetch(web.url("/setup.xml"), kCap, prepare, keep("document"));
  network.fetch(web.url("/missing.xml"), kCap, prepare, keep("missing"));
  network.fetch(
      web.url("/setup.xml"), kCap, [](std::string) -> std::any { throw std::runtime_error("cannot"); },
      keep("throwing"));
  vantor_test::tickUntil(player, [&] { return answers.size() == 3; });

  ASSERT_TRUE(answers["document"]);
  const Made& made = std::any_cast<const Made&>(*answers["document"]);
  EXPECT_NE(made.thread, mainThread);
  EXPECT_EQ(made.body, "<setup><version>2.0</version></setup>");
  EXPECT_FALSE(answers["missing"]);
  EXPECT_FALSE(answers["throwing"]);
  EXPECT_EQ(*prepared, 1);
}

TEST_F(NetworkTest, ALoaderNobodyHoldsStillAnswers) {
  std::weak_ptr<URLLoader> watched = loader;
  loader->load(create<URLRequest>(web.url("/setup.xml")));
  loader.reset();
  vantor_test::tickUntil(player, [&] { return !log.empty(); });
  EXPECT_EQ(log, (vantor_test::Log{"complete"}));
  player.tick();
  EXPECT_TRUE(watched.expired());
}

// However many loads are started and dropped, at whatever pace, the client holds a bounded number
// of connections: at most kOpenConnections at once, the loads past them waiting their turn; a
// dropped load gives its connection back at once, and a finished one's is kept only within the
// small pool. (Visits to the promotion screen once left over a thousand open, and the game's logs
// could then no longer be opened.)
TEST_F(NetworkTest, ConnectionsStayBoundedHoweverManyLoadsAreStartedAndDropped) {
  web.trickle("/endless");
  Network::current().setTimeouts(60'000, 600'000);  // nothing but a cancel ends a load of /endless
  int completed = 0, started = 0, mostOpen = 0;
  const auto sample = [&] { mostOpen = std::max(mostOpen, vantor_test::connectionsTo(web.port())); };
  std::vector<std::shared_ptr<URLLoader>> documents;
  const auto loadDocument = [&] {
    auto reader = create<URLLoader>();
    reader->addEventListener(Event::COMPLETE, [&](Event&) { ++completed; });
    reader->load(create<URLRequest>(web.url("/setup.xml")));
    documents.push_back(reader);
    ++started;
  };
  // Endless loads, dropped in each way there is: a URLLoader closed or given a new load, a Loader closed.
  std::vector<std::function<void()>> drops;
  const auto loadEndless = [&](int kind) {
    if (kind == 2) {
      auto picture = create<flash::display::Loader>();
      picture->load(create<URLRequest>(web.url("/endless")));
      drops.push_back([picture] { picture->close(); });
      return;
    }
    auto text = create<URLLoader>();
    text->load(create<URLRequest>(web.url("/endless")));
    drops.push_back([&, text, kind] {
      if (kind == 0) return text->close();
      text->addEventListener(Event::COMPLETE, [&](Event&) { ++completed; });
      text->load(create<URLRequest>(web.url("/setup.xml")));
      ++started;
    });
  };
  const auto dropAll = [&] {
    for (const auto& drop : drops) drop();
    drops.clear();
  };

  // A burst in one tick: more loads than connections, some of which never end until dropped.
  for (int i = 0; i < 40; ++i) loadDocument();
  for (int kind = 0; kind < 3; ++kind) loadEndless(kind);
  vantor_test::tickUntil(player, [&] {
    sample();
    return completed == started;
  });
  dropAll();
  // Then visits a few ticks apart, each leaving an endless load behind it, as a screen left early does.
  for (int visit = 0; visit < 150; ++visit) {
    loadDocument();
    loadEndless(visit % 3);
    player.run(2);
    sample();
    dropAll();
  }
  vantor_test::tickUntil(player, [&] {
    sample();
    return completed == started && vantor_test::connectionsTo(web.port()) <= Network::kIdleConnections;
  });
  EXPECT_LE(mostOpen, Network::kOpenConnections);
  EXPECT_EQ(started, 40 + 1 + 150 + 50);
  EXPECT_EQ(std::count_if(documents.begin(), documents.end(),
                          [](const auto& answered) {
                            return answered->data.toString() == "<setup><version>2.0</version></setup>";
                          }),
            static_cast<std::ptrdiff_t>(documents.size()));
}

TEST_F(NetworkTest, ARunEndingWithTransfersInFlightStopsThemAndLetsGo) {
  std::weak_ptr<URLLoader> watched;
  {
    player::Player run(nullptr, {});
    auto hanging = create<URLLoader>();
    hanging->addEventListener(Event::COMPLETE, logs("complete"));
    hanging->addEventListener(IOErrorEvent::IO_ERROR, logs("ioError"));
    hanging->load(create<URLRequest>(web.url("/never")));
    create<URLLoader>()->load(create<URLRequest>(web.url("/never")));
    watched = hanging;
    hanging.reset();
    vantor_test::tickUntil(run, [&] { return web.hanging() == 2; });
  }
  EXPECT_TRUE(watched.expired());
  player.run(3);
  EXPECT_TRUE(log.empty());
}

}  // namespace
