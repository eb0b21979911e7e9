/*
 * Turns the text of an input script into lines sorted by frame, then hands them out as their
 * frames come. parseScript cuts the text into lines and comments, and parseLine reads the words of
 * one line through Arguments, which moves left to right and throws at the first thing wrong. That
 * LineError is caught in parseScript, which adds the file and line, so one bad line refuses the
 * whole script. While it plays, ScriptQueue merges the parsed lines with those dragFollowUps makes
 * from a drag.
 */
#include "Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <utility>

#include "CommandLine.h"

namespace vantor {
namespace {

using ScriptOp = ScriptLine::Op;

// What is wrong with one line; parseScript puts the file and line in front.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Matched by exact spelling, so "Press" is an unknown command. An op without an entry here cannot
// be written in a script.
constexpr std::pair<std::string_view, ScriptOp> kCommands[] = {
    {"press", ScriptOp::Press},
    {"move", ScriptOp::Move},
    {"release", ScriptOp::Release},
    {"tap", ScriptOp::Tap},
    {"drag", ScriptOp::Drag},
    {"resize", ScriptOp::Resize},
    {"deactivate", ScriptOp::Deactivate},
    {"activate", ScriptOp::Activate},
    {"screenshot", ScriptOp::Screenshot},
    {"dump", ScriptOp::Dump},
};

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The number must fill the token: "12" gives 12, while "12x", "1.5" and "+5" give nothing. A
// number past the range of int gives nothing too, so callers ask tooLarge to tell the two apart.
std::optional<int> parseWhole(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// A number that is not finite, as from_chars spells one ("nan", "-inf", "Infinity", ...).
bool notFinite(std::string_view token) {
  double value = 0;
  const char* end = token.data() + token.size();
  // from_chars refuses a leading '+', so the sign is stepped over first. The token must not be
  // empty, as front() is read.
  auto [stop, error] = std::from_chars(token.data() + (token.front() == '-' || token.front() == '+'), end, value);
  return error == std::errc{} && stop == end && !std::isfinite(value);
}

// A token meant as a number; any other token in the place of a point is a PATH.
bool startsLikeNumber(std::string_view token) {
  char c = token.front();
  // The last test keeps names that merely begin like one as a PATH: "info" stops after "inf" and
  // is a PATH, but "inf" alone is a number, which coordinate then refuses.
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || notFinite(token);
}

// Digits alone, too many for a whole number.
bool tooLarge(std::string_view token) {
  // Means too large only once parseWhole has failed: for "7" it is true as well.
  return !token.empty() && std::ranges::all_of(token, [](char c) { return c >= '0' && c <= '9'; });
}

// The arguments after the command, read left to right; every complaint names the command.
class Arguments {
 public:
  // Keeps views only: the script's text and the token list must outlive it.
  Arguments(std::string_view command, std::span<const std::string_view> tokens) : command_(command), tokens_(tokens) {}

  std::string_view next(std::string_view what) {
    if (next_ == tokens_.size()) fail("missing " + std::string(what));
    return tokens_[next_++];
  }

  // "X Y", or a single PATH token.
  ScriptPoint point(std::string_view which) {
    std::string_view first = next(std::string(which) + " (X Y or PATH)");
    ScriptPoint point;
    if (!startsLikeNumber(first)) {
      if (first.front() == '.' || first.back() == '.' || first.find("..") != first.npos)
        fail("bad PATH " + quoted(first) + ": a step is empty");
      point.path = std::string(first);
      return point;
    }
    // The first token looked like a number, so a second must follow; "press 10" fails with Y
    // missing.
    std::string y = "Y of the " + std::string(which);
    point.x = coordinate(first, "X of the " + std::string(which));
    point.y = coordinate(next(y), y);
    return point;
  }

  int whole(std::string_view what) {
    std::string_view token = next(what);
    auto value = parseWhole(token);
    // Asked before the general complaint, so that 99999999999 is called too large and not badly
    // written.
    if (!value && tooLarge(token)) fail("number " + std::string(token) + " for " + std::string(what) + " is too large");
    if (!value) fail("bad number " + quoted(token) + " for " + std::string(what) + ": expected a whole number");
    return *value;
  }

  // To be called after the command's own arguments are read; before that it would call them extra.
  void end() const {
    if (next_ < tokens_.size()) fail("extra argument " + quoted(tokens_[next_]));
  }

  [[noreturn]] void fail(const std::string& message) const { throw LineError(std::string(command_) + ": " + message); }

 private:
  double coordinate(std::string_view token, const std::string& what) const {
    double value = 0;
    const char* end = token.data() + token.size();
    auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc{} || stop != end) fail("bad number " + quoted(token) + " for " + what);
    // from_chars reads "nan" and "inf" without an error, so they need a check of their own.
    if (!std::isfinite(value)) fail("bad number " + quoted(token) + " for " + what + ": expected a finite number");
    return value;
  }

  std::string_view command_;
  std::span<const std::string_view> tokens_;
  size_t next_ = 0;
};

// Needs at least one token; parseScript skips blank lines before calling it. The line number is
// left at 0 for parseScript to set.
ScriptLine parseLine(std::span<const std::string_view> tokens) {
  ScriptLine line;
  auto frame = parseWhole(tokens[0]);
  if (!frame && tooLarge(tokens[0]))
    throw LineError("frame " + std::string(tokens[0]) + " is past the last frame, " + std::to_string(kLastScriptFrame));
  if (!frame) throw LineError("bad frame " + quoted(tokens[0]) + ": expected a positive whole number");
  if (*frame < 1) throw LineError("frame must be positive, got " + std::to_string(*frame));
  line.frame = *frame;

  if (tokens.size() < 2) throw LineError("missing command after the frame");
  auto command = std::ranges::find(kCommands, tokens[1], &std::pair<std::string_view, ScriptOp>::first);
  if (command == std::end(kCommands)) throw LineError("unknown command " + quoted(tokens[1]));
  line.op = command->second;

  // With just a frame and a command the rest is an empty span, and the first next() says what is
  // missing.
  Arguments args(tokens[1], tokens.subspan(2));
  switch (line.op) {
    case ScriptOp::Press:
    case ScriptOp::Move:
    case ScriptOp::Release:
    case ScriptOp::Tap: line.from = args.point("point"); break;
    case ScriptOp::Drag:
      line.from = args.point("start point");
      line.to = args.point("end point");
      line.steps = args.whole("N (steps)");
      if (line.steps < 1 || line.steps > kMaxDragSteps) {
        args.fail("steps must be from 1 to " + std::to_string(kMaxDragSteps) + ", got " + std::to_string(line.steps));
      }
      // Checked after the steps, which the sum needs. A drag at frame 2147483640 with 10 steps
      // would release at 2147483650, past the last int, and dragFollowUps adds frame and step as
      // ints.
      if (const int64_t release = lastFrameOf(line); release > kLastScriptFrame) {
        args.fail("its release at frame " + std::to_string(release) + " is past the last frame, " +
                  std::to_string(kLastScriptFrame));
      }
      break;
    case ScriptOp::Resize:
      line.width = args.whole("W");
      line.height = args.whole("H");
      if (!validScreenSize(line.width, line.height))
        args.fail("bad size '" + std::to_string(line.width) + " " + std::to_string(line.height) + "': expected W H, " +
                  screenSizeRule() + " (e.g. 1024 768)");
      break;
    case ScriptOp::Deactivate:
    case ScriptOp::Activate: break;
    case ScriptOp::Screenshot:
    // The file is one word: a blank would end the name, and a '#' would start a comment.
    case ScriptOp::Dump: line.file = args.next("FILE"); break;
  }
  args.end();
  return line;
}

// The words are views into the text, not copies. '\r' counts as a blank, so lines ending in "\r\n"
// read the same as those ending in "\n".
std::vector<std::string_view> splitWords(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\v\f";
  std::vector<std::string_view> words;
  for (size_t start = text.find_first_not_of(kSpace); start != text.npos;
       start = text.find_first_not_of(kSpace, start)) {
    size_t end = std::min(text.find_first_of(kSpace, start), text.size());
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

}  // namespace

std::vector<ScriptLine> parseScript(std::string_view text, std::string_view fileName) {
  std::vector<ScriptLine> lines;
  size_t start = 0;
  // The end of the text closes the last line, so it needs no newline. For "a\nb" (size 3) start
  // goes 0, 2, 4 and the loop stops; after a final newline one more empty line is read and
  // skipped.
  for (int number = 1; start <= text.size(); ++number) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view content = text.substr(start, end - start);
    start = end + 1;

    std::vector<std::string_view> tokens = splitWords(content.substr(0, content.find('#')));
    if (tokens.empty()) continue;
    try {
      lines.push_back(parseLine(tokens));
    } catch (const LineError& error) {
      throw ScriptError(std::string(fileName) + ":" + std::to_string(number) + ": " + error.what());
    }
    lines.back().line = number;
  }
  // Stable, because a press and a release on the same frame must stay in the order they were
  // written.
  std::ranges::stable_sort(lines, {}, &ScriptLine::frame);
  lines.shrink_to_fit();  // a player keeps the script while it plays
  return lines;
}

std::vector<ScriptLine> ScriptQueue::take(int frame) {
  std::vector<ScriptLine> lines;
  // Frames up to this one are taken, not just equal ones, so a skipped frame loses no line.
  for (; next_ < script_.size() && script_[next_].frame <= frame; ++next_) lines.push_back(std::move(script_[next_]));
  if (next_ == script_.size()) {  // all taken: its room goes back
    script_ = {};
    next_ = 0;
  }
  // The map is ordered by frame, so leftovers of earlier frames come out before this frame's.
  for (auto it = added_.begin(); it != added_.end() && it->first <= frame; it = added_.erase(it))
    std::ranges::move(it->second, std::back_inserter(lines));
  return lines;
}

std::vector<ScriptLine> dragFollowUps(const ScriptLine& drag, int frame, double fromX, double fromY, double toX,
                                      double toY) {
  std::vector<ScriptLine> events;
  auto later = [&](int step, ScriptLine::Op op, double x, double y) {
    // Copied from the drag so that the event keeps its line number, which errors are reported
    // with.
    ScriptLine event = drag;
    event.op = op;
    event.frame = frame + step;
    // No path is kept: the ends were resolved at the press, and an object that moves later does
    // not bend the drag.
    event.from = ScriptPoint{std::nullopt, x, y};
    events.push_back(std::move(event));
  };
  for (int step = 1; step <= drag.steps; ++step) {
    // At the last step f is exactly 1. A drag from x 0 to 100 in 4 steps, delivered at frame 10,
    // moves to 25, 50, 75 and 100 at frames 11 to 14 and releases at frame 14.
    const double f = double(step) / drag.steps;
    later(step, ScriptLine::Op::Move, fromX + (toX - fromX) * f, fromY + (toY - fromY) * f);
  }
  // Added after the last move of the same frame, an order the queue keeps.
  later(drag.steps, ScriptLine::Op::Release, toX, toY);
  return events;
}

std::vector<ScriptLine> readScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  // An empty file leaves the text empty, which parses to a script of no lines.
  text << in.rdbuf();
  return parseScript(text.str(), file.string());
}

}  // namespace vantor
