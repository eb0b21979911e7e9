// vantor: the game, in a window or headless.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "CommandLine.h"
#include "GameRun.h"
#include "Headless.h"
#include "Window.h"
#include "flash/Trace.h"

namespace {

// The assets beside the executable, unless --assets says otherwise.
std::filesystem::path assetsFolder(const vantor::Options& options, const char* argv0) {
  if (options.assets) return *options.assets;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  return exe.parent_path() / "assets";
}

// Headless, the game's own trace goes to trace.txt in the data folder unless --trace says otherwise,
// so that the run's warnings are not lost among its lines; none when there is no data folder.
std::optional<std::filesystem::path> headlessTrace(const vantor::Options& options) {
  const std::filesystem::path data = vantor::dataFolder(options);
  if (data.empty()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(data, error);
  if (error) return std::nullopt;
  return data / "trace.txt";
}

}  // namespace

int main(int argc, char** argv) {
  vantor::Options options;
  try {
    options = vantor::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vantor::UsageError& e) {
    std::cerr << "vantor: " << e.what() << " (see vantor --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << vantor::usageText();
    return 0;
  }

  // A refused run makes nothing: neither the trace nor the data folder.
  auto plan = vantor::planRun(options, std::cerr);
  if (!plan) return 2;

  std::ofstream traceFile;
  std::optional<std::filesystem::path> traceIn = options.trace;
  if (!traceIn && options.headless) traceIn = headlessTrace(options);
  if (traceIn) {
    traceFile.open(*traceIn, std::ios::binary | std::ios::trunc);
    if (!traceFile && options.trace) {
      std::cerr << "vantor: cannot write the trace to " << options.trace->string() << "\n";
      return 2;
    }
    if (!traceFile) traceIn.reset();  // the data folder's trace could not be made: standard error
  }
  if (traceFile) {
    flash::setTraceSink([&traceFile](std::string_view line) {
      traceFile << line << '\n';
      traceFile.flush();
    });
  }

  const std::filesystem::path assets = assetsFolder(options, argv[0]);
  const int code = options.headless ? vantor::runHeadless(options, std::move(*plan), assets, std::cerr)
                                    : vantor::runWindow(options, std::move(*plan), assets, std::cerr);
  flash::setTraceSink(nullptr);
  if (traceIn && !options.trace) std::cerr << "vantor: the game's trace is in " << traceIn->string() << "\n";
  return code;
}
