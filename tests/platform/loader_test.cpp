// Loader: pictures from the web and the assets decoded into a Bitmap child, every failure as an
// ioError on contentLoaderInfo, and the answer of a replaced or closed load never delivered.

#include "flash/display/Loader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Fixture.h"
#include "PictureFiles.h"
#include "TempDir.h"
#include "WebFixture.h"
#include "flash/display/Bitmap.h"
#include "flash/events/Event.h"
#include "flash/net/Network.h"
#include "flash/net/URLRequest.h"

namespace {

using namespace std::string_literals;
using flash::create;
using flash::display::Bitmap;
using flash::display::Loader;
using flash::events::ErrorEvent;
using flash::events::Event;
using flash::events::IOErrorEvent;
using flash::net::Network;
using flash::net::URLRequest;

// Opaque red, half-transparent green, transparent blue, opaque white.
const std::vector<uint32_t> kPixels{0xffff0000, 0x8000ff00, 0x000000ff, 0xffffffff};

// A 1x1 GIF whose only pixel is the transparent colour.
const std::string kTransparentGif{
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00"
    "\x01\x00\x00\x02\x02\x44\x01\x00;",
    43};

// A 16x8 opaque JPEG, all of one orange.
std::string orangeJpeg() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xff, 0x80, 0x00));
  // SDL_RWFromMem writes into this fixed buffer and can't grow it, so the 64 KiB must hold the
  // whole JPEG. The string is then cut to the position the writer reached.
  std::string file(64 * 1024, '\0');
  SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
  // The 0 keeps the stream open after saving, since SDL_RWtell still has to read the length from
  // it. Quality 100 keeps the decoded colour within the tolerance of 3 that the format test
  // allows.
  IMG_SaveJPG_RW(surface, out, 0, 100);
  file.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  return file;
}

// The PNG with the width in its header made far too large (its checksum no longer matches either).
std::string hugeDeclaredPng() {
  std::string png = vantor_test::pngOf(2, 2, kPixels);
  // The width follows the 8-byte signature, the 4-byte chunk length and the 4 letters of IHDR,
  // hence offset 16, and it is stored high byte first. The s suffix matters: as a plain C string
  // the replacement would end at its leading zero byte.
  png.replace(16, 4, "\x00\x01\x00\x00"s);  // 65536 pixels wide
  return png;
}

// A PNG of 4095 x 4096 pixels, as large as a bitmap's pixels may be, in a few kilobytes: black on its
// top row, white below.
const std::string& largePng() {
  static const std::string png = [] {
    // At one bit per pixel, 4095 pixels take 511.875 bytes, so a row is 512 bytes with one spare
    // bit at its end. Bits set are white, and the first row is then cleared to black.
    std::vector<std::vector<uint8_t>> rows(4096, std::vector<uint8_t>(512, 0xff));
    rows[0].assign(512, 0);
    return vantor_test::pngFile({4095, 4096, PNG_COLOR_TYPE_GRAY, 1}, rows);
  }();
  return png;
}

class LoaderTest : public vantor_test::PlayerTest {
 protected:
  LoaderTest() {
    serve("/picture.png", vantor_test::pngOf(2, 2, kPixels));
    serve("/picture.gif", kTransparentGif);
    serve("/picture.jpg", orangeJpeg());
    serve("/page.html", "<html><body>not a picture</body></html>");
    // The PNG signature is whole but no chunk follows, so recognising the format by its first
    // bytes isn't enough to load it.
    serve("/fake.png", "\x89PNG\r\n\x1a\n but nothing more"s);
    serve("/huge.png", hugeDeclaredPng());
    serve("/huge.jpg", vantor_test::withJpegSize(orangeJpeg(), 20000, 20000));
    serve("/frames.gif", vantor_test::kGifEmptyThenHugeFrame);
    serve("/screen.gif", vantor_test::kGifHugeScreen);
    serve("/many-frames.gif", vantor_test::gifOfTinyFrames(10'001));
    const std::string png = vantor_test::pngOf(2, 2, kPixels);
    // Half of the bytes keeps the signature and loses the end, so this file fails in decoding.
    serve("/cut.png", png.substr(0, png.size() / 2));
    // A good picture padded with zeros: its body exceeds the cap by exactly the length of the PNG.
    // It must fail as not found (2035), where a body that can't be decoded gives 2124.
    serve("/heavy.png", vantor_test::pngOf(2, 2, kPixels) + std::string(Network::kPictureCap, '\0'));
    web.server.Get("/missing.png", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    web.hang("/never.png");
    // The body is made when asked for, so only the test that requests this path pays for building
    // the large picture.
    web.server.Get("/large.png", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(largePng(), "image/png");
    });
    assets.write("art/local.png", vantor_test::pngOf(2, 2, kPixels));
    assets.write("art/frames.gif", vantor_test::kGifEmptyThenHugeFrame);
    runtime().assetsDir = assets.path();
    loader = create<Loader>();
    document->addChild(loader);
    for (const char* type : {Event::INIT, Event::COMPLETE})
      loader->contentLoaderInfo()->addEventListener(type, logs(type));
    // The error number and text go into one log entry, so a test compares the whole message,
    // including the URL at its end.
    loader->contentLoaderInfo()->addEventListener(IOErrorEvent::IO_ERROR, [this](Event& event) {
      auto& error = static_cast<ErrorEvent&>(event);
      log.push_back("ioError " + std::to_string(error.errorID) + " " + error.text);
    });
  }

  void serve(const std::string& path, std::string body) {
    // The handler owns its copy of the body, which has to outlive this call. Each path gets the
    // same neutral content type, so the header says nothing about the picture's format.
    web.server.Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/octet-stream");
    });
  }

