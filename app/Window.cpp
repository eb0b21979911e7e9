#include "Window.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "GameRun.h"
#include "Inspect.h"
#include "Script.h"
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
  if (event.type == SDL_FINGERDOWN) {
    int32_t id = 1;
    if (event.touchId == kScriptTouchId)
      id = static_cast<int32_t>(event.fingerId);
    else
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

// --- the window ------------------------------------------------------------------------------------

namespace {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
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

// An input script played into SDL's event queue: pointer lines become mouse events at stage
// (= window) pixels, or, for a finger other than the first, touch events of the script's own touch
// device; resize sets the window's size, deactivate and activate are the window being minimised and
// restored; screenshots and dumps are taken at once.
class ScriptFeed {
 public:
  ScriptFeed(std::vector<ScriptLine> lines, std::string name, SDL_Window* window, player::Player& player,
             const player::Renderer& renderer)
      : name_(std::move(name)), window_(window), player_(player), renderer_(renderer), queue_(std::move(lines)) {}

  // Feeds the lines for the tick about to run; after the last one, closes the window.
  void feed(int frame) {
    if (queue_.empty()) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return;
    }
    for (const ScriptLine& line : queue_.take(frame)) run(line, frame);
  }

 private:
  void run(const ScriptLine& line, int frame) {
    const std::string where = name_ + ":" + std::to_string(line.line);
    using Op = ScriptLine::Op;
    switch (line.op) {
      case Op::Press:
      case Op::Move:
      case Op::Release:
      case Op::Tap: {
        const auto p = resolve(line.from, where);
        if (line.op == Op::Press || line.op == Op::Tap) pointer(SDL_MOUSEBUTTONDOWN, line, p);
        if (line.op == Op::Move) pointer(SDL_MOUSEMOTION, line, p);
        if (line.op == Op::Release || line.op == Op::Tap) pointer(SDL_MOUSEBUTTONUP, line, p);
        break;
      }
      case Op::Drag: {
        // The press now, then one move a frame; the release with the last move.
        const auto from = resolve(line.from, where);
        const auto to = resolve(line.to, where);
        pointer(SDL_MOUSEBUTTONDOWN, line, from);
        for (ScriptLine& event : dragFollowUps(line, frame, from.x, from.y, to.x, to.y)) queue_.add(std::move(event));
        break;
      }
      case Op::Resize: SDL_SetWindowSize(window_, line.width, line.height); break;
      case Op::Deactivate: windowEvent(SDL_WINDOWEVENT_MINIMIZED); break;
      case Op::Activate: windowEvent(SDL_WINDOWEVENT_RESTORED); break;
      case Op::Screenshot: try { renderer_.writePng(line.file);
        } catch (const std::runtime_error& e) { throw ScriptError(where + ": " + e.what()); }
        break;
      case Op::Dump: {
        std::ofstream out(line.file, std::ios::binary);
        if (!out) throw ScriptError(where + ": cannot write " + line.file);
        out << dumpDisplayList(player_.stage());
        break;
      }
    }
  }

  flash::geom::Point resolve(const ScriptPoint& point, const std::string& where) {
    if (!point.path) return {point.x, point.y};
    auto object = findByPath(player_.stage(), *point.path);
    if (!object) throw ScriptError(where + ": nothing on the stage at " + *point.path);
    return centreOf(*object);
  }

  // A mouse event (down, motion or up) for the first finger; the matching touch event for another.
  void pointer(Uint32 type, const ScriptLine& line, flash::geom::Point p) {
    if (line.finger == 1) {
      if (type == SDL_MOUSEMOTION)
        motion(p);
      else
        button(type, p);
      return;
    }
    int width = 1, height = 1;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_Event e{};
    e.tfinger.type = type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN
                     : type == SDL_MOUSEMOTION   ? SDL_FINGERMOTION
                                                 : SDL_FINGERUP;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    e.tfinger.touchId = kScriptTouchId;
    e.tfinger.fingerId = touchPointOf(line);
    e.tfinger.x = static_cast<float>(p.x / std::max(width, 1));
    e.tfinger.y = static_cast<float>(p.y / std::max(height, 1));
    SDL_PushEvent(&e);
  }

  void button(Uint32 type, flash::geom::Point p) {
    SDL_Event e{};
    e.button.type = type;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    SDL_PushEvent(&e);
  }

  void motion(flash::geom::Point p) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    SDL_PushEvent(&e);
  }

  void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = id;
    SDL_PushEvent(&e);
  }

  std::string name_;
  SDL_Window* window_;
  player::Player& player_;
  const player::Renderer& renderer_;
  ScriptQueue queue_;
};

