// The promotion screen against a loopback web server: a good document shows its picture, which
// opens the document's store address; a document whose addresses are not plain web addresses, a
// missing one, one that never comes and a malformed one show no picture and open nothing; an
// oversized picture is not shown; the link buttons and the exit work meanwhile.

#include "com/brimwick/vantor/view/grownup/More.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com/brimwick/vantor/Constants.h"
#include "flash/display/Loader.h"
#include "flash/errors/Error.h"
#include "flash/net/NavigateToURL.h"
#include "flash/net/Network.h"
#include "game/grownup/ScreenFixture.h"
#include "platform/WebFixture.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::view::grownup::More;
using flash::display::Loader;
using flash::events::Event;
using flash::geom::Point;

constexpr const char* kStore = "https://store.example.com/app/1";

class MoreTest : public grownup_test::ScreenTest {
 protected:
  MoreTest() {
    serve("/good.xml", promo(web.url("/picture.png"), kStore));
    serve("/no-store.xml", "<promo><image>" + web.url("/picture.png") + "</image></promo>");
    serve("/javascript-picture.xml", promo("javascript:alert(1)", kStore));
    serve("/file-picture.xml", promo("file:///etc/passwd", kStore));
    serve("/javascript-store.xml", promo(web.url("/picture.png"), "javascript:alert(1)"));
    serve("/file-store.xml", promo(web.url("/picture.png"), "file:///etc/passwd"));
    serve("/spaced-picture.xml", promo("http://127.0.0.1/a picture.png", kStore));
    serve("/malformed.xml", "<promo><image>" + web.url("/picture.png") + "</image><itunes_url>");
    serve("/big-picture.xml", promo(web.url("/big.png"), kStore));
    web.hang("/never.xml");
    web.server.Get("/picture.png", [this](const httplib::Request&, httplib::Response& response) {
      ++pictureRequests;
      response.set_content(vantor_test::pngOf(120, 80, std::vector<uint32_t>(120 * 80, 0xff3366cc)), "image/png");
    });
    web.server.Get("/big.png", [](const httplib::Request&, httplib::Response& response) {
      std::string body = vantor_test::pngOf(2, 2, std::vector<uint32_t>(4, 0xff000000));
      body.resize(flash::net::Network::kPictureCap + 1024, '\0');
      response.set_content(body, "image/png");
    });
    document->addEventListener(Event::ENTER_FRAME, [this](Event&) { ++frames; });
    // A server stopped before its thread is listening would never stop: wait for it.
    while (!web.server.is_running()) std::this_thread::yield();
  }

  static std::string promo(const std::string& image, const std::string& store) {
    return "<promo><itunes_url>" + store + "</itunes_url><image>" + image + "</image></promo>";
  }
  void serve(const std::string& path, const std::string& body) {
    web.server.Get(
        path, [body](const httplib::Request&, httplib::Response& response) { response.set_content(body, "text/xml"); });
  }

  // The promotion screen for the document at the path, shown as the navigator shows it.
  std::shared_ptr<More> showFor(const std::string& path) {
    Constants::MUSIC_XML = web.url(path);
    return show<More>();
  }
  // Ticks until the trace has the line (once more than it had).
  void waitForTrace(const std::string& line) {
    const int before = count(line);
    vantor_test::tickUntil(player, [&] { return count(line) > before; });
  }
  // The picture loader the screen added to its panel, or null.
  static std::shared_ptr<Loader> pictureOf(More& screen) {
    const auto panel = screen.content.get();
    if (panel->numChildren() == 0) return nullptr;
    return std::dynamic_pointer_cast<Loader>(panel->getChildAt(panel->numChildren() - 1).shared());
  }

  vantor_test::LoopbackServer web;
  std::atomic<int> pictureRequests = 0;
  int frames = 0;
};

