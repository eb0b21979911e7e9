#pragma once
// One reader of input scripts for both hosts: a line does the same in the window and headless. The
// player resolves a line's points on the stage, spreads a drag over the frames after its press,
// refuses a screenshot or dump whose file cannot be written and writes the dumps; the host delivers
// the pointer lines, resizes and activations its own way and saves the screenshots.

#include <filesystem>
#include <string>
#include <vector>

#include "HostInput.h"
#include "Script.h"

namespace flash::display {
class Stage;
}

namespace vantor {

// What a host does with a script's lines.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // A touch point, a resize, or the game going out of sight or coming back.
  virtual void input(const HostInput& in) = 0;
  // Saves the stage as it is now as a PNG; std::runtime_error when it cannot.
  virtual void screenshot(const std::filesystem::path& file) = 0;
};

class ScriptPlayer {
 public:
  // The lines in frame order, as readScript gives them; `name` is the script's file as the errors say it.
  ScriptPlayer(std::string name, std::vector<ScriptLine> lines, flash::display::Stage& stage, ScriptHost& host)
      : name_(std::move(name)), stage_(stage), host_(host), queue_(std::move(lines)) {}

  // Plays the lines for the tick about to run. A line that cannot be played is a ScriptError,
  // "NAME:LINE: what is wrong".
  void play(int frame);
  // Whether every line has been played.
  bool done() const { return queue_.empty(); }

 private:
  void run(const ScriptLine& line, int frame);

  std::string name_;
  flash::display::Stage& stage_;
  ScriptHost& host_;
  ScriptQueue queue_;
};

}  // namespace vantor
