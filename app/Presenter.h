#pragma once
// Puts the renderer's buffer on the window's screen. Two ways: a streaming texture of an accelerated SDL
// renderer, copied to the whole window and presented (where a graphics processor does the copy); or the
// window's own surface, into which only the rectangles that changed are copied and which only they leave
// for the display server (where the copy and present would be done by the processor, on a machine with
// no graphics processor or with a software one, a texture's present costs the whole window every frame).

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "player/Renderer.h"

namespace vantor {

// What a presenter shows: the renderer's buffer (premultiplied ARGB32, opaque, as it draws the stage) and
// the rectangles of it that changed since the last frame shown.
struct Frame {
  const uint8_t* pixels = nullptr;
  int32_t stride = 0, width = 0, height = 0;
  std::vector<player::Renderer::Area> changed;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Puts the frame's changed rectangles on the screen (the whole frame when the screen lost what it
  // showed). False when SDL cannot; SDL_GetError says why.
  virtual bool show(const Frame& frame) = 0;
  // Told of each of the window's events: one that may leave the window's contents lost or stale (exposed,
  // resized, shown again, a renderer's textures or device lost) makes the next frame go to the screen whole.
  void notice(const SDL_Event& event);
  // The next frame goes to the screen whole.
  void showWholeNext() { whole_ = true; }
  // The rectangles the last show put on the screen, in the screen's pixels.
  const std::vector<SDL_Rect>& lastShown() const { return shown_; }
  virtual std::string_view name() const = 0;

 protected:
  // The rectangles of the frame to put on a screen of width x height: the changed ones, clipped to the
  // frame; the whole screen when it is to go whole (then no longer) or is not of the frame's size.
  std::vector<SDL_Rect> toShow(const Frame& frame, int32_t width, int32_t height);

  std::vector<SDL_Rect> shown_;
  bool deviceLost_ = false;  // a renderer's textures are to be made anew

 private:
  bool whole_ = true;
};

// Through a streaming texture of the renderer, which the whole window shows (scaled when the window's
// size and the frame's differ); only the changed rectangles go into the texture.
class TexturePresenter : public Presenter {
 public:
  explicit TexturePresenter(SDL_Renderer* sdl) : sdl_(sdl) {}
  ~TexturePresenter() override;
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  bool show(const Frame& frame) override;
  std::string_view name() const override { return "texture"; }

 private:
  SDL_Renderer* sdl_;
  SDL_Texture* texture_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

// Through the window's surface: the changed rectangles copied into it (converted to its pixel format) and
// only they updated on the screen. A surface that SDL makes anew (after a resize, or lost) gets the whole
// frame; a window whose size is not yet the frame's gets the frame scaled to it.
class SurfacePresenter : public Presenter {
 public:
  // SDL is asked for the display server's own surface of the window (one in shared memory on X11, whose
  // rectangles go to the screen alone) rather than one it would back with a texture of a renderer of its
  // choosing, which presents the whole window for any rectangle: made before SDL first makes a window's
  // surface, as it asks once. SDL_FRAMEBUFFER_ACCELERATION in the environment still says otherwise.
  explicit SurfacePresenter(SDL_Window* window);

  bool show(const Frame& frame) override;
  std::string_view name() const override { return "surface"; }

 private:
  bool put(const Frame& frame, bool retried);

  SDL_Window* window_;
  struct Seen {  // the window's surface the last frame went to
    const void* surface = nullptr;
    const void* pixels = nullptr;
    int w = 0, h = 0;
    uint32_t format = 0;
    bool operator==(const Seen&) const = default;
  } seen_;
};

// Copies the rectangle of the frame (within both) into the surface of the frame's size, in the surface's
// pixel format; the surface locked where it must be. False when SDL cannot convert to its format.
bool copyToSurface(SDL_Surface& surface, const Frame& frame, const SDL_Rect& rect);

// Whether frames go through an SDL renderer's texture: only when it is done by a graphics processor. SDL's
// software renderer, and an OpenGL one on a software rasteriser (as Mesa's llvmpipe on a display server
// with no graphics processor), copy and present the whole window with the processor every frame.
// `glRenderer` is the OpenGL renderer's name where the SDL renderer is OpenGL, else empty.
bool presentsThroughTexture(std::string_view renderDriver, uint32_t rendererFlags, std::string_view glRenderer);

// Whether the machine has a graphics device a renderer could use: a DRM device (dev/dri/card* or renderD*)
// or NVIDIA's (dev/nvidia0), under `dev`.
bool hasGraphicsDevice(const std::filesystem::path& dev);

// The presenter for the window: through a texture of an accelerated renderer made for it, else through its
// surface (the renderer made to ask is let go of first: a window's surface and a renderer do not go
// together). Where the machine has no graphics device, no renderer is made to ask: an OpenGL one would load a
// software rasteriser (tens of MB resident, kept for the run) only to be let go of. `sdl` keeps the renderer
// it keeps. Null when neither can be had; SDL_GetError says why.
struct SdlRendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
std::unique_ptr<Presenter> presenterFor(SDL_Window* window, std::unique_ptr<SDL_Renderer, SdlRendererDeleter>& sdl);

}  // namespace vantor
