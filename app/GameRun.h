#pragma once
// How both hosts start a run of the game: the movie from the assets folder, the data folder, and a
// player over them with the game's classes registered and the screen's resolution known.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "CommandLine.h"
#include "movie/Movie.h"
#include "player/Player.h"

namespace vantor {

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

// Starts the movie's document class: the run's first tick.
void startDocument(player::Player& player);

}  // namespace vantor
