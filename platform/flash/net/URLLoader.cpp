#include "flash/net/URLLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "flash/Runtime.h"
#include "flash/errors/Error.h"
#include "flash/events/Event.h"

namespace flash::net {
namespace {

enum class Access { AssetFile, Network, Refused };

bool isScheme(std::string_view text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
         });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Where an address may be read from. A relative address must stay inside the assets folder.
Access accessOf(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon != std::string_view::npos && isScheme(url.substr(0, colon))) {
    const std::string_view scheme = url.substr(0, colon);
    return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https") ? Access::Network
                                                                                    : Access::Refused;
  }
  if (url.starts_with('/') || url.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
    return Access::Refused;
  for (size_t start = 0; start <= url.size();) {
    const size_t end = std::min(url.find('/', start), url.size());
    if (url.substr(start, end - start) == "..") return Access::Refused;
    start = end + 1;
  }
  return Access::AssetFile;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

void URLLoader::load(const std::shared_ptr<URLRequest>& request) {
  if (!request) throw errors::TypeError("Error #2007: Parameter request must be non-null.", 2007);
  const uint64_t load = ++latest_;
  Runtime& runtime = Runtime::current();
  // The answer keeps the loader alive until it is delivered.
  runtime.post([self = self<URLLoader>(), load, tick = runtime.tickNumber(), url = request->url] {
    Runtime& answering = Runtime::current();
    // Loaded from a timer or input of this same tick: the answer still waits for the next one.
    if (answering.tickNumber() == tick)
      answering.post([self, load, url] { self->deliver(load, url); });
    else
      self->deliver(load, url);
  });
}

void URLLoader::close() { ++latest_; }

void URLLoader::deliver(uint64_t load, const std::string& url) {
  if (load != latest_) return;  // replaced or closed
  using namespace events;
  switch (accessOf(url)) {
    case Access::Refused:
      dispatchEvent(create<SecurityErrorEvent>(SecurityErrorEvent::SECURITY_ERROR, false, false,
                                               "Error #2048: Security sandbox violation: " + url, 2048));
      return;
    case Access::Network:
      break;
    case Access::AssetFile:
      if (auto text = readFile(Runtime::current().assetsDir / url)) {
        bytesLoaded = bytesTotal = static_cast<uint32_t>(text->size());
        data = std::move(*text);
        dispatchEvent(create<Event>(Event::COMPLETE));
        return;
      }
      break;
  }
  dispatchEvent(create<IOErrorEvent>(IOErrorEvent::IO_ERROR, false, false, "Error #2032: Stream Error. URL: " + url,
                                     2032));
}

}  // namespace flash::net