TEST_F(MoreTest, AGoodDocumentShowsItsPictureWhichOpensTheStoreAddress) {
  const auto screen = showFor("/good.xml");
  waitForTrace("Loded");
  EXPECT_EQ(traces, (std::vector<std::string>{"Loded", web.url("/picture.png"), kStore}));
  EXPECT_EQ(screen->musicUrl, kStore);

  const auto picture = pictureOf(*screen);
  ASSERT_TRUE(picture) << "no picture loader on top of the panel";
  EXPECT_EQ(picture->x(), 365);
  EXPECT_EQ(picture->y(), 265);
  vantor_test::tickUntil(player, [&] { return picture->content() != nullptr || !uncaught.empty(); });
  ASSERT_TRUE(picture->content());
  EXPECT_EQ(picture->width(), 120);

  click(centreOf(*picture));
  EXPECT_EQ(flash::net::openedLinks(), std::vector<std::string>{kStore});
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(MoreTest, DocumentsThatFailOrNameOtherThanWebAddressesShowNoPictureAndOpenNothing) {
  struct Case {
    const char* path;
    std::vector<std::string> traced;  // after "Loded", before the error line
  };
  const std::string picture = web.url("/picture.png");
  for (const Case& c : {Case{"/missing.xml", {}}, Case{"/javascript-picture.xml", {"javascript:alert(1)", kStore}},
                        Case{"/file-picture.xml", {"file:///etc/passwd", kStore}},
                        Case{"/spaced-picture.xml", {"http://127.0.0.1/a picture.png", kStore}},
                        Case{"/javascript-store.xml", {picture, "javascript:alert(1)"}},
                        Case{"/file-store.xml", {picture, "file:///etc/passwd"}}}) {
    SCOPED_TRACE(c.path);
    traces.clear();
    const auto screen = showFor(c.path);
    waitForTrace("-*-----Error");
    std::vector<std::string> expected;
    if (!c.traced.empty()) expected.emplace_back("Loded");
    expected.insert(expected.end(), c.traced.begin(), c.traced.end());
    expected.emplace_back("-*-----Error");
    EXPECT_EQ(traces, expected);
    EXPECT_EQ(screen->musicUrl, "");
    EXPECT_FALSE(pictureOf(*screen));
    screen->destroy();
    document->removeChild(screen);
  }
  player.run(5);
  EXPECT_EQ(pictureRequests, 0);
  EXPECT_TRUE(flash::net::openedLinks().empty());
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(MoreTest, AMalformedDocumentIsReportedAndTheScreenStaysUsable) {
  Constants::BRIMSPLASH_FULL = "https://store.example.com/other";
  const auto screen = showFor("/malformed.xml");
  waitForTrace("Loded");
  ASSERT_EQ(uncaught.size(), 1u);
  const auto error = flash::as<flash::errors::Error>(uncaught[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorID, 1090);
  EXPECT_EQ(traces, std::vector<std::string>{"Loded"});
  EXPECT_EQ(screen->musicUrl, "");
  EXPECT_FALSE(pictureOf(*screen));

  click(centreOf(*screen->content->getChildByName("app1")));
  EXPECT_EQ(flash::net::openedLinks(), std::vector<std::string>{"https://store.example.com/other"});
}

TEST_F(MoreTest, ADocumentThatNeverComesTimesOutWhileTheScreenWorks) {
  flash::net::Network::current().setTimeouts(200, 400);
  Constants::BRIMSPLASH_LITE = "https://store.example.com/lite";
  const auto screen = showFor("/never.xml");
  const auto exits = countExits(*screen);
  vantor_test::tickUntil(player, [&] { return web.hanging() == 1; });
  click(centreOf(*screen->content->getChildByName("app2")));
  EXPECT_EQ(flash::net::openedLinks(), std::vector<std::string>{"https://store.example.com/lite"});

  waitForTrace("-*-----Error");
  EXPECT_EQ(traces, std::vector<std::string>{"-*-----Error"});
  EXPECT_GT(frames, 2);
  press(centreOf(*screen->exitButt.get()));
  EXPECT_EQ(*exits, 1);
}

// No listener of the screen takes the picture's failure: it is reported as uncaught.
TEST_F(MoreTest, AnOversizedPictureIsNotShown) {
  const auto screen = showFor("/big-picture.xml");
  vantor_test::tickUntil(player, [&] { return !uncaught.empty(); });
  EXPECT_EQ(screen->musicUrl, kStore);
  const auto picture = pictureOf(*screen);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->content());
  EXPECT_NE(uncaught[0].toString().find("ioError"), std::string::npos) << uncaught[0].toString();
  EXPECT_EQ(count("-*-----Error"), 0);
}

TEST_F(MoreTest, APictureWithoutAStoreAddressOpensNothingWhenTapped) {
  const auto screen = showFor("/no-store.xml");
  waitForTrace("Loded");
  const auto picture = pictureOf(*screen);
  ASSERT_TRUE(picture);
  vantor_test::tickUntil(player, [&] { return picture->content() != nullptr || !uncaught.empty(); });
  traces.clear();
  click(centreOf(*picture));
  EXPECT_EQ(traces, std::vector<std::string>{"Error occurred!"});
  EXPECT_TRUE(flash::net::openedLinks().empty());
}

TEST_F(MoreTest, LinkButtonsOpenTheirAddressAtTheClickThroughTheGuard) {
  const auto screen = showFor("/missing.xml");
  const Point app1 = centreOf(*screen->content->getChildByName("app1"));
  const Point app2 = centreOf(*screen->content->getChildByName("app2"));
  click(app1);  // the settings leave both addresses empty
  click(app2);
  EXPECT_EQ(count("Error occurred!"), 2);
  Constants::BRIMSPLASH_FULL = "https://store.example.com/full";
  Constants::BRIMSPLASH_LITE = "javascript:alert(1)";
  click(app1);
  click(app2);
  EXPECT_EQ(count("Error occurred!"), 3);
  EXPECT_EQ(flash::net::openedLinks(), std::vector<std::string>{"https://store.example.com/full"});
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(MoreTest, InitPlacesThePanelAndTheExitWhichLeavesOnThePressUntilDestroyed) {
  const auto screen = showFor("/missing.xml");
  EXPECT_EQ(screen->content->y(), -20 + 50);
  EXPECT_EQ(screen->exitButt->x(), 1064 - 60);
  EXPECT_EQ(screen->exitButt->y(), -20 + 60);
  EXPECT_EQ(screen->exitButt->currentFrame(), 2);
  EXPECT_FALSE(screen->exitButt->isPlaying());

  const auto exits = countExits(*screen);
  const Point exit = centreOf(*screen->exitButt.get());
  press(exit);
  EXPECT_EQ(*exits, 1);
  release(exit);
  screen->destroy();
  click(exit);
  EXPECT_EQ(*exits, 1);
}

// Leaving does not cancel the request: the late answer reaches the screen nobody sees.
TEST_F(MoreTest, ADocumentArrivingAfterTheScreenIsGoneIsStillHandled) {
  std::weak_ptr<More> gone;
  {
    const auto screen = showFor("/good.xml");
    gone = screen;
    screen->destroy();
    document->removeChild(screen);
  }
  waitForTrace("Loded");
  vantor_test::tickUntil(player, [&] { return pictureRequests > 0; });
  player.run(5);
  EXPECT_TRUE(uncaught.empty());
}

}  // namespace