  void loadAndWait(const std::string& url) {
    // Entries left from an earlier load would end the wait at once, before this load has answered.
    log.clear();
    loader->load(create<URLRequest>(url));
    // The wait ends once the log holds anything, so tests expecting both init and complete also
    // require the two to come within the same tick.
    vantor_test::tickUntil(player, [&] { return !log.empty(); });
  }

  std::shared_ptr<Bitmap> bitmap() const { return flash::as<Bitmap>(loader->content().shared()); }

  vantor_test::LoopbackServer web;
  vantor_test::TempDir assets;
  std::shared_ptr<Loader> loader;
};

TEST_F(LoaderTest, APictureFromTheWebBecomesTheLoadersBitmapChild) {
  loader->load(create<URLRequest>(web.url("/picture.png")));
  player.tick();
  EXPECT_EQ(loader->numChildren(), 0);
  vantor_test::tickUntil(player, [&] { return !log.empty(); });

  EXPECT_EQ(log, (vantor_test::Log{"init", "complete"}));
  ASSERT_TRUE(bitmap());
  EXPECT_EQ(loader->numChildren(), 1);
  EXPECT_EQ(loader->getChildAt(0), loader->content());
  EXPECT_EQ(loader->contentLoaderInfo()->content(), loader->content());
  // Exact equality shows that colours aren't multiplied by alpha on the way: that would turn
  // 0x8000ff00 into 0x80008000 and lose the blue of the fully transparent pixel.
  EXPECT_EQ(bitmap()->bitmapData()->pixels(), kPixels);
  EXPECT_EQ(loader->width(), 2);
  // The byte counts are those of the encoded file, not of the 16 bytes its four decoded pixels
  // take.
  const uint32_t size = loader->contentLoaderInfo()->bytesTotal();
  EXPECT_EQ(size, vantor_test::pngOf(2, 2, kPixels).size());
  EXPECT_EQ(loader->contentLoaderInfo()->bytesLoaded(), size);
}

TEST_F(LoaderTest, EachPictureFormatDecodesToStraightAlphaPixels) {
  loadAndWait(web.url("/picture.gif"));
  ASSERT_EQ(log, (vantor_test::Log{"init", "complete"}));
  EXPECT_EQ(bitmap()->bitmapData()->width(), 1);
  EXPECT_EQ(bitmap()->bitmapData()->getPixel32(0, 0) >> 24, 0u);  // the transparent colour has no alpha

  loadAndWait(web.url("/picture.jpg"));
  ASSERT_EQ(log, (vantor_test::Log{"init", "complete"}));
  const auto& picture = *bitmap()->bitmapData();
  EXPECT_EQ(picture.width(), 16);
  EXPECT_EQ(picture.height(), 8);
  const uint32_t pixel = picture.getPixel32(5, 5);
  EXPECT_EQ(pixel >> 24, 0xffu);
  // JPEG is lossy, so the channels may be off by a little. Alpha is compared exactly, as the
  // format carries none and the pixels must come out opaque.
  EXPECT_NEAR(double(pixel >> 16 & 0xff), 0xff, 3);
  EXPECT_NEAR(double(pixel >> 8 & 0xff), 0x80, 3);
  EXPECT_NEAR(double(pixel & 0xff), 0x00, 3);
}

TEST_F(LoaderTest, APictureOfTheMostPixelsABitmapHoldsArrivesWhole) {
  // The file stays small, so the size put to the test is that of the decoded pixels, 4095 x 4096 =
  // 16,773,120, and not that of the download.
  ASSERT_LT(largePng().size(), 64u * 1024);
  loadAndWait(web.url("/large.png"));
  ASSERT_EQ(log, (vantor_test::Log{"init", "complete"}));
  const auto& picture = *bitmap()->bitmapData();
  EXPECT_EQ(picture.width(), 4095);
  EXPECT_EQ(picture.height(), 4096);
  EXPECT_EQ(picture.pixels().size(), size_t(4095) * 4096);
  // Both ends of the black top row, the start of the white row below it and the very last pixel: a
  // shifted row or a picture cut short would show here.
  for (const auto& [x, y, argb] : {std::tuple{0, 0, 0xff000000u}, {4094, 0, 0xff000000u}, {0, 1, 0xffffffffu},
                                   {4094, 4095, 0xffffffffu}})
    EXPECT_EQ(picture.getPixel32(x, y), argb) << x << "," << y;
}

