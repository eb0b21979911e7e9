#include "flash/Pool.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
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

// Blocks of every class, over several chunks: none overlaps another or crosses the end of its chunk. Every
// other one is then freed and blocks of other sizes made in their place: the blocks still held are untouched,
// and the new ones take memory the freed left before the pool takes a new chunk.
TEST(Pool, ManyBlocksAcrossChunks) {
  Pool pool;
  struct Block {
    unsigned char* at;
    size_t bytes;
    unsigned char mark;
  };
  std::vector<Block> blocks;
  size_t total = 0;
  const auto make = [&](size_t bytes) {
    const auto mark = static_cast<unsigned char>(blocks.size() & 0xff);
    auto* block = static_cast<unsigned char*>(pool.allocate(bytes));
    std::memset(block, mark, bytes);
    blocks.push_back({block, bytes, mark});
    total += roundedUp(bytes);
  };
  const auto check = [&] {
    EXPECT_EQ(pool.bytesInUse(), total);
    for (size_t i = 0; i < blocks.size(); ++i) {
      const auto [block, bytes, mark] = blocks[i];
      ASSERT_EQ(address(block) % Pool::alignmentOf(bytes), 0u);
      ASSERT_EQ(std::count(block, block + bytes, mark), static_cast<ptrdiff_t>(bytes))
          << "block " << i << " was written over";
      ASSERT_EQ(address(block) / Pool::kChunkBytes, (address(block) + bytes - 1) / Pool::kChunkBytes);
    }
  };
  for (size_t i = 0; total < 3 * Pool::kChunkBytes; ++i) make(1 + (i * 37) % Pool::kLargestBlock);
  check();
  EXPECT_GE(pool.chunks(), 3u);

  const size_t chunks = pool.chunks();
  std::vector<Block> kept;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i % 2) {
      kept.push_back(blocks[i]);
    } else {
      pool.deallocate(blocks[i].at, blocks[i].bytes);
      total -= roundedUp(blocks[i].bytes);
    }
  }
  blocks = std::move(kept);
  const size_t freed = 3 * Pool::kChunkBytes - total;
  for (size_t i = 0, made = 0; made < freed / 2; ++i) {
    const size_t bytes = 1 + (i * 53) % Pool::kLargestBlock;
    make(bytes);
    made += roundedUp(bytes);
  }
  check();
  EXPECT_LE(pool.chunks(), chunks + 1);  // (a span's few blocks of a class may be all a class needs)
  for (const Block& block : blocks) pool.deallocate(block.at, block.bytes);
  EXPECT_EQ(pool.bytesInUse(), 0u);
}

// A crowd of blocks of one size let go of: their memory serves the next crowd of another size, and chunks left
// with nothing go back to the system, all but one.
TEST(Pool, MemoryOfOneSizeServesAnotherAndEmptyChunksGoBack) {
  struct Case {
    size_t before, after;  // block sizes: the crowd let go of, the next crowd
  };
  for (const Case c : {Case{392, 296}, Case{296, 392}, Case{24, 1000}, Case{1000, 8}}) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
    Pool pool;
    const auto crowd = [&](size_t bytes, size_t count) {
      std::vector<void*> made;
      for (size_t i = 0; i < count; ++i) made.push_back(pool.allocate(bytes));
      return made;
    };
    const size_t chunkLoads = 5;  // the first crowd fills about this many chunks
    std::vector<void*> first = crowd(c.before, chunkLoads * Pool::kChunkBytes / roundedUp(c.before) * 9 / 10);
    const size_t chunks = pool.chunks();
    EXPECT_GE(chunks, chunkLoads - 1);
    for (void* block : first) pool.deallocate(block, c.before);
    EXPECT_EQ(pool.chunks(), 1u);
    std::vector<void*> second = crowd(c.after, chunks * Pool::kChunkBytes / roundedUp(c.after) * 9 / 10);
    EXPECT_LE(pool.chunks(), chunks + 1);
    for (void* block : second) pool.deallocate(block, c.after);
    EXPECT_EQ(pool.chunks(), 1u);
  }
}

// A pool that has handed out a few small blocks holds only the pages they are on: its first chunk is not made
// resident as a whole, as a huge page would be.
TEST(Pool, ASmallPoolHoldsOnlyThePagesItTouched) {
  Pool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 40; ++i) {
    blocks.push_back(pool.allocate(296));
    std::memset(blocks.back(), 1, 296);
  }
  ASSERT_EQ(pool.chunks(), 1u);
  const long page = sysconf(_SC_PAGESIZE);
  std::vector<unsigned char> resident(Pool::kChunkBytes / static_cast<size_t>(page));
  void* chunk = reinterpret_cast<void*>(address(blocks.front()) & ~(Pool::kChunkBytes - 1));
  ASSERT_EQ(mincore(chunk, Pool::kChunkBytes, resident.data()), 0);
  const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
  EXPECT_LE(pages, 8);  // the chunk's header and the blocks: 13 KB
  for (void* block : blocks) pool.deallocate(block, 296);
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
// A freed block is poisoned until it is handed out again, so a use of a freed object is caught; from chunks,
// so is what lies past a block that nothing has been handed out of, and the memory of a class's emptied span
// when another class takes it.
TEST(Pool, AFreedBlockIsPoisonedUntilReused) {
  for (const Pool::Source source : {Pool::Source::Chunks, Pool::Source::Heap}) {
    SCOPED_TRACE(source == Pool::Source::Chunks ? "chunks" : "heap");
    Pool pool(source);
    void* block = pool.allocate(48);
    void* neighbour = pool.allocate(48);
    EXPECT_FALSE(__asan_region_is_poisoned(block, 48));
    pool.deallocate(block, 48);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + 47));
    EXPECT_EQ(pool.allocate(48), block);
    EXPECT_FALSE(__asan_region_is_poisoned(block, 48));
    pool.deallocate(block, 48);
    pool.deallocate(neighbour, 48);
    if (source == Pool::Source::Chunks) {
      void* other = pool.allocate(200);  // the emptied span, now of another class
      EXPECT_EQ(other, block);
      EXPECT_FALSE(__asan_region_is_poisoned(other, 200));
      EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(other) + 200));
      pool.deallocate(other, 200);
    }
  }
}
#endif

}  // namespace
}  // namespace flash
