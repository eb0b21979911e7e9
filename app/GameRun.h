#pragma once
// How both hosts start a run of the game: the movie from the assets folder, the data folder, and a
// player over them with the game's classes registered and the screen's resolution known.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "HostInput.h"
#include "Script.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace vantor {

// What a run plays, known before anything of it is made (the trace, the data folder): the input
// script — headless the --input, in the window VANTOR_INPUT_SCRIPT — and, headless, how many frames.
struct RunPlan {
  std::string scriptName;  // empty when there is no script
  std::vector<ScriptLine> script;
  int frames = kDefaultFrames;  // headless: --frames, else until the script's last line, and at least 300
};

// The plan of a run of the options; nothing, after one line on `err` that says why, when the run is
// refused (a script that cannot be read or has a bad line, a line past --frames, a --screenshot
// that cannot be written). It makes nothing.
std::optional<RunPlan> planRun(const Options& options, std::ostream& err);

// Why a file cannot be made or replaced at the path (it is a folder, a file that may not be written, or
// its folder is missing or takes no new files); nothing when it can.
std::optional<std::string> whyNotWritable(const std::filesystem::path& file);

struct RunScreen {
  int32_t width = 1024, height = 768;            // the stage, in pixels
  double resolutionX = 1024, resolutionY = 768;  // the device's screen, as the runtime reports it
  bool realTime = false;                         // the window's real clock, or one frame per tick
};

// The movie of the assets folder; null, with the reason written to `err`, when it cannot be read.
std::shared_ptr<const movie::Library> loadMovie(const std::filesystem::path& assets, std::ostream& err);

// A new run of the movie: the data folder made, the player on the screen, and the game's classes
// registered with the run. A data folder that is missing or cannot be written gets one warning on
// `err`; the run goes on and keeps nothing. The document class waits for startDocument().
std::unique_ptr<player::Player> makeRun(std::shared_ptr<const movie::Library> library, const Options& options,
                                        const std::filesystem::path& assets, const RunScreen& screen,
                                        std::ostream& err);

// Hands a touch point, a resize or the game going out of sight or back to the player, as both hosts do;
// the window's own requests (full screen, closing) are left to the window.
void deliver(player::Player& player, const HostInput& in);

// Starts the movie's document class: the run's first tick.
void startDocument(player::Player& player);

}  // namespace vantor
