#include "GameRun.h"

#include <unistd.h>

#include <ostream>

#include "GameClasses.h"
#include "flash/system/System.h"

namespace vantor {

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
  const std::filesystem::path data = usableDataFolder(options, err);
  // The host tells the device before the run starts: the run begins with what it was told.
  flash::system::Capabilities::screenResolutionX = screen.resolutionX;
  flash::system::Capabilities::screenResolutionY = screen.resolutionY;
  auto player = std::make_unique<player::Player>(
      std::move(library),
      player::Player::Options{screen.width, screen.height, options.seed, screen.realTime, assets, data});
  registerGameClasses();
  return player;
}

void startDocument(player::Player& player) { player.start(player.runtime().library()->documentClass()); }

}  // namespace vantor
