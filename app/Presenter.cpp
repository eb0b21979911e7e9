#include "Presenter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace vantor {

// --- what to show ---------------------------------------------------------------------------------

void Presenter::notice(const SDL_Event& event) {
  // A renderer's textures lost their content, or the renderer its device (then they are made anew).
  if (event.type == SDL_RENDER_TARGETS_RESET) whole_ = true;
  if (event.type == SDL_RENDER_DEVICE_RESET) whole_ = deviceLost_ = true;
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: whole_ = true; break;
    default: break;
  }
}

std::vector<SDL_Rect> Presenter::toShow(const Frame& frame, int32_t width, int32_t height) {
  if (whole_ || width != frame.width || height != frame.height) {
    whole_ = false;
    return {SDL_Rect{0, 0, width, height}};
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(frame.changed.size());
  for (const player::Renderer::Area& a : frame.changed) {
    const int32_t left = std::max(a.left, 0), top = std::max(a.top, 0);
    const int32_t right = std::min(a.right, width), bottom = std::min(a.bottom, height);
    if (right > left && bottom > top) rects.push_back({left, top, right - left, bottom - top});
  }
  return rects;
}

// --- through a texture ----------------------------------------------------------------------------

TexturePresenter::~TexturePresenter() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool TexturePresenter::show(const Frame& frame) {
  if (!texture_ || width_ != frame.width || height_ != frame.height || deviceLost_) {
    deviceLost_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    width_ = frame.width;
    height_ = frame.height;
    texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    showWholeNext();  // a new texture holds nothing yet
  }
  shown_ = toShow(frame, width_, height_);
  for (const SDL_Rect& r : shown_) {
    const uint8_t* first = frame.pixels + ptrdiff_t(r.y) * frame.stride + ptrdiff_t(r.x) * 4;
    SDL_UpdateTexture(texture_, &r, first, frame.stride);
  }
  // The window shows the whole texture every frame: what a renderer presented before is not kept. A frame
  // that does not reach the screen is followed by the next, as it always was.
  SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
  SDL_RenderPresent(sdl_);
  return true;
}

// --- through the window's surface -----------------------------------------------------------------

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

bool copyToSurface(SDL_Surface& surface, const Frame& frame, const SDL_Rect& r) {
  const uint8_t* from = frame.pixels + ptrdiff_t(r.y) * frame.stride + ptrdiff_t(r.x) * 4;
  const int bytes = surface.format->BytesPerPixel;
  uint8_t* to = static_cast<uint8_t*>(surface.pixels) + ptrdiff_t(r.y) * surface.pitch + ptrdiff_t(r.x) * bytes;
  // The frame is opaque, so its pixels are the same premultiplied or not, and with or without their alpha.
  if (surface.format->format == SDL_PIXELFORMAT_ARGB8888 || surface.format->format == SDL_PIXELFORMAT_RGB888) {
    for (int y = 0; y < r.h; ++y)
      std::memcpy(to + ptrdiff_t(y) * surface.pitch, from + ptrdiff_t(y) * frame.stride, size_t(r.w) * 4);
    return true;
  }
  return SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, from, frame.stride, surface.format->format, to,
                           surface.pitch) == 0;
}

SurfacePresenter::SurfacePresenter(SDL_Window* window) : window_(window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool SurfacePresenter::show(const Frame& frame) { return put(frame, false); }

bool SurfacePresenter::put(const Frame& frame, bool retried) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  // A surface SDL made anew holds nothing of the frames before (it may come at the last one's address).
  const Seen seen{surface, surface->pixels, surface->w, surface->h, surface->format->format};
  if (!(seen == seen_)) showWholeNext();
  seen_ = seen;
  shown_ = toShow(frame, surface->w, surface->h);
  if (shown_.empty()) return true;  // nothing changed: the screen shows the frame already

  bool copied = true;
  if (surface->w != frame.width || surface->h != frame.height) {
    // The window's size is not yet the frame's (a resize under way): the frame scaled to the window.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> from(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(frame.pixels), frame.width, frame.height, 32, frame.stride, SDL_PIXELFORMAT_ARGB8888));
    copied = from && SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_NONE) == 0 &&
             SDL_BlitScaled(from.get(), nullptr, surface, nullptr) == 0;
  } else {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (const SDL_Rect& r : shown_) copied = copied && copyToSurface(*surface, frame, r);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (copied && SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size())) == 0)
    return true;
  if (retried) return false;
  // The surface went stale under us (the window changed size since it was asked for): once more on a new
  // one, the whole frame.
  seen_ = {};
  return put(frame, true);
}

// --- which ----------------------------------------------------------------------------------------

bool presentsThroughTexture(std::string_view renderDriver, uint32_t rendererFlags, std::string_view glRenderer) {
  if (renderDriver == "software" || !(rendererFlags & SDL_RENDERER_ACCELERATED)) return false;
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr "})
    if (name.find(software) != std::string::npos) return false;
  return true;
}

namespace {

// The name of the OpenGL renderer behind an SDL renderer that uses OpenGL (its context is current once it is
// made); empty for any other.
std::string glRendererOf(const SDL_RendererInfo& info) {
  if (std::string_view(info.name).substr(0, 6) != "opengl") return {};
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool hasGraphicsDevice(const std::filesystem::path& dev) {
  std::error_code error;
  if (std::filesystem::exists(dev / "nvidia0", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

std::unique_ptr<Presenter> presenterFor(SDL_Window* window, std::unique_ptr<SDL_Renderer, SdlRendererDeleter>& sdl) {
  if (hasGraphicsDevice("/dev")) sdl.reset(SDL_CreateRenderer(window, -1, 0));
  if (sdl) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl.get(), &info) == 0 &&
        presentsThroughTexture(info.name, info.flags, glRendererOf(info))) {
      return std::make_unique<TexturePresenter>(sdl.get());
    }
    sdl.reset();
  }
  auto surface = std::make_unique<SurfacePresenter>(window);
  if (SDL_GetWindowSurface(window)) return surface;
  // No surface for the window: a renderer of any kind, if one can be had.
  sdl.reset(SDL_CreateRenderer(window, -1, 0));
  if (sdl) return std::make_unique<TexturePresenter>(sdl.get());
  return nullptr;
}

}  // namespace vantor
