#include "Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "GameRun.h"
#include "Presenter.h"
#include "flash/net/NavigateToURL.h"
#include "flash/system/System.h"
#include "player/AudioOutput.h"
#include "player/Player.h"
#include "player/QuietErrors.h"
#include "player/Renderer.h"

namespace vantor {

// --- input -----------------------------------------------------------------------------------------

std::optional<HostInput> InputMapper::map(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return host::Quit{};
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) return host::ToggleFullscreen{};
      return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A finger's mouse echo is left out: the finger itself is a touch point.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return host::Pointer{event.type == SDL_MOUSEBUTTONDOWN ? host::Pointer::Down : host::Pointer::Up, 0,
                           double(event.button.x), double(event.button.y)};
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return host::Pointer{host::Pointer::Move, 0, double(event.motion.x), double(event.motion.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return fingerEvent(event.tfinger);
    case SDL_WINDOWEVENT: return windowEvent(event.window);
    default: return std::nullopt;
  }
}

std::optional<HostInput> InputMapper::windowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (event.data1 == width_ && event.data2 == height_) return std::nullopt;
      width_ = event.data1;
      height_ = event.data2;
      return host::Resize{width_, height_};
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: visible_ = false; return std::nullopt;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: visible_ = true; return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<HostInput> InputMapper::activation() {
  if (visible_ == active_) return std::nullopt;
  active_ = visible_;
  return host::Activation{active_};
}

std::optional<HostInput> InputMapper::fingerEvent(const SDL_TouchFingerEvent& event) {
  const auto key = std::make_pair(event.touchId, event.fingerId);
  const double x = double(event.x) * width_, y = double(event.y) * height_;
  if (event.touchId == kScriptTouchId) {
    const auto phase = event.type == SDL_FINGERDOWN     ? host::Pointer::Down
                       : event.type == SDL_FINGERMOTION ? host::Pointer::Move
                                                        : host::Pointer::Up;
    const auto id = static_cast<int32_t>(event.fingerId);
    if (phase == host::Pointer::Down) fingers_[key] = id;  // kept from the screen's own fingers
    if (phase == host::Pointer::Up) fingers_.erase(key);
    return host::Pointer{phase, id, x, y};
  }
  if (event.type == SDL_FINGERDOWN) {
    int32_t id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[key] = id;
    return host::Pointer{host::Pointer::Down, id, x, y};
  }
  auto found = fingers_.find(key);
  if (found == fingers_.end()) return std::nullopt;  // went down before the window saw it
  const int32_t id = found->second;
  if (event.type == SDL_FINGERMOTION) return host::Pointer{host::Pointer::Move, id, x, y};
  fingers_.erase(found);
  return host::Pointer{host::Pointer::Up, id, x, y};
}

std::pair<int, int> fitWindow(int width, int height, int maxWidth, int maxHeight) {
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
  return {std::clamp(int(std::floor(width * scale)), 1, maxWidth),
          std::clamp(int(std::floor(height * scale)), 1, maxHeight)};
}

// --- input scripts -------------------------------------------------------------------------------

void WindowScriptHost::input(const HostInput& in) {
  if (const auto* size = std::get_if<host::Resize>(&in)) {
    SDL_SetWindowSize(window_, size->width, size->height);
    return;
  }
  if (const auto* activation = std::get_if<host::Activation>(&in)) {
    windowEvent(activation->active ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_MINIMIZED);
    return;
  }
  const auto* pointer = std::get_if<host::Pointer>(&in);
  if (!pointer) return;
  SDL_Event e{};
  if (pointer->id == 0) {  // the mouse, at whole pixels
    const auto x = static_cast<Sint32>(std::lround(pointer->x)), y = static_cast<Sint32>(std::lround(pointer->y));
    if (pointer->phase == host::Pointer::Move) {
      e.motion.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(window_);
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.type = pointer->phase == host::Pointer::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = SDL_GetWindowID(window_);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = pointer->phase == host::Pointer::Down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
  } else {  // a finger of the script's touch device, at a share of the window's size
    int width = 1, height = 1;
    SDL_GetWindowSize(window_, &width, &height);
    e.tfinger.type = pointer->phase == host::Pointer::Down   ? SDL_FINGERDOWN
                     : pointer->phase == host::Pointer::Move ? SDL_FINGERMOTION
                                                             : SDL_FINGERUP;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    e.tfinger.touchId = kScriptTouchId;
    e.tfinger.fingerId = pointer->id;
    e.tfinger.x = static_cast<float>(pointer->x / std::max(width, 1));
    e.tfinger.y = static_cast<float>(pointer->y / std::max(height, 1));
  }
  SDL_PushEvent(&e);
}

void WindowScriptHost::windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window_);
  e.window.event = id;
  SDL_PushEvent(&e);
}

// --- the window ------------------------------------------------------------------------------------

namespace {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL, initialised for the life of the window.
struct SdlVideo {
  SdlVideo() {
    const player::QuietErrors quiet;  // the video drivers' probing; a failure is said by the caller
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool ok = false;
};

// SDL falls back to video drivers that show nothing; their window counts only when asked for by name.
bool showsOnADisplay() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return (driver != "offscreen" && driver != "dummy") || (asked && driver == asked);
}

// Puts the window in full screen or takes it out. Full screen is the display's whole size, borderless,
// asked of SDL and also set on the window itself: without a window manager to act on SDL's request (a
// kiosk, a plain session) the window would keep its size while SDL reports the display's. Out of it,
// the window goes back to `windowed` in the middle of its display, with its border.
void setFullscreen(SDL_Window* window, bool full, std::pair<int, int> windowed) {
  if (full) {
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) == 0) {
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.first, windowed.second);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
}

}  // namespace

