#include "GameRun.h"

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

std::unique_ptr<player::Player> makeRun(std::shared_ptr<const movie::Library> library, const Options& options,
                                        const std::filesystem::path& assets, const RunScreen& screen) {
  const std::filesystem::path data = dataFolder(options);
  if (!data.empty()) {
    std::error_code ignored;  // an unusable folder only means nothing is kept
    std::filesystem::create_directories(data, ignored);
  }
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