TEST_F(LoaderTest, APictureBesideTheAssetsLoadsOnALaterTick) {
  loader->load(create<URLRequest>("art/local.png"));
  // Even a local file reports nothing from within load(), so listeners added just after the call
  // still hear its events.
  EXPECT_TRUE(log.empty());
  player.tick();
  EXPECT_EQ(log, (vantor_test::Log{"init", "complete"}));
  EXPECT_EQ(bitmap()->bitmapData()->pixels(), kPixels);
}

TEST_F(LoaderTest, EveryFailureIsAnIOErrorAndShowsNothing) {
  const std::string notFound = "ioError 2035 Error #2035: URL Not Found. URL: ";
  // 2035 stands for content that couldn't be fetched or was refused, 2124 for content that arrived
  // but couldn't be decoded as a picture.
  const std::string unknownType = "ioError 2124 Error #2124: Loaded file is an unknown type. URL: ";
  // Among the unknown types: small files declaring a huge picture, wherever they declare it (a GIF's
  // second frame, its logical screen, a JPEG's frame header), from the web or the assets; a cut-off file.
  const struct {
    std::string url, expected;
  } cases[] = {
      {web.url("/missing.png"), notFound},   {web.url("/heavy.png"), notFound},   {"javascript:alert(1)", notFound},
      {"file:///etc/passwd", notFound},      {"../outside.png", notFound},        {"art/none.png", notFound},
      {web.url("/page.html"), unknownType},  {web.url("/fake.png"), unknownType}, {web.url("/huge.png"), unknownType},
      {web.url("/frames.gif"), unknownType}, {"art/frames.gif", unknownType},     {web.url("/screen.gif"), unknownType},
      {web.url("/huge.jpg"), unknownType},   {web.url("/cut.png"), unknownType},
      {web.url("/many-frames.gif"), unknownType},
  };
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    // The cases share one loader, so each also shows that a failed load leaves it fit for the
    // next.
    loadAndWait(url);
    // The log must hold this one entry and no init or complete. The message ends with the URL as
    // it was given, so "art/none.png" stays relative.
    EXPECT_EQ(log, (vantor_test::Log{expected + url}));
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_FALSE(loader->content());
  }
}

TEST_F(LoaderTest, ANewLoadUnloadsAndCloseDropsThePendingPicture) {
  loadAndWait(web.url("/picture.png"));
  const auto first = loader->content();

  loader->load(create<URLRequest>(web.url("/picture.gif")));
  // No tick has run since load(), so the old picture goes at the call itself and not when the new
  // one arrives.
  EXPECT_FALSE(loader->content());
  EXPECT_EQ(loader->numChildren(), 0);
  EXPECT_FALSE(first->parent());

  log.clear();
  loader->close();
  // The second loader's request starts after the closed one and serves as a clock: once it
  // completes, the dropped GIF has had time to arrive. Had it been delivered, its "init" would
  // stand in the log.
  auto other = create<Loader>();
  other->load(create<URLRequest>(web.url("/picture.jpg")));
  other->contentLoaderInfo()->addEventListener(Event::COMPLETE, logs("other complete"));
  vantor_test::tickUntil(player, [&] { return !log.empty(); });
  EXPECT_EQ(log, (vantor_test::Log{"other complete"}));
  EXPECT_EQ(loader->numChildren(), 0);
}

TEST_F(LoaderTest, UnloadRemovesThePicture) {
  loadAndWait(web.url("/picture.png"));
  loader->unload();
  EXPECT_EQ(loader->numChildren(), 0);
  EXPECT_FALSE(loader->content());
  EXPECT_EQ(loader->contentLoaderInfo()->bytesTotal(), 0u);
}

TEST_F(LoaderTest, ALoaderWaitingOnAServerThatNeverAnswersTimesOut) {
  // Short limits, set before the load starts, keep the wait for the server that never answers
  // brief.
  Network::current().setTimeouts(200, 400);
  // With the loader off the document and the fixture's pointer reset, just the pending load can
  // keep it alive. The ioError must still be delivered, and after one more tick nothing may hold
  // the loader.
  std::weak_ptr<Loader> watched = loader;
  document->removeChild(loader);
  loader->load(create<URLRequest>(web.url("/never.png")));
  loader.reset();
  vantor_test::tickUntil(player, [&] { return !log.empty(); });
  EXPECT_EQ(log, (vantor_test::Log{"ioError 2035 Error #2035: URL Not Found. URL: " + web.url("/never.png")}));
  player.tick();
  EXPECT_TRUE(watched.expired());
}

}  // namespace
