#pragma once
// For tests of the web client: a loopback HTTP server in a thread, a way to wait for answers while the
// game keeps ticking, and PNG pictures made on the spot.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "player/Player.h"

namespace vantor_test {

// An HTTP server on 127.0.0.1 at a free port. Add routes to `server` (httplib::Server) before the
// first request. Each connection serves one request, so no connection outlives its answer.
class LoopbackServer {
 public:
  LoopbackServer() {
    server.set_keep_alive_max_count(1);
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // stop() only ends a server that is already listening.
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    released_.notify_all();
    server.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // The address of a path on this server ("/doc.xml" -> "http://127.0.0.1:<port>/doc.xml").
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The path answers nothing until the server ends.
  void hang(const std::string& path) {
    server.Get(path, [this](const httplib::Request&, httplib::Response&) {
      std::unique_lock lock(mutex_);
      ++hanging_;
      released_.wait(lock, [this] { return ended_; });
    });
  }
  // The path answers a body that never ends, a byte every few milliseconds, until the client goes
  // or the server ends: a transfer that only a cancel stops, and that frees the server's thread when
  // it does.
  void trickle(const std::string& path) {
    // Writing to a connection that the client dropped must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    server.Get(path, [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        {
          std::unique_lock lock(mutex_);
          if (released_.wait_for(lock, std::chrono::milliseconds(5), [this] { return ended_; })) return false;
        }
        return sink.write(".", 1);
      });
    });
  }
  // How many requests are being held by hang().
  int hanging() {
    std::lock_guard lock(mutex_);
    return hanging_;
  }

  httplib::Server server;

 private:
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  int hanging_ = 0;
  bool ended_ = false;
};

// How many TCP connections this process holds open to the port: its client ends only (the server's
// ends have the port on their own side), found through the sockets among its open files.
inline int connectionsTo(int port) {
  std::set<std::string> inodes;
  std::ifstream table("/proc/self/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    if (const size_t colon = remote.find(':');
        colon != std::string::npos && std::stoi(remote.substr(colon + 1), nullptr, 16) == port)
      inodes.insert(inode);
  }
  int count = 0;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(file.path(), error).string();
    if (!error && target.starts_with("socket:[") && inodes.count(target.substr(8, target.size() - 9))) ++count;
  }
  return count;
}

// Ticks the player until `done` holds; fails the test after five minutes of real time, which only a
// fault can take, even in a sanitizer build on a busy machine (the loopback answers at once and
// timeouts in tests are short).
inline bool tickUntil(player::Player& player, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "no answer in five minutes";
      return false;
    }
    player.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A PNG file of the pixels (0xAARRGGBB, row by row).
inline std::string pngOf(int width, int height, const std::vector<uint32_t>& pixels) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) throw std::runtime_error(SDL_GetError());
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, pixels.data() + size_t(y) * width,
                size_t(width) * 4);
  std::string file(size_t(width) * size_t(height) * 4 + 4096, '\0');
  SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
  const bool saved = IMG_SavePNG_RW(surface, out, 0) == 0;
  file.resize(static_cast<size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  if (!saved) throw std::runtime_error(SDL_GetError());
  return file;
}

}  // namespace vantor_test
