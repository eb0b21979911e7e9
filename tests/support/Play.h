#pragma once
// A headless play of the shipped game through the real host and its input path: the shipped movie
// beside a setup file of the test's own, a data folder, the trace captured line by line.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace vantor_test {

// The lines of a JSON-lines file (none when it was never written).
std::vector<nlohmann::json> jsonLines(const std::filesystem::path& file);

// The folders of a play: the shipped movie beside a setup file of the test's own (its promotion
// document is a local file that is missing: a visit never reaches the network), and a data folder.
struct GameFolders {
  GameFolders();

  TempDir assets, data;
};

class PlayFixture : public ::testing::Test, public GameFolders {
 protected:
  PlayFixture();
  ~PlayFixture() override;

  // Plays the input script for that many frames with the seed; the host's exit status.
  int play(const std::string& script, int frames, uint64_t seed = 1);

  // The index of the first trace line equal to `line` at or after `from`; trace.size() when none.
  size_t at(const std::string& line, size_t from = 0) const;
  // The pages of the analytics "PageOpen" events, in order.
  std::vector<std::string> pages() const;
  // The names of the back-end's events, in order.
  std::vector<std::string> backendEvents() const;
  // The sounds started, in order.
  std::vector<std::string> soundsStarted() const;

  std::vector<std::string> trace;
  std::ostringstream err;
};

}  // namespace vantor_test
