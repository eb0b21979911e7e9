// How the window puts frames on its screen: which rectangles go, and what the screen then holds, on SDL's
// dummy video driver (its window surface is memory of its own; no display needed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "Presenter.h"
#include "TempDir.h"

namespace {

using Area = player::Renderer::Area;
using vantor::Frame;
using vantor::SurfacePresenter;

// A frame's pixels: each pixel's colour says where it is and which frame it belongs to.
struct Pixels {
  int32_t width, height;
  std::vector<uint32_t> data;
  Pixels(int32_t w, int32_t h, uint32_t frame) : width(w), height(h), data(size_t(w) * size_t(h)) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) data[size_t(y * w + x)] = colour(x, y, frame);
  }
  static uint32_t colour(int32_t x, int32_t y, uint32_t frame) {
    return 0xff000000u | (uint32_t(x) & 0xff) << 16 | (uint32_t(y) & 0xff) << 8 | (frame * 40 & 0xff);
  }
  Frame frame(std::vector<Area> changed) const {
    return {reinterpret_cast<const uint8_t*>(data.data()), width * 4, width, height, std::move(changed)};
  }
};

// The surface's pixel at (x, y) as 0xffRRGGBB.
uint32_t at(SDL_Surface& s, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(s.pixels) + ptrdiff_t(y) * s.pitch + ptrdiff_t(x) * s.format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, s.format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(value, s.format, &r, &g, &b);
  return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

std::string text(const std::vector<SDL_Rect>& rects) {
  std::string out;
  for (const SDL_Rect& r : rects)
    out += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ";";
  return out;
}

class WindowPresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SurfacePresenter& presenter() {
    if (!presenter_) presenter_ = std::make_unique<SurfacePresenter>(window_);
    return *presenter_;
  }
  SDL_Surface& surface() { return *SDL_GetWindowSurface(window_); }
  // Every pixel of the surface is that of the frame `owner` says, each frame's pixels as Pixels makes them.
  void expectScreen(const std::vector<uint32_t>& owner, const char* what) {
    SDL_Surface& s = surface();
    int wrong = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const uint32_t want = Pixels::colour(x, y, owner[size_t(y * s.w + x)]);
        if (at(s, x, y) != want && wrong++ == 0)
          ADD_FAILURE() << what << ": at " << x << "," << y << " " << std::hex << at(s, x, y) << " for " << want;
      }
  }

  static constexpr int kWidth = 64, kHeight = 48;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SurfacePresenter> presenter_;
};

// The first frame goes whole; after it, only the rectangles that changed (within the window), none when
// nothing did; and whole again after anything that may have left the window's contents lost or stale.
TEST_F(WindowPresentTest, OnlyTheChangedRectanglesGoToTheScreenButAfterWhatLosesIt) {
  const std::vector<SDL_Rect> whole = {{0, 0, kWidth, kHeight}};
  struct Step {
    const char* what;
    Uint32 event;  // a window event, or above 0xff an event type, noticed before the frame; 0 none
    std::vector<Area> changed;
    std::vector<SDL_Rect> shown;
  };
  const std::vector<Step> steps = {
      {"the first frame", 0, {{2, 2, 6, 6}}, whole},
      {"two places", 0, {{2, 3, 10, 8}, {40, 30, 50, 44}}, {{2, 3, 8, 5}, {40, 30, 10, 14}}},
      {"nothing", 0, {}, {}},
      {"past the edges", 0, {{-5, 40, 10, 60}, {60, -2, 70, 4}}, {{0, 40, 10, 8}, {60, 0, 4, 4}}},
      {"exposed", SDL_WINDOWEVENT_EXPOSED, {{2, 2, 6, 6}}, whole},
      {"after the expose", 0, {{2, 2, 6, 6}}, {{2, 2, 4, 4}}},
      {"shown again", SDL_WINDOWEVENT_SHOWN, {}, whole},
      {"restored", SDL_WINDOWEVENT_RESTORED, {}, whole},
      {"focus taken", SDL_WINDOWEVENT_FOCUS_GAINED, {}, {}},
      {"moved", SDL_WINDOWEVENT_MOVED, {{1, 1, 2, 2}}, {{1, 1, 1, 1}}},
      {"a renderer's textures lost", SDL_RENDER_TARGETS_RESET, {}, whole},
      {"a renderer's device lost", SDL_RENDER_DEVICE_RESET, {}, whole},
  };
  std::vector<uint32_t> owner(size_t(kWidth) * kHeight, 0);  // which frame each pixel of the screen shows
  uint32_t number = 0;
  for (const Step& step : steps) {
    ++number;
    if (step.event) {
      SDL_Event e{};
      e.type = step.event > 0xff ? step.event : SDL_WINDOWEVENT;
      if (e.type == SDL_WINDOWEVENT) e.window.event = static_cast<Uint8>(step.event);
      presenter().notice(e);
    }
    const Pixels pixels(kWidth, kHeight, number);
    ASSERT_TRUE(presenter().show(pixels.frame(step.changed))) << step.what << ": " << SDL_GetError();
    EXPECT_EQ(text(presenter().lastShown()), text(step.shown)) << step.what;
    // What was shown is this frame's; the rest keeps what it showed.
    for (const SDL_Rect& r : step.shown)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) owner[size_t(y * kWidth + x)] = number;
    expectScreen(owner, step.what);
  }
}