int runWindow(const Options& options, RunPlan plan, const std::filesystem::path& assets, std::ostream& err) {
  const auto library = loadMovie(assets, err);
  if (!library) return 1;

  SdlVideo video;
  SdlPtr<SDL_Window> window;
  std::unique_ptr<SDL_Renderer, SdlRendererDeleter> sdlRenderer;  // when frames go through its texture
  std::unique_ptr<Presenter> presenter;
  std::pair<int, int> windowed{options.screenWidth, options.screenHeight};  // the size out of full screen
  std::string fitted;  // what fitting the window to the display did, said once it has opened
  if (video.ok) {
    // A window larger than the display would open partly off it: it opens at the largest size of its
    // shape that fits, and says so (full screen, it is the size F11 goes back to).
    int width = options.screenWidth, height = options.screenHeight;
    if (SDL_Rect room; SDL_GetDisplayUsableBounds(0, &room) == 0 && room.w > 0 && room.h > 0) {
      std::tie(width, height) = fitWindow(width, height, room.w, room.h);
      if (!options.fullscreen && (width != options.screenWidth || height != options.screenHeight)) {
        fitted = "vantor: a " + std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) +
                 " window does not fit on the display (" + std::to_string(room.w) + "x" + std::to_string(room.h) +
                 "): it opens at " + std::to_string(width) + "x" + std::to_string(height) + "\n";
      }
    }
    windowed = {width, height};
    window.reset(SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE));
  }
  if (window) presenter = presenterFor(window.get(), sdlRenderer);
  // Full screen once the presenter is made: making a renderer may make the window anew.
  if (presenter && options.fullscreen) setFullscreen(window.get(), true, windowed);
  if (!presenter || !showsOnADisplay()) {
    // With a display named, say which one would not open; with none, what is needed.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) {
      err << "vantor: cannot open a window on " << display << ": " << (presenter ? "no display" : SDL_GetError())
          << "\n";
    } else {
      err << "vantor: cannot open a window: a display is needed ($DISPLAY or $WAYLAND_DISPLAY); --headless runs "
             "without one\n";
    }
    return 1;
  }
  err << fitted;

  // The stage takes the size the window really got (full screen, or a window manager's choice).
  int width = 0, height = 0;
  SDL_GetWindowSize(window.get(), &width, &height);
  SDL_DisplayMode desktop;
  const bool knownDesktop = SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window.get()), &desktop) == 0;
  auto run = makeRun(
      library, options, assets,
      {width, height, double(knownDesktop ? desktop.w : width), double(knownDesktop ? desktop.h : height), true}, err);
  player::Player& player = *run;
  player::Renderer renderer(player.runtime(), width, height);
  player.setRenderer([&] { renderer.render(player.stage()); });
  flash::net::setOpener(&flash::net::openInBrowser);
  player::AudioOutput sound;
  sound.open();  // without a device the game runs silent

  InputMapper input(width, height);
  // An input script plays through the window's own events; the screenshots are the frames shown.
  WindowScriptHost scriptHost(window.get(), [&](const std::filesystem::path& file) { renderer.writePng(file); });
  std::optional<ScriptPlayer> script;
  if (!plan.scriptName.empty()) script.emplace(plan.scriptName, std::move(plan.script), player.stage(), scriptHost);

  // Hands one input to the player or the window; false when the window is to close.
  auto take = [&](const HostInput& in) {
    if (std::holds_alternative<host::Pointer>(in) || std::holds_alternative<host::Activation>(in)) {
      deliver(player, in);
    } else if (const auto* size = std::get_if<host::Resize>(&in)) {
      deliver(player, in);
      renderer.resize(size->width, size->height);
    } else if (std::holds_alternative<host::ToggleFullscreen>(in)) {
      const bool full = SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN;
      if (!full) SDL_GetWindowSize(window.get(), &windowed.first, &windowed.second);
      setFullscreen(window.get(), !full, windowed);
    } else {
      return false;  // quit
    }
    return true;
  };

  using Clock = std::chrono::steady_clock;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / player.frameRate()));
  auto due = Clock::now();
  try {
    for (;;) {
      const int frame = static_cast<int>(player.ticks()) + 1;
      if (script) {
        if (script->done()) {  // after the last line, the window closes
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }
        script->play(frame);
      }
      for (SDL_Event event; SDL_PollEvent(&event);) {
        presenter->notice(event);
        const auto in = input.map(event);
        if (in && !take(*in)) return 0;  // closed
      }
      if (const auto in = input.activation()) take(*in);
      if (frame == 1)
        startDocument(player);
      else
        player.tick();
      sound.update();
      const Frame shown{renderer.pixels(), renderer.stride(), renderer.width(), renderer.height(),
                        renderer.takeChangedAreas()};
      if (!presenter->show(shown)) {
        err << "vantor: cannot show the frame: " << SDL_GetError() << "\n";
        return 1;
      }

      // Sleep to the next frame's time; a late frame moves the schedule on instead of hurrying.
      due += period;
      const auto now = Clock::now();
      if (due > now)
        SDL_Delay(static_cast<Uint32>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
      else
        due = now;
    }
  } catch (const ScriptError& e) {
    err << "vantor: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "vantor: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace vantor
