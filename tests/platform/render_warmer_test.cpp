// The thread that finds the pages of memory taken ahead: once left, memory it was writing into is the owner's.

#include "player/render/Warmer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace {

using player::render::Warmer;

TEST(RenderWarmerTest, MemoryLeftIsNeverWrittenAgain) {
  // Two ranges of new memory (its pages not found yet: writing into it takes a while) written into, each left
  // as it may be: being written into, or still waiting its turn.
  constexpr size_t kBytes = size_t(24) << 20;
  const std::unique_ptr<uint8_t[]> firstMemory(new uint8_t[kBytes]), secondMemory(new uint8_t[kBytes]);
  const std::span first(firstMemory.get(), kBytes), second(secondMemory.get(), kBytes);
  Warmer warmer;
  warmer.write(first.data(), first.size());
  warmer.write(second.data(), second.size());
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  warmer.leave(second.data());
  warmer.leave(first.data());
  std::ranges::fill(first, 0xab);
  std::ranges::fill(second, 0xcd);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::ranges::all_of(first, [](uint8_t b) { return b == 0xab; }));
  EXPECT_TRUE(std::ranges::all_of(second, [](uint8_t b) { return b == 0xcd; }));
  // A range left before its turn was never written into; its own memory, not another's, is kept from it.
  std::vector<uint8_t> third(kBytes, 1);
  warmer.write(third.data(), third.size());
  warmer.leave(first.data());
  warmer.leave(third.data());
  std::ranges::fill(third, 0xef);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::ranges::all_of(third, [](uint8_t b) { return b == 0xef; }));
}

}  // namespace