// A window that changed size gets a new surface, which gets the whole frame, even when little changed; while
// the frame is not yet of the window's size it is scaled to the window.
TEST_F(WindowPresentTest, ANewSurfaceGetsTheWholeFrameAndAFrameOfAnotherSizeIsScaledToIt) {
  const Pixels first(kWidth, kHeight, 1);
  ASSERT_TRUE(presenter().show(first.frame({})));
  SDL_SetWindowSize(window_, kWidth * 2, kHeight * 2);

  // The last frame, still of the old size: scaled to the window, whole.
  ASSERT_TRUE(presenter().show(first.frame({{0, 0, 1, 1}}))) << SDL_GetError();
  EXPECT_EQ(text(presenter().lastShown()), text({{0, 0, kWidth * 2, kHeight * 2}}));
  EXPECT_EQ(surface().w, kWidth * 2);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {10, 7}, {kWidth - 1, kHeight - 1}})
    EXPECT_EQ(at(surface(), x * 2 + 1, y * 2 + 1), Pixels::colour(x, y, 1)) << x << "," << y;

  // The frame of the new size, with one small change: whole, as the surface last had the scaled one.
  SDL_SetWindowSize(window_, kWidth + 8, kHeight + 8);
  const Pixels bigger(kWidth + 8, kHeight + 8, 2);
  ASSERT_TRUE(presenter().show(bigger.frame({{0, 0, 1, 1}}))) << SDL_GetError();
  EXPECT_EQ(text(presenter().lastShown()), text({{0, 0, kWidth + 8, kHeight + 8}}));
  SDL_Surface& s = surface();
  for (int y = 0; y < s.h; y += 7)
    for (int x = 0; x < s.w; x += 5) ASSERT_EQ(at(s, x, y), Pixels::colour(x, y, 2)) << x << "," << y;
}

// The frame's pixels reach a surface of any pixel format as their colours.
TEST(WindowPresentFormats, TheFramesColoursReachASurfaceOfAnyPixelFormat) {
  const Pixels pixels(16, 8, 3);
  const Frame frame = pixels.frame({});
  const SDL_Rect rect{3, 2, 9, 5};
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGR888,
                              SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24}) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, format),
                                                           SDL_FreeSurface);
    ASSERT_NE(s, nullptr) << SDL_GetPixelFormatName(format);
    SDL_FillRect(s.get(), nullptr, 0);
    ASSERT_TRUE(vantor::copyToSurface(*s, frame, rect)) << SDL_GetPixelFormatName(format) << ": " << SDL_GetError();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(at(*s, x, y), inside(rect, x, y) ? Pixels::colour(x, y, 3) : 0xff000000u)
            << SDL_GetPixelFormatName(format) << " at " << x << "," << y;
  }
  // A 16-bit screen keeps each colour's high bits.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
      SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 16, SDL_PIXELFORMAT_RGB565), SDL_FreeSurface);
  ASSERT_TRUE(vantor::copyToSurface(*s, frame, rect)) << SDL_GetError();
  EXPECT_EQ(at(*s, 5, 4) & 0xfff8fcf8u, Pixels::colour(5, 4, 3) & 0xfff8fcf8u);
}

// Frames go through a renderer's texture only where a graphics processor draws it.
TEST(WindowPresentChoice, ThroughATextureOnlyWhereAGraphicsProcessorDrawsIt) {
  struct Case {
    const char* driver;
    uint32_t flags;
    const char* gl;
    bool texture;
  };
  const Uint32 fast = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  for (const Case& c : std::vector<Case>{
           {"opengl", fast, "NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
           {"opengl", fast, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
           {"opengles2", fast, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
           {"opengl", fast, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
           {"opengles2", fast, "softpipe", false},
           {"opengl", fast, "Software Rasterizer", false},
           {"opengl", fast, "SWR (LLVM 12.0.0, 256 bits)", false},
           {"software", SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE, "", false},
           {"opengl", SDL_RENDERER_TARGETTEXTURE, "", false},
       }) {
    EXPECT_EQ(vantor::presentsThroughTexture(c.driver, c.flags, c.gl), c.texture) << c.driver << " " << c.gl;
  }
}

// A renderer is tried only where a graphics device is there to draw it.
TEST(WindowPresentChoice, AGraphicsDeviceIsADrmOrNvidiaDevice) {
  struct Case {
    std::vector<std::string> files;
    bool device;
  };
  for (const Case& c : std::vector<Case>{
           {{}, false},
           {{"null", "dri/by-path/x"}, false},
           {{"dri/card0"}, true},
           {{"dri/renderD128"}, true},
           {{"nvidia0"}, true},
           {{"nvidiactl"}, false},
       }) {
    vantor_test::TempDir dev;
    std::string names;
    for (const std::string& f : c.files) {
      std::filesystem::create_directories((dev.path() / f).parent_path());
      std::ofstream(dev.path() / f) << "";
      names += f + " ";
    }
    EXPECT_EQ(vantor::hasGraphicsDevice(dev.path()), c.device) << names;
  }
}

}  // namespace
