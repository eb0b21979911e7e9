// The promotion screen against a loopback web server: a good document shows its picture, which
// opens the document's store address unless the document came over plain http; a document whose
// addresses are not plain web addresses, a missing one, one that never comes, a malformed one and
// one whose element carries thousands of attributes show no picture and open nothing; an oversized
// picture and a tiny GIF declaring a huge frame are not shown; the link buttons and the exit work
// meanwhile.

#include "com/brimwick/vantor/view/grownup/More.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "com/brimwick/vantor/Constants.h"
#include "flash/XML.h"
#include "flash/display/Loader.h"
#include "flash/errors/Error.h"
#include "flash/net/NavigateToURL.h"
#include "flash/net/Network.h"
#include "game/grownup/ScreenFixture.h"
#include "platform/PictureFiles.h"
#include "platform/WebFixture.h"

namespace {

using com::brimwick::vantor::Constants;
using com::brimwick::vantor::view::grownup::mayOpenStoreAddressOf;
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
    serve("/attribute-storm.xml", attributeStorm());
    serve("/many-attributes.xml", withRootAttributes(flash::kMaxXmlAttributes + 1));
    serve("/big-picture.xml", promo(web.url("/big.png"), kStore));
    serve("/huge-frame-gif.xml", promo(web.url("/huge-frame.gif"), kStore));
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
    web.server.Get("/huge-frame.gif", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(vantor_test::kGifEmptyThenHugeFrame, "image/gif");
    });
    document->addEventListener(Event::ENTER_FRAME, [this](Event&) { ++frames; });
    // A server stopped before its thread is listening would never stop: wait for it.
    while (!web.server.is_running()) std::this_thread::yield();
  }

  static std::string promo(const std::string& image, const std::string& store) {
    return "<promo><itunes_url>" + store + "</itunes_url><image>" + image + "</image></promo>";
  }
  // A good promotion whose root carries 28,000 attributes of distinct names, then the first name
  // again: every name must be looked at before the repeat is found. Under the document cap.
  std::string attributeStorm() const {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string root = "<promo";
    for (size_t i = 0; i < 28'000; ++i)
      root += std::string{' ', letters[i / 2704], letters[i / 52 % 52], letters[i % 52]} + "=\"\"";
    root += " aaa=\"\">";
    std::string body = root + promo(web.url("/picture.png"), kStore).substr(std::string("<promo>").size());
    EXPECT_LT(body.size(), flash::net::Network::kDocumentCap);
    return body;
  }
  // A good promotion whose root carries that many attributes of distinct names.
  std::string withRootAttributes(size_t count) const {
    std::string root = "<promo";
    for (size_t i = 0; i < count; ++i) root += " a" + std::to_string(i) + "=\"\"";
    return root + ">" + promo(web.url("/picture.png"), kStore).substr(std::string("<promo>").size());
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

// The redirects of a document are not known to the screen: the address asked for decides.
TEST(MoreStoreAddress, OnlyADocumentAskedForOverHttpsOrFromTheAssetsMayOpenIt) {
  struct Case {
    const char* address;
    bool mayOpen;
  };
  for (const Case& c :
       {Case{"https://www.example.com/music.xml", true}, Case{"HTTPS://Example.com:8443/m.xml", true},
        Case{"promotion.xml", true}, Case{"promos/music.xml", true}, Case{"http://www.example.com/music.xml", false},
        Case{"HTTP://www.example.com/m.xml", false}, Case{"hTtP://127.0.0.1:8080/m.xml", false},
        Case{"http://www.example.com/https://m.xml", false}, Case{"http://user:https:@example.com/m.xml", false},
        Case{"https:m.xml", false}, Case{"httpss://example.com/m.xml", false}, Case{"file:///etc/music.xml", false},
        Case{"../music.xml", false}}) {
    EXPECT_EQ(mayOpenStoreAddressOf(c.address), c.mayOpen) << c.address;
  }
}

// The same document from the loopback (plain http) and from the assets folder: the picture shows
// both times, and only the one that did not come over plain http opens its store address; the
// other tap ends as a tap on a link button without an address does. (The loopback has no https:
// an https: address is let through as the assets folder is, by mayOpenStoreAddressOf above.)
TEST_F(MoreTest, AGoodDocumentShowsItsPictureWhichOpensTheStoreAddressUnlessItCameOverPlainHttp) {
  vantor_test::TempDir assets;
  player.runtime().assetsDir = assets.path();
  assets.write("promotion.xml", promo(web.url("/picture.png"), kStore));
  struct Case {
    std::string address;
    bool opens;
  };
  for (const Case& c : {Case{web.url("/good.xml"), false}, Case{"promotion.xml", true}}) {
    SCOPED_TRACE(c.address);
    traces.clear();
    Constants::MUSIC_XML = c.address;
    const auto screen = show<More>();
    waitForTrace("Loded");
    EXPECT_EQ(traces, (std::vector<std::string>{"Loded", web.url("/picture.png"), kStore}));
    EXPECT_EQ(screen->musicUrl, c.opens ? kStore : "");

    const auto picture = pictureOf(*screen);
    ASSERT_TRUE(picture) << "no picture loader on top of the panel";
    EXPECT_EQ(picture->x(), 365);
    EXPECT_EQ(picture->y(), 265);
    vantor_test::tickUntil(player, [&] { return picture->content() != nullptr || !uncaught.empty(); });
    ASSERT_TRUE(picture->content());
    EXPECT_EQ(picture->width(), 120);

    traces.clear();
    click(centreOf(*picture));
    EXPECT_EQ(traces, c.opens ? std::vector<std::string>{} : std::vector<std::string>{"Error occurred!"});
    EXPECT_EQ(flash::net::openedLinks(), c.opens ? std::vector<std::string>{kStore} : std::vector<std::string>{});
    screen->destroy();
    document->removeChild(screen);
  }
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

// A document the parser refuses: cut off, or with more attributes on its root than an element may
// carry (a storm of them, refused after counting them, or just one too many).
TEST_F(MoreTest, ABadDocumentIsReportedAndTheScreenStaysUsable) {
  Constants::BRIMSPLASH_FULL = "https://store.example.com/other";
  for (const char* path : {"/malformed.xml", "/attribute-storm.xml", "/many-attributes.xml"}) {
    SCOPED_TRACE(path);
    traces.clear();
    uncaught.clear();
    const auto screen = showFor(path);
    waitForTrace("Loded");
    ASSERT_EQ(uncaught.size(), 1u);
    const auto error = flash::as<flash::errors::Error>(uncaught[0]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorID, 1090);
    EXPECT_EQ(traces, std::vector<std::string>{"Loded"});
    EXPECT_EQ(screen->musicUrl, "");
    EXPECT_FALSE(pictureOf(*screen));
    click(centreOf(*screen->content->getChildByName("app1")));
    ASSERT_FALSE(flash::net::openedLinks().empty());
    EXPECT_EQ(flash::net::openedLinks().back(), "https://store.example.com/other");
    screen->destroy();
    document->removeChild(screen);
  }
  player.run(5);
  EXPECT_EQ(flash::net::openedLinks().size(), 3u);
  EXPECT_EQ(pictureRequests, 0);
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
// A picture over the size cap, and a 47-byte GIF whose second frame declares 20000 x 20000 pixels.
TEST_F(MoreTest, AnOversizedPictureIsNotShown) {
  for (const char* path : {"/big-picture.xml", "/huge-frame-gif.xml"}) {
    SCOPED_TRACE(path);
    uncaught.clear();
    const auto screen = showFor(path);
    vantor_test::tickUntil(player, [&] { return !uncaught.empty(); });
    EXPECT_EQ(screen->musicUrl, "") << "a document over plain http";
    const auto picture = pictureOf(*screen);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->content());
    ASSERT_FALSE(uncaught.empty());
    EXPECT_NE(uncaught[0].toString().find("ioError"), std::string::npos) << uncaught[0].toString();
    EXPECT_EQ(count("-*-----Error"), 0);
  }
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
