#pragma once
// The run's web client: http: and https: transfers on one worker thread, the answers handed back to
// the main thread in a later tick's loads phase. Nothing here blocks the main thread; a transfer that
// hangs ends at the run's timeouts. A transfer may also have its body worked on by the worker before
// the answer goes back (a picture is decoded there), so that no frame waits for that work either.
// When the run ends, transfers still going are stopped and the worker is joined before anything of the
// run goes away.
//
// Also where an address may be read from, for URLLoader and Loader.

#include <any>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace flash {
class Runtime;
}

namespace flash::net {

// An absolute http: or https: address with a host, and no spaces, backslashes or control characters.
bool isWebAddress(std::string_view url);

enum class Access {
  AssetFile,  // a relative address that stays inside the assets folder
  Web,        // an address for the web client (isWebAddress)
  Refused,    // anything else: another scheme, an absolute path, "..", a backslash or NUL, a bad web address
};
Access accessOf(std::string_view url);

// The file's bytes, or nothing when it is not a readable regular file or holds more than maxBytes.
std::optional<std::string> readFile(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);

// Runs fn on the main thread in the loads phase of a later tick than this call's (a call from the
// timers or input of a tick is answered in the next tick, not in that tick's loads phase).
void answerLater(std::function<void()> fn);

class Network {
 public:
  static constexpr size_t kDocumentCap = 256 * 1024;      // a text for URLLoader
  static constexpr size_t kPictureCap = 8 * 1024 * 1024;  // a picture for Loader
  // Connections: at most kOpenConnections are open at once, transfers past them waiting for one to
  // be free; one that a finished transfer leaves may be kept for the next, up to kIdleConnections,
  // and one that a cancelled transfer held is closed. So however many loads are started and dropped,
  // and at whatever pace, the client holds a bounded number of sockets (and so of open files).
  static constexpr long kOpenConnections = 8;
  static constexpr long kIdleConnections = 4;

  // The web client of the current run.
  static Network& current();

  Network();
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // For the transfers started from now on (defaults 10 s to connect, 30 s in all).
  void setTimeouts(long connectMs, long totalMs);

  // The body of a transfer that succeeded, or nothing when it failed: a network failure, a timeout,
  // an HTTP status of 400 or more, more than 5 redirects or one to another scheme than http or https
  // (than https, for an https address), or a body over `maxBytes` (the transfer stops as soon as it
  // passes).
  using Done = std::function<void(std::optional<std::string> body)>;
  // Fetches a web address (isWebAddress is the caller's check). `done` runs on the main thread in
  // the loads phase of a later tick than this call, once, unless cancelled first; it is held until
  // then (so it keeps what it captures alive) and released with the run otherwise.
  uint64_t fetch(const std::string& url, size_t maxBytes, Done done);

  // Work on the body of a transfer that succeeded, done by the worker before the answer goes to the
  // main thread. It runs off the main thread: it uses only the body and what it holds by value, never
  // the run or anything made in it, and it may be released on either thread. What it returns is the
  // answer; when it throws, the transfer counts as failed.
  using Prepare = std::function<std::any(std::string body)>;
  // What `prepare` made of the body, or nothing when the transfer failed (as for Done).
  using Prepared = std::function<void(std::optional<std::any> answer)>;
  // As fetch above, the body first given to `prepare` on the worker.
  uint64_t fetch(const std::string& url, size_t maxBytes, Prepare prepare, Prepared done);
  // Stops the transfer and drops its answer; `done` is released at once.
  void cancel(uint64_t id);

 private:
  struct Job {
    uint64_t id;
    std::string url;
    size_t maxBytes;
    long connectMs, totalMs;
    Prepare prepare;
  };
  struct Waiting {
    Prepared done;
    uint64_t tick;  // the tick the fetch started in
  };

  void work();
  void answer(uint64_t id, std::optional<std::any> answer);
  void deliver(uint64_t id, std::optional<std::any> answer);

  Runtime* runtime_;  // the run this client belongs to; it outlives the worker

  // Main thread only.
  std::unordered_map<uint64_t, Waiting> waiting_;
  uint64_t lastId_ = 0;
  long connectMs_ = 10'000, totalMs_ = 30'000;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::vector<Job> started_;
  std::vector<uint64_t> cancelled_;
  bool stopping_ = false;
  void* multi_ = nullptr;  // the worker's CURLM, woken when the lists above change
  std::thread worker_;     // started with the first fetch
};

}  // namespace flash::net
