// vantor: the game, in a window or headless.

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "CommandLine.h"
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

}  // namespace

int main(int argc, char** argv) {
  vantor::Options options;
  try {
    options = vantor::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vantor::UsageError& e) {
    std::cerr << "vantor: " << e.what() << "\n\n" << vantor::usageText();
    return 2;
  }
  if (options.help) {
    std::cout << vantor::usageText();
    return 0;
  }

  std::ofstream traceFile;
  if (options.trace) {
    traceFile.open(*options.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      std::cerr << "vantor: cannot write the trace to " << options.trace->string() << "\n";
      return 2;
    }
    flash::setTraceSink([&traceFile](std::string_view line) {
      traceFile << line << '\n';
      traceFile.flush();
    });
  }

  const std::filesystem::path assets = assetsFolder(options, argv[0]);
  const int code = options.headless ? vantor::runHeadless(options, assets, std::cerr)
                                    : vantor::runWindow(options, assets, std::cerr);
  flash::setTraceSink(nullptr);
  return code;
}
