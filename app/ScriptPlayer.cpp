/*
 * Carries out the script lines due at a frame: points are resolved against the stage as it stands
 * then, input and screenshots go to the host, and dumps are written here. A drag sends its press
 * at once and puts the rest back into the queue for later frames. Failures to find an object or
 * write a file become a ScriptError with the script's name and line, which runWindow tells apart
 * from other errors by its exit code.
 */
#include "ScriptPlayer.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "GameRun.h"
#include "Inspect.h"
#include "flash/display/Stage.h"

namespace vantor {

namespace {

// A point of a script line on the stage now.
flash::geom::Point pointOnStage(flash::display::Stage& stage, const ScriptPoint& point, const std::string& where) {
  if (!point.path) return {point.x, point.y};
  auto object = findByPath(stage, *point.path);
  if (!object) throw ScriptError(where + ": nothing on the stage at " + *point.path);
  return centreOf(*object);
}

}  // namespace

void ScriptPlayer::play(int frame) {
  // take returns a list of its own, so a drag may add to the queue while this loop runs.
  for (const ScriptLine& line : queue_.take(frame)) run(line, frame);
}

void ScriptPlayer::run(const ScriptLine& line, int frame) {
  const std::string where = name_ + ":" + std::to_string(line.line);
  const int32_t id = touchPointOf(line);
  auto pointer = [&](host::Pointer::Phase phase, flash::geom::Point p) {
    host_.input(host::Pointer{phase, id, p.x, p.y});
  };
  // The line stops where its file cannot be written.
  auto writable = [&] {
    if (auto why = whyNotWritable(line.file)) throw ScriptError(where + ": cannot write " + line.file + ": " + *why);
  };
  using Op = ScriptLine::Op;
  switch (line.op) {
    case Op::Press: pointer(host::Pointer::Down, pointOnStage(stage_, line.from, where)); break;
    case Op::Move: pointer(host::Pointer::Move, pointOnStage(stage_, line.from, where)); break;
    case Op::Release: pointer(host::Pointer::Up, pointOnStage(stage_, line.from, where)); break;
    case Op::Tap: {
      // Resolved once, so that both halves of the tap land on the same spot even if the press
      // moves the object.
      const auto p = pointOnStage(stage_, line.from, where);
      pointer(host::Pointer::Down, p);
      pointer(host::Pointer::Up, p);
      break;
    }
    case Op::Drag: {
      // The press now, then one move a frame; the release with the last move.
      const auto from = pointOnStage(stage_, line.from, where);
      // Both ends are resolved before the press is sent: a missing end stops the script without
      // leaving a pointer held down.
      const auto to = pointOnStage(stage_, line.to, where);
      pointer(host::Pointer::Down, from);
      for (ScriptLine& event : dragFollowUps(line, frame, from.x, from.y, to.x, to.y)) queue_.add(std::move(event));
      break;
    }
    case Op::Resize: host_.input(host::Resize{line.width, line.height}); break;
    case Op::Deactivate: host_.input(host::Activation{false}); break;
    case Op::Activate: host_.input(host::Activation{true}); break;
    case Op::Dump: {
      writable();
      std::ofstream out(line.file, std::ios::binary);
      // Shows the stage at this moment. The window's host only queues its events, so a press from
      // the same frame has not reached the stage yet.
      out << dumpDisplayList(stage_);
      // The flush brings out errors the stream's buffer would hide until it closes, such as a full
      // disk.
      if (!out.flush()) throw ScriptError(where + ": cannot write " + line.file);
      break;
    }
    case Op::Screenshot:
      writable();
      try {
        host_.screenshot(line.file);
      } catch (const std::runtime_error& e) { throw ScriptError(where + ": " + e.what()); }
      break;
  }
}

}  // namespace vantor