// Shows the renderer's buffer: one streaming texture of the buffer's size, copied to the whole window.
class Screen {
 public:
  explicit Screen(SDL_Renderer* sdl) : sdl_(sdl) {}

  // Takes into the texture only what the renderer changed since the last frame shown (all of it into a new
  // texture). False when SDL cannot make the texture.
  bool show(player::Renderer& renderer) {
    player::Renderer::Area changed = renderer.takeChanged();
    if (!texture_ || width_ != renderer.width() || height_ != renderer.height()) {
      width_ = renderer.width();
      height_ = renderer.height();
      texture_.reset(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_));
      if (!texture_) return false;
      SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
      changed = {0, 0, width_, height_};
    }
    if (changed.right > changed.left && changed.bottom > changed.top) {
      const SDL_Rect rect{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
      const uint8_t* first = renderer.pixels() + ptrdiff_t(changed.top) * renderer.stride() + changed.left * 4;
      SDL_UpdateTexture(texture_.get(), &rect, first, renderer.stride());
    }
    SDL_RenderCopy(sdl_, texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(sdl_);
    return true;
  }

 private:
  SDL_Renderer* sdl_;
  SdlPtr<SDL_Texture> texture_;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace

int runWindow(const Options& options, RunPlan plan, const std::filesystem::path& assets, std::ostream& err) {
  const auto library = loadMovie(assets, err);
  if (!library) return 1;

  SdlVideo video;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SdlPtr<SDL_Window> window;
  SdlPtr<SDL_Renderer> sdlRenderer;
  if (video.ok) {
    window.reset(SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.screenWidth,
                                  options.screenHeight, flags));
  }
  if (window) sdlRenderer.reset(SDL_CreateRenderer(window.get(), -1, 0));
  if (!sdlRenderer || !showsOnADisplay()) {
    // With a display named, say which one would not open; with none, what is needed.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
    if (display && *display) {
      err << "vantor: cannot open a window on " << display << ": " << (sdlRenderer ? "no display" : SDL_GetError())
          << "\n";
    } else {
      err << "vantor: cannot open a window: a display is needed ($DISPLAY or $WAYLAND_DISPLAY); --headless runs "
             "without one\n";
    }
    return 1;
  }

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
  Screen screen(sdlRenderer.get());
  std::optional<ScriptFeed> feed;
  if (!plan.scriptName.empty())
    feed.emplace(std::move(plan.script), plan.scriptName, window.get(), player, renderer);

  // Hands one input to the player or the window; false when the window is to close.
  auto take = [&](const HostInput& in) {
    if (const auto* pointer = std::get_if<host::Pointer>(&in)) {
      switch (pointer->phase) {
        case host::Pointer::Down: player.pointerDown(pointer->x, pointer->y, pointer->id); break;
        case host::Pointer::Move: player.pointerMove(pointer->x, pointer->y, pointer->id); break;
        case host::Pointer::Up: player.pointerUp(pointer->x, pointer->y, pointer->id); break;
      }
    } else if (const auto* size = std::get_if<host::Resize>(&in)) {
      player.resize(size->width, size->height);
      renderer.resize(size->width, size->height);
    } else if (const auto* activation = std::get_if<host::Activation>(&in)) {
      if (activation->active)
        player.activate();
      else
        player.deactivate();
    } else if (std::holds_alternative<host::ToggleFullscreen>(in)) {
      const bool full = SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN;
      SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
      if (feed) feed->feed(frame);
      for (SDL_Event event; SDL_PollEvent(&event);) {
        const auto in = input.map(event);
        if (in && !take(*in)) return 0;  // closed
      }
      if (const auto in = input.activation()) take(*in);
      if (frame == 1)
        startDocument(player);
      else
        player.tick();
      sound.update();
      if (!screen.show(renderer)) {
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
