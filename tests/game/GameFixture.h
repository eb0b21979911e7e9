#pragma once
// A run of the shipped main movie with the real document class: the assets' movie, a folder of its
// own standing for the assets beside it (so each test chooses its setup.xml), a data folder, the
// trace captured and the uncaught errors seen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GameClasses.h"
#include "TempDir.h"
#include "com/brimwick/vantor/Main.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/events/Event.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "support/SoundRecording.h"

namespace vantor_test {

inline std::filesystem::path shippedAssets() {
  const char* assets = std::getenv("VANTOR_ASSETS");
  return assets ? std::filesystem::path(assets) : std::filesystem::path(VANTOR_SOURCE_DIR) / "assets";
}

inline std::shared_ptr<const movie::Library> mainMovie() {
  static const std::shared_ptr<const movie::Library> library = movie::Library::loadDirectory(shippedAssets() / "movie");
  return library;
}

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
  }
  ~GameTest() override { flash::setTraceSink(nullptr); }

  // The setup file the game finds beside it; none unless a test writes one.
  void writeSetup(std::string_view markup) { std::ofstream(assets.path() / "setup.xml") << markup; }

  // Makes the player and starts the document class (its first tick).
  void start(int32_t width = 1024, int32_t height = 768) {
    player.emplace(mainMovie(), player::Player::Options{width, height, 1, false, assets.path(), data.path()});
    sounds.listen();
    vantor::registerGameClasses();
    uncaughtListener = runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](flash::events::Event& event) {
          uncaught.push_back(static_cast<flash::events::UncaughtErrorEvent&>(event).error);
        });
    main = std::dynamic_pointer_cast<com::brimwick::vantor::Main>(player->start(mainMovie()->documentClass()));
    ASSERT_TRUE(main);
  }
  void tick(int n = 1) { player->run(n); }

  flash::Runtime& runtime() { return player->runtime(); }
  flash::display::Stage& stage() { return player->stage(); }

  // The lines of a service's log in the data folder (none when it was never written).
  std::vector<nlohmann::json> serviceLog(std::string_view file) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data.path() / file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  // Everything in the data folder, as one text (to look for what must never be written).
  std::string everythingStored() const {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      all += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
  int count(std::string_view trace) const { return static_cast<int>(std::count(traces.begin(), traces.end(), trace)); }
  bool traced(std::string_view trace) const { return count(trace) > 0; }

  TempDir assets;
  TempDir data;
  std::vector<std::string> traces;
  std::vector<flash::Value> uncaught;
  std::optional<player::Player> player;
  SoundRecording sounds;  // of the run since start()
  std::shared_ptr<com::brimwick::vantor::Main> main;
  flash::events::ListenerId uncaughtListener = 0;
};

}  // namespace vantor_test
