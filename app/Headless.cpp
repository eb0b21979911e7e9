#include "Headless.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "Inspect.h"
#include "Script.h"
#include "flash/media/Audio.h"
#include "flash/net/NavigateToURL.h"
#include "player/Player.h"
#include "player/Renderer.h"
#include "services/EventLog.h"

namespace vantor {

namespace {

// A point of a script line on the stage now.
flash::geom::Point resolve(player::Player& player, const ScriptPoint& point, const std::string& where) {
  if (!point.path) return {point.x, point.y};
  auto object = findByPath(player.stage(), *point.path);
  if (!object) throw ScriptError(where + ": nothing on the stage at " + *point.path);
  return centreOf(*object);
}

// The script's line stops where its file cannot be written.
void requireWritable(const std::string& file, const std::string& where) {
  if (auto why = whyNotWritable(file)) throw ScriptError(where + ": cannot write " + file + ": " + *why);
}

// Draws the stage as it is now and writes it as a PNG.
void screenshot(player::Player& player, player::Renderer& renderer, const std::filesystem::path& file) {
  renderer.resize(player.stage().stageWidth(), player.stage().stageHeight());
  renderer.render(player.stage());
  renderer.writePng(file);
}

class Session {
 public:
  // Plays the script's lines (in frame order); a drag spreads over the frames after its press.
  Session(player::Player& player, player::Renderer& renderer, std::string scriptName, std::vector<ScriptLine> script)
      : player_(player), renderer_(renderer), scriptName_(std::move(scriptName)), queue_(std::move(script)) {}

  // Delivers what the script has for the tick about to run.
  void deliver(int frame) {
    for (const ScriptLine& line : queue_.take(frame)) run(line, frame);
  }

 private:
  void run(const ScriptLine& line, int frame) {
    const std::string where = scriptName_ + ":" + std::to_string(line.line);
    using Op = ScriptLine::Op;
    switch (line.op) {
      case Op::Press:
      case Op::Move:
      case Op::Release:
      case Op::Tap: {
        const auto p = resolve(player_, line.from, where);
        const int32_t id = touchPointOf(line);
        if (line.op == Op::Press || line.op == Op::Tap) player_.pointerDown(p.x, p.y, id);
        if (line.op == Op::Move) player_.pointerMove(p.x, p.y, id);
        if (line.op == Op::Release || line.op == Op::Tap) player_.pointerUp(p.x, p.y, id);
        break;
      }
      case Op::Drag: {
        // The press now, then one move a frame; the release with the last move.
        const auto from = resolve(player_, line.from, where);
        const auto to = resolve(player_, line.to, where);
        player_.pointerDown(from.x, from.y, touchPointOf(line));
        for (ScriptLine& event : dragFollowUps(line, frame, from.x, from.y, to.x, to.y)) queue_.add(std::move(event));
        break;
      }
      case Op::Resize: player_.resize(line.width, line.height); break;
      case Op::Deactivate: player_.deactivate(); break;
      case Op::Activate: player_.activate(); break;
      case Op::Dump: {
        requireWritable(line.file, where);
        std::ofstream out(line.file, std::ios::binary);
        if (!out) throw ScriptError(where + ": cannot write " + line.file);
        out << dumpDisplayList(player_.stage());
        break;
      }
      case Op::Screenshot:
        requireWritable(line.file, where);
        try { screenshot(player_, renderer_, line.file);
        } catch (const std::runtime_error& e) { throw ScriptError(where + ": " + e.what()); }
        break;
    }
  }

  player::Player& player_;
  player::Renderer& renderer_;
  std::string scriptName_;
  ScriptQueue queue_;
};

}  // namespace

int runHeadless(const Options& options, const std::filesystem::path& assets, std::ostream& err) {
  auto plan = planRun(options, err);
  if (!plan) return 2;
  return runHeadless(options, std::move(*plan), assets, err);
}

int runHeadless(const Options& options, RunPlan plan, const std::filesystem::path& assets, std::ostream& err) {
  const auto library = loadMovie(assets, err);
  if (!library) return 1;
  auto run = makeRun(
      library, options, assets,
      {options.screenWidth, options.screenHeight, double(options.screenWidth), double(options.screenHeight), false},
      err);
  player::Player& player = *run;
  if (!player.runtime().dataDir.empty()) {
    flash::media::Audio::current().setLogFile(player.runtime().dataDir / "sounds.jsonl");
  }
  // No browser: the links the game opens are kept in the data folder (links.jsonl).
  flash::net::setOpener([](const std::string& url) {
    services::LogLine line = services::EventLog::line("navigateToURL");
    line["url"] = url;
    services::EventLog("links.jsonl").write(line);
  });
  // Drawn only for screenshots; it also serves BitmapData.draw.
  player::Renderer renderer(player.runtime(), options.screenWidth, options.screenHeight);
  Session session(player, renderer, plan.scriptName, std::move(plan.script));

  try {
    session.deliver(1);
    startDocument(player);
    for (int frame = 2; frame <= plan.frames; ++frame) {
      session.deliver(frame);
      player.tick();
    }
  } catch (const ScriptError& e) {
    err << "vantor: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "vantor: " << e.what() << "\n";
    return 1;
  }
  if (options.screenshot) {
    try {
      screenshot(player, renderer, *options.screenshot);
    } catch (const std::runtime_error& e) {
      err << "vantor: " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace vantor
