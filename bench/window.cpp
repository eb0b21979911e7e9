// The window's frame: the renderer's buffer put on the screen, update and present, in a real window on the
// display server of $DISPLAY, by each way the window host has (app/Presenter.h). Needs a display: under one
// with no graphics processor, e.g. `Xvfb :99 -screen 0 3840x2160x24 & DISPLAY=:99 build-release/bench_window`.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Presenter.h"

namespace {

using Area = player::Renderer::Area;

enum Path { kTextureOneBox, kTexture, kSurface, kChosen };
enum Damage { kNothing, kCharacters, kWhole, kSpot };

// What changed in a frame of width x height: nothing; two characters' worth in separate places (about
// what the hub at rest changes, at the screen's scale); everything (the hub's scroll); a spot of 64 x 64.
std::vector<Area> damage(Damage d, int32_t width, int32_t height) {
  switch (d) {
    case kNothing: return {};
    case kCharacters: {
      const int32_t w = width * 3 / 16, h = height / 5;
      return {{width / 8, height / 2, width / 8 + w, height / 2 + h},
              {width * 5 / 8, height / 5, width * 5 / 8 + w, height / 5 + h}};
    }
    case kWhole: return {{0, 0, width, height}};
    case kSpot: return {{width / 2, height / 2, width / 2 + 64, height / 2 + 64}};
  }
  return {};
}

// The smallest rectangle that holds them all, as the window took the changes before.
std::vector<Area> oneBox(const std::vector<Area>& areas) {
  if (areas.empty()) return {};
  Area box = areas.front();
  for (const Area& a : areas) {
    box.left = std::min(box.left, a.left), box.top = std::min(box.top, a.top);
    box.right = std::max(box.right, a.right), box.bottom = std::max(box.bottom, a.bottom);
  }
  return {box};
}

// SDL's video, once for the program.
struct Video {
  Video() { ok = SDL_Init(SDL_INIT_VIDEO) == 0; }
  ~Video() { SDL_Quit(); }
  bool ok;
};
const Video& video() {
  static const Video video;
  return video;
}

void BM_WindowFrame(benchmark::State& state) {
  const auto path = static_cast<Path>(state.range(0));
  const auto width = static_cast<int32_t>(state.range(1)), height = static_cast<int32_t>(state.range(2));
  const auto what = static_cast<Damage>(state.range(3));
  const std::string_view driver = video().ok ? SDL_GetCurrentVideoDriver() : "";
  if (!video().ok || driver == "dummy" || driver == "offscreen") {
    state.SkipWithError("no display: run under a display server, e.g. Xvfb :99 -screen 0 3840x2160x24 & DISPLAY=:99");
    return;
  }
  if (SDL_Rect room; SDL_GetDisplayBounds(0, &room) != 0 || room.w < width || room.h < height) {
    state.SkipWithError("the display is smaller than the window: e.g. Xvfb :99 -screen 0 3840x2160x24");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
  if (!window) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    std::unique_ptr<SDL_Renderer, vantor::SdlRendererDeleter> sdl;
    std::unique_ptr<vantor::Presenter> presenter;
    if (path == kChosen) {
      presenter = vantor::presenterFor(window, sdl);
    } else if (path == kSurface) {
      presenter = std::make_unique<vantor::SurfacePresenter>(window);
    } else {
      sdl.reset(SDL_CreateRenderer(window, -1, 0));  // as the window made it before
      if (sdl) presenter = std::make_unique<vantor::TexturePresenter>(sdl.get());
    }
    if (!presenter) {
      state.SkipWithError(SDL_GetError());
    } else {
      if (sdl) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl.get(), &info);
        state.SetLabel(std::string(presenter->name()) + " (" + info.name + ")");
      } else {
        state.SetLabel(std::string(presenter->name()));
      }
      std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xff3a8f4cu);
      vantor::Frame frame{reinterpret_cast<const uint8_t*>(pixels.data()), width * 4, width, height, {}};
      for (SDL_Event e; SDL_PollEvent(&e);) {}
      presenter->show(frame);  // the first frame goes whole
      const std::vector<Area> changed = damage(what, width, height);
      frame.changed = path == kTextureOneBox ? oneBox(changed) : changed;
      double shown = 0;
      for (auto _ : state) {
        if (!presenter->show(frame)) {
          state.SkipWithError(SDL_GetError());
          break;
        }
        for (const SDL_Rect& r : presenter->lastShown()) shown += double(r.w) * r.h;
      }
      state.counters["shown_Mpx"] = benchmark::Counter(shown / 1e6, benchmark::Counter::kAvgIterations);
    }
  }
  SDL_DestroyWindow(window);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"path", "w", "h", "damage"});
  for (const int path : {kTextureOneBox, kTexture, kSurface, kChosen})
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{3840, 2160}})
      for (const int d : {kNothing, kSpot, kCharacters, kWhole}) b->Args({path, w, h, d});
}
BENCHMARK(BM_WindowFrame)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
