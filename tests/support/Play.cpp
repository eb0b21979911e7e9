/*
 * Sets up a play's folders, runs the headless host on them and reads back what the run left. Trace
 * lines arrive through a sink while play() runs. The page, event and sound lists are parsed from
 * the data folder's JSON-lines files on each call, so they are asked for after play().
 */
#include "support/Play.h"

#include <algorithm>
#include <fstream>

#include "CommandLine.h"
#include "Headless.h"
#include "flash/Trace.h"

namespace vantor_test {

namespace fs = std::filesystem;

std::vector<nlohmann::json> jsonLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // parse() throws on a line that is not valid JSON, a blank one included, so a damaged log is not
  // skipped over.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

GameFolders::GameFolders() {
  // A link, not a copy: anything written under movie would land in the source tree.
  fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "assets" / "movie", assets.path() / "movie");
  assets.write("setup.xml",
               "<setup><music_xml>promotion.xml</music_xml><more>true</more>"
               "<flox_id>id</flox_id><flox_key>key</flox_key><flurry_id>key</flurry_id></setup>");
}

PlayFixture::PlayFixture() {
  flash::setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
}

// The sink holds `this`, so it must not outlive the fixture.
PlayFixture::~PlayFixture() { flash::setTraceSink(nullptr); }

// Neither trace nor err is cleared, so a second play in one test appends to both.
int PlayFixture::play(const std::string& script, int frames, uint64_t seed) {
  assets.write("script.txt", script);
  vantor::Options options;
  options.headless = true;
  options.frames = frames;
  options.seed = seed;
  options.dataDir = data.path();
  options.input = assets.path() / "script.txt";
  return vantor::runHeadless(options, assets.path(), err);
}

size_t PlayFixture::at(const std::string& line, size_t from) const {
  // The clamp keeps the start within the trace: with 3 lines and `from` 5, the search is empty and
  // gives 3.
  const auto found =
      std::find(trace.begin() + static_cast<std::ptrdiff_t>(std::min(from, trace.size())), trace.end(), line);
  return static_cast<size_t>(found - trace.begin());
}

std::vector<std::string> PlayFixture::pages() const {
  std::vector<std::string> result;
  // A const json's [] needs the key to exist, so the operation is tested before the name is read.
  for (const auto& line : jsonLines(data.path() / "analytics.jsonl"))
    if (line["operation"] == "logEvent" && line["name"] == "PageOpen") result.push_back(line["properties"]["page"]);
  return result;
}

std::vector<std::string> PlayFixture::backendEvents() const {
  std::vector<std::string> result;
  for (const auto& line : jsonLines(data.path() / "backend.jsonl"))
    if (line["operation"] == "logEvent") result.push_back(line["name"]);
  return result;
}

std::vector<std::string> PlayFixture::soundsStarted() const {
  std::vector<std::string> result;
  for (const auto& line : jsonLines(data.path() / "sounds.jsonl"))
    if (line["event"] == "start") result.push_back(line["sound"]);
  return result;
}

}  // namespace vantor_test
