/*
 * Prepares a run and passes outside events into it. planRun comes first, since it can refuse a run
 * before anything is made; loadMovie then reads the library, makeRun builds the player on it, and
 * startDocument sets it going. After that, deliver hands over input as it comes. Refusals and load
 * failures are written to the given stream and returned as an empty or null result, which the
 * caller turns into an exit code.
 */
#include "GameRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <variant>

#include "GameClasses.h"
#include "flash/system/System.h"

namespace vantor {

std::optional<std::string> whyNotWritable(const std::filesystem::path& file) {
  // The error_code overloads don't throw: a query that fails counts as false, and the later checks
  // decide.
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return "it is a folder";
  if (std::filesystem::exists(file, error)) {
    if (::access(file.c_str(), W_OK) != 0) return "not allowed to write it";
    return std::nullopt;
  }
  // A bare name such as "shot.png" has an empty parent path, which would fail the folder test
  // below; it means the current directory.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, error)) return "no folder " + folder.string();
  // Making a file in a folder takes both rights: write to add the entry and search to reach it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "not allowed to write in " + folder.string();
  return std::nullopt;
}

std::optional<RunPlan> planRun(const Options& options, std::ostream& err) {
  RunPlan plan;
  std::optional<std::filesystem::path> file = options.input;
  if (!options.headless) {
    // In the window only the environment can name a script; parseCommandLine has already refused
    // --input without --headless.
    if (const char* name = std::getenv("VANTOR_INPUT_SCRIPT"); name && *name) file = name;
  }
  if (file) {
    plan.scriptName = file->string();
    try {
      plan.script = readScript(*file);
    } catch (const std::exception& e) {
      err << "vantor: " << e.what() << "\n";
      return std::nullopt;
    }
  }
  // The frame count and the screenshot concern headless runs only, so a window's plan ends here.
  if (!options.headless) return plan;

  // The run lasts as long as --frames says, else until the script's last line has run.
  for (const ScriptLine& line : plan.script) {
    const int64_t last = lastFrameOf(line);  // at most kLastScriptFrame: parseScript saw to it
    // With --frames 100, a line whose last frame is 120 refuses the whole run, so no event is
    // silently dropped.
    if (options.frames && last > *options.frames) {
      err << "vantor: " << plan.scriptName << ":" << line.line << ": frame " << last << " is past the last frame, "
          << *options.frames << " (--frames)\n";
      return std::nullopt;
    }
    // Starts from kDefaultFrames: a script ending at frame 450 gives 450, one ending at 20 leaves
    // 300.
    plan.frames = int(std::max<int64_t>(plan.frames, last));
  }
  // Replaces the minimum as well: --frames 10 runs 10 frames.
  if (options.frames) plan.frames = *options.frames;
  // A screenshot that could not be written is known before the run, not after it.
  if (options.screenshot) {
    if (auto why = whyNotWritable(*options.screenshot)) {
      err << "vantor: cannot write " << options.screenshot->string() << ": " << *why << "\n";
      return std::nullopt;
    }
  }
  return plan;
}

std::shared_ptr<const movie::Library> loadMovie(const std::filesystem::path& assets, std::ostream& err) {
  try {
    return movie::Library::loadDirectory(assets / "movie");
  } catch (const std::exception& e) {
    err << "vantor: " << e.what() << "\n";
    return nullptr;
  }
}

namespace {

// The data folder made when missing; empty, after a warning, when there is none or it cannot be used.
std::filesystem::path usableDataFolder(const Options& options, std::ostream& err) {
  const std::filesystem::path data = dataFolder(options);
  if (data.empty()) {
    err << "vantor: warning: no data folder ($XDG_DATA_HOME and $HOME are unset, and no --data-dir): "
           "nothing is kept\n";
    return {};
  }
  std::error_code error;
  std::filesystem::create_directories(data, error);
  // create_directories reports no error for a folder that already exists, even one that can't be
  // written, so the rights are checked separately. The error is tested first because the
  // is_directory call without an error_code may throw.
  if (error || !std::filesystem::is_directory(data) || ::access(data.c_str(), W_OK | X_OK) != 0) {
    err << "vantor: warning: cannot keep data in " << data.string() << ": "
        << (error ? error.message() : std::string("not a writable folder")) << "; nothing is kept\n";
    return {};
  }
  return data;
}

}  // namespace

std::unique_ptr<player::Player> makeRun(std::shared_ptr<const movie::Library> library, const Options& options,
                                        const std::filesystem::path& assets, const RunScreen& screen,
                                        std::ostream& err) {
  // Settled before the player is made, because the path goes into its options; empty means that
  // the run keeps nothing.
  const std::filesystem::path data = usableDataFolder(options, err);
  // The host tells the device before the run starts: the run begins with what it was told.
  flash::system::Capabilities::screenResolutionX = screen.resolutionX;
  flash::system::Capabilities::screenResolutionY = screen.resolutionY;
  auto player = std::make_unique<player::Player>(
      std::move(library),
      player::Player::Options{screen.width, screen.height, options.seed, screen.realTime, assets, data});
  // Must follow the player, as the classes go to the current run's registry, and come before
  // startDocument, which needs the document class.
  registerGameClasses();
  return player;
}

void deliver(player::Player& player, const HostInput& in) {
  // At most one branch runs. ToggleFullscreen and Quit match none and have no effect here.
  if (const auto* pointer = std::get_if<host::Pointer>(&in)) {
    switch (pointer->phase) {
      case host::Pointer::Down: player.pointerDown(pointer->x, pointer->y, pointer->id); break;
      case host::Pointer::Move: player.pointerMove(pointer->x, pointer->y, pointer->id); break;
      case host::Pointer::Up: player.pointerUp(pointer->x, pointer->y, pointer->id); break;
    }
  } else if (const auto* size = std::get_if<host::Resize>(&in)) {
    player.resize(size->width, size->height);
  } else if (const auto* activation = std::get_if<host::Activation>(&in)) {
    if (activation->active)
      player.activate();
    else
      player.deactivate();
  }
}

// This counts as frame 1, so a host's own loop of ticks begins at frame 2.
void startDocument(player::Player& player) { player.start(player.runtime().library()->documentClass()); }

}  // namespace vantor
