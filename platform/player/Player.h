#pragma once
// The player: runs the frame loop of one run of the game on a clock the host owns, and turns the
// host's pointer, resize and activation input into the runtime's events between ticks.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "flash/Runtime.h"
#include "flash/display/DisplayObject.h"
#include "flash/display/Stage.h"
#include "movie/Movie.h"

namespace player {

class Player {
 public:
  struct Options {
    int32_t width = 1024, height = 768;  // the stage, in pixels
    uint64_t seed = 1;                   // Math.random
    bool realTime = false;               // the window's real clock; otherwise one frame per tick exactly
    std::filesystem::path assetsDir{};   // where relative addresses load from
    std::filesystem::path dataDir{};     // where the run keeps its data; empty keeps nothing
  };

  Player(std::shared_ptr<const movie::Library> library, Options options);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  flash::Runtime& runtime() { return runtime_; }
  flash::display::Stage& stage() { return *runtime_.stage(); }
  double frameRate() const { return frameRate_; }
  uint64_t ticks() const { return runtime_.tickNumber(); }

  // Builds the document class by its registered name, puts it on the stage and runs the first tick
  // (which has no enter phase). Throws when the class is unknown or not a display object.
  std::shared_ptr<flash::display::DisplayObject> start(std::string_view documentClass);
  // One tick at the clock's time (the virtual clock moves one frame first).
  void tick();
  void run(int frames) {
    for (int i = 0; i < frames; ++i) tick();
  }
  // Whatever draws the stage after each tick.
  void setRenderer(std::function<void()> render) { render_ = std::move(render); }

  // --- input, delivered at the start of the next tick -------------------------------------------
  // Each touch point has its own id (the mouse is 0). The first point to go down while none is down
  // is the primary point: it also gives the mouse events, and moves the pointer and the mouse drag.
  void pointerDown(double x, double y, int32_t id = 0) { queue_.emplace_back(Pointer{Pointer::Down, id, x, y}); }
  void pointerMove(double x, double y, int32_t id = 0) { queue_.emplace_back(Pointer{Pointer::Move, id, x, y}); }
  void pointerUp(double x, double y, int32_t id = 0) { queue_.emplace_back(Pointer{Pointer::Up, id, x, y}); }
  void resize(int32_t width, int32_t height) { queue_.emplace_back(Resize{width, height}); }
  void activate() { queue_.emplace_back(Activation{true}); }
  void deactivate() { queue_.emplace_back(Activation{false}); }

  // The object a press at the stage point goes to: the topmost visible object whose shape holds the
  // point, raised to the nearest ancestor that takes presses; the stage when there is none. A container
  // with mouseChildren false takes the presses on its whole tree, and one that has mouseEnabled false
  // as well lets them through to what lies beneath it.
  std::shared_ptr<flash::display::InteractiveObject> targetAt(double x, double y);

 private:
  // A touch point going down, moving or coming up, in stage pixels.
  struct Pointer {
    enum Phase : uint8_t { Down, Move, Up } phase;
    int32_t id;
    double x, y;
  };
  struct Resize {
    int32_t width, height;
  };
  // The application brought back (true) or sent away.
  struct Activation {
    bool active;
  };
  using Input = std::variant<Pointer, Resize, Activation>;
  struct Touch {
    std::weak_ptr<flash::display::InteractiveObject> pressed;  // where it went down
    std::weak_ptr<flash::display::InteractiveObject> over;     // what it is over now
    bool primary = false;
  };

  void deliver(const Input& input);
  void down(const Pointer& input);
  void move(const Pointer& input);
  void up(const Pointer& input);
  // The point's touch drag, and the mouse drag when it is the primary point, follow it.
  void moveDrags(int32_t id, bool primary, double x, double y);
  bool primaryPoint(int32_t id) const;
  // mouseOut on what the primary point left, mouseOver on what it entered.
  void hover(Touch& touch, const std::shared_ptr<flash::display::InteractiveObject>& target, double x, double y);
  void mouse(const char* type, const std::shared_ptr<flash::display::InteractiveObject>& target, double x, double y,
             bool buttonDown, std::shared_ptr<flash::display::InteractiveObject> related = nullptr);
  void touch(const char* type, const std::shared_ptr<flash::display::InteractiveObject>& target, double x, double y,
             int32_t id, bool primary);
  static bool touchMode();

  flash::Runtime runtime_;
  double frameRate_;
  bool realTime_;
  std::chrono::steady_clock::time_point startTime_;
  std::vector<Input> queue_;
  std::map<int32_t, Touch> touches_;
  Touch hoverMouse_;  // the primary point between presses
  std::function<void()> render_;
  bool started_ = false;
};

}  // namespace player
