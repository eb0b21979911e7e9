/*
 * Decides which addresses count as web addresses or asset files, reads files up to a byte cap, and
 * runs web transfers on one worker thread. fetch files the callback in waiting_ and queues a Job
 * under mutex_; the worker swaps the queues out, drives curl and posts each outcome to the run,
 * where deliver calls the callback. The worker never touches waiting_, which is why that map has
 * no lock. The destructor must join the worker before it frees the multi handle they share.
 */
#include "flash/net/Network.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <new>

#include "flash/Runtime.h"

namespace flash::net {
namespace {

// Takes "svn+ssh" but not "1a", so accessOf reads "1a:b" as a file path.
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

bool isWebScheme(std::string_view scheme) {
  return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
}

// A host name or address, then an optional port of digits: "example.com", "127.0.0.1:8080", "[::1]:80".
bool isHostAndPort(std::string_view hostPort) {
  // In "[::1]:80" the host is "::1" and the port "80"; the brackets keep the address's own colons
  // from being taken for the port's.
  std::string_view host = hostPort, port;
  if (hostPort.starts_with('[')) {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return false;
    host = hostPort.substr(1, close - 1);
    const std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return false;
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return false;
  } else if (const size_t colon = hostPort.find(':'); colon != std::string_view::npos) {
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
    if (port.empty()) return false;
  }
  return !host.empty() && port.size() <= 5 &&
         std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The worker's side of one transfer.
struct Transfer {
  uint64_t id;
  size_t maxBytes;
  CURL* easy;
  std::string body;
  Network::Prepare prepare;
};

// The unnamed argument is curl's item size, which is always 1, so size counts bytes.
size_t receive(char* data, size_t, size_t size, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // The body never exceeds maxBytes, so the subtraction cannot wrap: with a cap of 100 and 90
  // bytes held, a piece of 11 is refused. This also catches bodies that declared no length.
  if (size > transfer.maxBytes - transfer.body.size()) return 0;  // over the cap: stops the transfer
  transfer.body.append(data, size);
  return size;
}

// What the transfer's step makes of its body, on the worker; nothing when the step throws.
std::optional<std::any> prepared(Transfer& transfer) {
  // An exception that left the worker's thread would end the program.
  try {
    return transfer.prepare(std::move(transfer.body));
  } catch (...) { return std::nullopt; }
}

void initCurlOnce() {
  static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialized != CURLE_OK) throw std::bad_alloc();
}

CURL* makeEasy(const Transfer& transfer, const std::string& url, long connectMs, long totalMs) {
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // curl keeps this pointer and the one for WRITEDATA, so the Transfer must stay at its address
  // until the easy handle is cleaned up; the worker holds it in a unique_ptr for that.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // What came from an https address came over https all the way: its redirects stay on https.
  const bool secure = url.size() >= 6 && std::equal(url.begin(), url.begin() + 6, "https:", [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
  // A declared length over the cap fails before the body comes.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
  return easy;
}

}  // namespace

bool isWebAddress(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f || c == '\\';
      }))
    return false;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || !isWebScheme(url.substr(0, colon))) return false;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return isHostAndPort(authority);
}

Access accessOf(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon != std::string_view::npos && isScheme(url.substr(0, colon)))
    return isWebScheme(url.substr(0, colon)) && isWebAddress(url) ? Access::Web : Access::Refused;
  // The length 2 is given because the second character is a zero byte, which would otherwise end
  // the text.
  if (url.starts_with('/') || url.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
    return Access::Refused;
  // Each part between slashes is tested whole: "a/../b" is refused, while "a..b" passes.
  for (size_t start = 0; start <= url.size();) {
    const size_t end = std::min(url.find('/', start), url.size());
    if (url.substr(start, end - start) == "..") return Access::Refused;
    start = end + 1;
  }
  return Access::AssetFile;
}

