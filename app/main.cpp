// vantor: the game, in a window or headless.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

#include "CommandLine.h"
#include "GameRun.h"
#include "Headless.h"
#include "TraceFile.h"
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

// The game's own trace goes to the data folder unless --trace says otherwise, so that the run's
// warnings are not lost among its lines: trace.txt, or trace.2.txt and so on while another run
// on the same folder holds it. None when there is no data folder or the trace cannot be made there.
std::optional<vantor::TraceFile> dataFolderTrace(const vantor::Options& options) {
  const std::filesystem::path data = vantor::dataFolder(options);
  if (data.empty()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(data, error);
  if (error) return std::nullopt;
  std::string why;
  return vantor::TraceFile::inFolder(data, why);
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

  std::optional<vantor::TraceFile> trace;
  if (options.trace) {
    std::string why;
    trace = vantor::TraceFile::open(*options.trace, why);
    if (!trace) {
      std::cerr << "vantor: cannot write the trace to " << options.trace->string() << ": " << why << "\n";
      return 2;
    }
    flash::setTraceSink([&trace](std::string_view line) { trace->write(line); });
  } else {
    // The data folder's trace is made at the game's first line, so that a run that never starts the
    // game (no window opens, the movie cannot be read) neither makes the folder nor empties the last
    // run's trace. Without it, standard error.
    bool tried = false;
    flash::setTraceSink([&](std::string_view line) {
      if (!std::exchange(tried, true)) trace = dataFolderTrace(options);
      if (trace)
        trace->write(line);
      else
        std::cerr << line << '\n';
    });
  }

  const std::filesystem::path assets = assetsFolder(options, argv[0]);
  const int code = options.headless ? vantor::runHeadless(options, std::move(*plan), assets, std::cerr)
                                    : vantor::runWindow(options, std::move(*plan), assets, std::cerr);
  flash::setTraceSink(nullptr);
  if (trace && !options.trace) std::cerr << "vantor: the game's trace is in " << trace->path().string() << "\n";
  return code;
}
