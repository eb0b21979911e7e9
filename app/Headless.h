#pragma once

#include <filesystem>
#include <iosfwd>

#include "CommandLine.h"
#include "GameRun.h"

namespace vantor {

// Plays the game with no window and no audio device on the virtual clock, as fast as it can: the
// frames the options ask for, with the input script's events delivered before the ticks they name.
// Returns the process's exit code (0 done, 1 a failure of the game's files, 2 a bad script).
int runHeadless(const Options& options, RunPlan plan, const std::filesystem::path& assets, std::ostream& err);
// The same, planned first (planRun): a refused run is exit code 2.
int runHeadless(const Options& options, const std::filesystem::path& assets, std::ostream& err);

}  // namespace vantor
