/*
 * Carries a headless run from its plan to an exit code. The shorter overload plans and passes the
 * plan on; the longer one loads the movie, makes the run, directs sound and link records to files,
 * and then plays each frame's script lines before that frame's tick. The script acts on the player
 * through HeadlessScriptHost, which uses the same renderer as the final screenshot.
 */
#include "Headless.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "flash/media/Audio.h"
#include "flash/net/NavigateToURL.h"
#include "player/Player.h"
#include "player/Renderer.h"
#include "services/EventLog.h"

namespace vantor {

namespace {

// Draws the stage as it is now and writes it as a PNG.
void saveStage(player::Player& player, player::Renderer& renderer, const std::filesystem::path& file) {
  // The stage may have been resized since the last drawing, so the renderer takes its present size
  // first.
  renderer.resize(player.stage().stageWidth(), player.stage().stageHeight());
  renderer.render(player.stage());
  renderer.writePng(file);
}

// An input script's lines handed straight to the player; a screenshot draws the stage as it is then.
class HeadlessScriptHost : public ScriptHost {
 public:
  HeadlessScriptHost(player::Player& player, player::Renderer& renderer) : player_(player), renderer_(renderer) {}

  void input(const HostInput& in) override { deliver(player_, in); }
  void screenshot(const std::filesystem::path& file) override { saveStage(player_, renderer_, file); }

 private:
  // Borrowed, not owned: both must outlive this host. runHeadless declares them before it, so they
  // are destroyed after it.
  player::Player& player_;
  player::Renderer& renderer_;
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
  // With an empty dataDir the joined path would be plain "sounds.jsonl", in the current directory.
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
  HeadlessScriptHost scriptHost(player, renderer);
  ScriptPlayer script(plan.scriptName, std::move(plan.script), player.stage(), scriptHost);

  try {
    // Starting the document is the first tick, so frame 1's lines go before it and the loop begins
    // at 2. For 300 frames that makes one start and 299 ticks; for 1 the loop doesn't run.
    script.play(1);
    startDocument(player);
    for (int frame = 2; frame <= plan.frames; ++frame) {
      script.play(frame);
      player.tick();
    }
  } catch (const ScriptError& e) {
    // A script that fails while playing ends with 2, the same code as a refused plan; other
    // exceptions end with 1.
    err << "vantor: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "vantor: " << e.what() << "\n";
    return 1;
  }
  if (options.screenshot) {
    try {
      saveStage(player, renderer, *options.screenshot);
    } catch (const std::runtime_error& e) {
      err << "vantor: " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace vantor
