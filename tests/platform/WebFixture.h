#pragma once
// For tests of the web client: a loopback HTTP server in a thread, a way to wait for answers while the
// game keeps ticking, and PNG pictures made on the spot.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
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

// Ticks the player until `done` holds; fails the test after a minute of real time, which only a
// fault can take (the loopback answers at once and timeouts in tests are short).
inline bool tickUntil(player::Player& player, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "no answer in a minute";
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
