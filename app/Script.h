#pragma once
// Input scripts of the headless player: one event a line, "<frame> <command> <arguments>", '#' for
// comments. A point is "X Y" in stage pixels or a PATH (a dotted path from the stage whose steps
// name a child by instance name or by its class's short name), meaning the centre of that object's
// visible bounds.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor {

struct ScriptPoint {
  std::optional<std::string> path;  // set for a PATH; otherwise x and y
  double x = 0, y = 0;
};

struct ScriptLine {
  enum class Op { Press, Move, Release, Tap, Drag, Resize, Deactivate, Activate, Screenshot, Dump };
  int line = 0;   // 1-based line in the file
  int frame = 0;  // delivered before the tick of this number (ticks count from 1)
  Op op = Op::Tap;
  ScriptPoint from;           // press, move, release, tap, drag start
  ScriptPoint to;             // drag end
  int steps = 0;              // drag: moves between press and release (at least 1)
  int width = 0, height = 0;  // resize
  std::string file;           // screenshot, dump
};

// The most moves a drag may spread over.
constexpr int kMaxDragSteps = 10'000;

// The last frame a script may reach: frame numbers are ints.
constexpr int kLastScriptFrame = std::numeric_limits<int>::max();

// The last frame a line acts on: a drag's release comes `steps` frames after its press. Summed in 64
// bits: a drag near the last frame may reach past it, and parseScript refuses it then.
inline int64_t lastFrameOf(const ScriptLine& line) {
  return line.op == ScriptLine::Op::Drag ? int64_t{line.frame} + line.steps : int64_t{line.frame};
}

// A bad line: "FILE:LINE: what is wrong".
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The lines in frame order (lines of one frame keep the file's order).
std::vector<ScriptLine> parseScript(std::string_view text, std::string_view fileName);
// The script of a file; std::runtime_error when it cannot be read, ScriptError when a line is bad.
std::vector<ScriptLine> readScript(const std::filesystem::path& file);

// The lines of a script waiting for their frames: the script's own, kept once in frame order, and
// those added as it plays (a drag's moves and release). A frame gives its script lines first, in the
// file's order, then the added ones in the order they were added.
class ScriptQueue {
 public:
  // The lines in frame order, as parseScript gives them.
  explicit ScriptQueue(std::vector<ScriptLine> script) : script_(std::move(script)) {}

  void add(ScriptLine line) { added_[line.frame].push_back(std::move(line)); }
  // The lines of the frame (and of any earlier one not taken yet), taken out of the queue.
  std::vector<ScriptLine> take(int frame);
  bool empty() const { return next_ == script_.size() && added_.empty(); }

 private:
  std::vector<ScriptLine> script_;
  size_t next_ = 0;  // the first line of script_ not taken; those before it are emptied
  std::map<int, std::vector<ScriptLine>> added_;
};

// What a drag delivered at `frame` from one stage point to another leaves for later (its press comes
// at once): one move a frame, the release with the last move, each line dated by its frame.
std::vector<ScriptLine> dragFollowUps(const ScriptLine& drag, int frame, double fromX, double fromY, double toX,
                                      double toY);

}  // namespace vantor