std::optional<std::string> readFile(const std::filesystem::path& path, size_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The file may have grown since its size was taken, so the cap is tested again.
  if (in.bad() || bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

void answerLater(std::function<void()> fn) {
  Runtime& runtime = Runtime::current();
  // When called in tick 7, the posted function may still run within tick 7; it then posts fn once
  // more instead of calling it.
  runtime.post([fn = std::move(fn), tick = runtime.tickNumber()]() mutable {
    Runtime& answering = Runtime::current();
    if (answering.tickNumber() == tick)
      answering.post(std::move(fn));
    else
      fn();
  });
}

// --- the web client ---------------------------------------------------------------------------

Network& Network::current() { return Runtime::current().extension<Network>(); }

Network::Network() : runtime_(&Runtime::current()) {}

Network::~Network() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(multi_);
  // The worker removes its easy handles before it returns, so the multi handle can go only after
  // this join.
  worker_.join();
  curl_multi_cleanup(multi_);
  // waiting_ goes with this client, while the run is still current: the callbacks let go of what
  // they hold (loaders, listeners) the way the rest of the run does.
}

// Each fetch copies these into its Job, so transfers already queued keep the old limits.
void Network::setTimeouts(long connectMs, long totalMs) {
  connectMs_ = connectMs;
  totalMs_ = totalMs;
}

// The step here wraps the body unchanged, so the any_cast always meets a std::string.
uint64_t Network::fetch(const std::string& url, size_t maxBytes, Done done) {
  return fetch(
      url, maxBytes, [](std::string body) { return std::any(std::move(body)); },
      [done = std::move(done)](std::optional<std::any> answer) {
        done(answer ? std::optional(std::any_cast<std::string>(std::move(*answer))) : std::nullopt);
      });
}

uint64_t Network::fetch(const std::string& url, size_t maxBytes, Prepare prepare, Prepared done) {
  if (!worker_.joinable()) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::bad_alloc();
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kOpenConnections);
    // Without this the kept connections grow with the transfers in flight, and stay.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kIdleConnections);
    worker_ = std::thread(&Network::work, this);
  }
  const uint64_t id = ++lastId_;
  // The callback stays on the run's side and the worker knows it by id alone. The tick number lets
  // deliver hold back an answer that comes within the same tick.
  waiting_.emplace(id, Waiting{std::move(done), runtime_->tickNumber()});
  {
    std::lock_guard lock(mutex_);
    started_.push_back(Job{id, url, maxBytes, connectMs_, totalMs_, std::move(prepare)});
  }
  curl_multi_wakeup(multi_);
  return id;
}

void Network::cancel(uint64_t id) {
  // With its entry gone, an answer already posted finds no callback in deliver. An id already
  // answered or cancelled needs nothing more.
  if (waiting_.erase(id) == 0) return;
  {
    std::lock_guard lock(mutex_);
    cancelled_.push_back(id);
  }
  curl_multi_wakeup(multi_);
}

// The worker: every transfer on one multi handle, so a transfer that hangs holds up no other (but
// while kOpenConnections of them hang, the rest wait for the run's timeouts to end one).
void Network::work() {
  CURLM* multi = multi_;
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers;
  // A cancel may arrive after its transfer has ended, so an unknown id is passed over. The
  // Transfer is freed last because the easy handle points to it.
  const auto end = [&](uint64_t id) {
    const auto found = transfers.find(id);
    if (found == transfers.end()) return;
    curl_multi_remove_handle(multi, found->second->easy);
    curl_easy_cleanup(found->second->easy);
    transfers.erase(found);
  };

  for (;;) {
    std::vector<Job> started;
    std::vector<uint64_t> cancelled;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      // Taking the whole queues keeps the lock short: fetch and cancel never wait for curl's work.
      started.swap(started_);
      cancelled.swap(cancelled_);
    }
    for (Job& job : started) {
      auto transfer = std::make_unique<Transfer>(Transfer{job.id, job.maxBytes, nullptr, {}, std::move(job.prepare)});
      transfer->easy = makeEasy(*transfer, job.url, job.connectMs, job.totalMs);
      if (!transfer->easy || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
        if (transfer->easy) curl_easy_cleanup(transfer->easy);
        answer(job.id, std::nullopt);
        continue;
      }
      transfers.emplace(job.id, std::move(transfer));
    }
    // This comes after the new jobs: a fetch and its cancel may arrive in one round, and the other
    // order would miss the transfer and let it run on.
    for (uint64_t id : cancelled) end(id);

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      long status = 0;
      curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      // To curl a 404 page that arrived whole is a success, so the status is tested too.
      const bool ok = message->data.result == CURLE_OK && status < 400;
      answer(transfer->id, ok ? prepared(*transfer) : std::nullopt);
      // Both message and transfer are invalid after this, so it comes last.
      end(transfer->id);
    }
    // Sleeps until a transfer needs attention, a wakeup comes or a second passes. A wakeup sent
    // before the poll begins still ends it at once, so a job queued after the swap is not left
    // waiting.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  while (!transfers.empty()) end(transfers.begin()->first);
}

void Network::answer(uint64_t id, std::optional<std::any> answer) {
  // The run is alive: it joins this worker before it goes.
  runtime_->post([this, id, answer = std::move(answer)]() mutable { deliver(id, std::move(answer)); });
}

void Network::deliver(uint64_t id, std::optional<std::any> answer) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return;  // cancelled
  if (found->second.tick == runtime_->tickNumber()) {
    // Started from a timer or input of this same tick: the answer waits for the next one.
    runtime_->post([this, id, answer = std::move(answer)]() mutable { deliver(id, std::move(answer)); });
    return;
  }
  // The entry is erased before the call, so done may itself call fetch or cancel, which change
  // waiting_.
  Prepared done = std::move(found->second.done);
  waiting_.erase(found);
  done(std::move(answer));
}

}  // namespace flash::net
