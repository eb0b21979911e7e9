#include "flash/Pool.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "flash/Object.h"

namespace flash {
namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

size_t roundedUp(size_t bytes) {
  return (std::max<size_t>(bytes, 1) + Pool::kBlockStep - 1) / Pool::kBlockStep * Pool::kBlockStep;
}

// The blocks of one class, at the smallest, inside and at the edge of a class, and the largest the pool keeps.
TEST(Pool, BlocksOfAClassAreDistinctAlignedAndTheLastFreedIsReusedFirst) {
  for (const size_t bytes : {size_t{1}, size_t{16}, size_t{17}, size_t{200}, size_t{296}, Pool::kLargestBlock}) {
    SCOPED_TRACE(bytes);
    Pool pool;
    void* a = pool.allocate(bytes);
    void* b = pool.allocate(bytes);
    void* c = pool.allocate(bytes);
    EXPECT_EQ(pool.bytesInUse(), 3 * roundedUp(bytes));
    for (void* p : {a, b, c}) {
      EXPECT_EQ(address(p) % Pool::alignmentOf(bytes), 0u);
      std::memset(p, 0x5a, bytes);  // the whole block is the caller's
    }
    std::vector<uintptr_t> starts{address(a), address(b), address(c)};
    std::sort(starts.begin(), starts.end());
    EXPECT_GE(starts[1] - starts[0], bytes);
    EXPECT_GE(starts[2] - starts[1], bytes);

    pool.deallocate(b, bytes);
    pool.deallocate(a, bytes);
    EXPECT_EQ(pool.bytesInUse(), roundedUp(bytes));
    EXPECT_EQ(pool.allocate(bytes), a);
    EXPECT_EQ(pool.allocate(bytes), b);
    void* fresh = pool.allocate(bytes);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(pool.bytesInUse(), 4 * roundedUp(bytes));
    for (void* p : {a, b, c, fresh}) pool.deallocate(p, bytes);
  }
}

// Blocks of every class, over several chunks: none overlaps another or crosses the end of its chunk, and
// once freed they are all used again before any new chunk is taken.
TEST(Pool, ManyBlocksAcrossChunks) {
  Pool pool;
  std::vector<std::pair<unsigned char*, size_t>> blocks;
  size_t total = 0;
  for (size_t i = 0; total < 3 * Pool::kChunkBytes; ++i) {
    const size_t bytes = 1 + (i * 37) % Pool::kLargestBlock;
    auto* block = static_cast<unsigned char*>(pool.allocate(bytes));
    std::memset(block, static_cast<int>(i & 0xff), bytes);
    blocks.emplace_back(block, bytes);
    total += roundedUp(bytes);
  }
  EXPECT_EQ(pool.bytesInUse(), total);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto [block, bytes] = blocks[i];
    ASSERT_EQ(address(block) % Pool::alignmentOf(bytes), 0u);
    ASSERT_EQ(std::count(block, block + bytes, static_cast<unsigned char>(i & 0xff)), static_cast<ptrdiff_t>(bytes))
        << "block " << i << " was written over";
    if constexpr (Pool::kBlocksFromChunks) {
      ASSERT_EQ(address(block) / Pool::kChunkBytes, (address(block) + bytes - 1) / Pool::kChunkBytes);
    }
  }
  if constexpr (Pool::kBlocksFromChunks) { EXPECT_GE(pool.chunks(), 3u); }

  const size_t chunks = pool.chunks();
  for (const auto& [block, bytes] : blocks) pool.deallocate(block, bytes);
  EXPECT_EQ(pool.bytesInUse(), 0u);
  for (auto& [block, bytes] : blocks) block = static_cast<unsigned char*>(pool.allocate(bytes));
  EXPECT_EQ(pool.chunks(), chunks);
  EXPECT_EQ(pool.bytesInUse(), total);
  for (const auto& [block, bytes] : blocks) pool.deallocate(block, bytes);
}

class Plain : public Object {
  FLASH_CLASS("test.Plain")
 public:
  explicit Plain(int v) : value(v) {}
  int value;
  char payload[200] = {};
};

struct alignas(64) Wide : Object {
  double lanes[8] = {};
};

struct Big : Object {
  char payload[2 * Pool::kLargestBlock] = {};
};

// A runtime object and its control block are one block of the runtime's pool; its memory goes to the next
// object of its size. Over-aligned and large objects are made on the heap.
TEST(Pool, RuntimeObjectsLiveInThePool) {
  const Pool& pool = Pool::objects();
  const size_t before = pool.bytesInUse();
  auto object = create<Plain>(7);
  EXPECT_EQ(object->value, 7);
  const size_t used = pool.bytesInUse() - before;
  EXPECT_GT(used, sizeof(Plain));                         // the object with its counts
  EXPECT_LE(used, sizeof(Plain) + 2 * Pool::kBlockStep);  // in one block

  // The control block stays while a weak pointer holds it.
  std::weak_ptr<Plain> weak = object;
  const void* memory = object.get();
  object.reset();
  EXPECT_EQ(pool.bytesInUse() - before, used);
  weak.reset();
  EXPECT_EQ(pool.bytesInUse(), before);
  const auto next = create<Plain>(8);
  EXPECT_EQ(next.get(), memory);

  const auto wide = create<Wide>();
  const auto big = create<Big>();
  EXPECT_EQ(address(wide.get()) % alignof(Wide), 0u);
  EXPECT_EQ(pool.bytesInUse(), before + used);  // only the Plain made above
}

#ifdef VANTOR_POOL_SANITIZED
// A freed block is poisoned until it is handed out again, so a use of a freed object is caught.
TEST(Pool, AFreedBlockIsPoisonedUntilReused) {
  Pool pool;
  void* block = pool.allocate(48);
  EXPECT_FALSE(__asan_region_is_poisoned(block, 48));
  pool.deallocate(block, 48);
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + 47));
  EXPECT_EQ(pool.allocate(48), block);
  EXPECT_FALSE(__asan_region_is_poisoned(block, 48));
  pool.deallocate(block, 48);
}
#endif

}  // namespace
}  // namespace flash
