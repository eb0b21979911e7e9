#pragma once
// The memory of the runtime's objects: blocks carved from chunks of 2 MB, each aligned to 2 MB and advised
// to the kernel as huge pages, so that a scene of many thousands of objects sits on a few pages and a tick
// that walks them does not miss the TLB at almost every object, as it does with objects scattered over
// malloc's 4 KB pages.
//
// Blocks come in classes of 8-byte steps up to kLargestBlock; a bigger request goes to ::operator new. A
// chunk is cut into spans of 64 KB, and a span holds the blocks of one class. A freed block goes back to its
// span, and the last freed block of a class is reused first, so an object made just after another left takes
// its memory while it may still be in the cache. A span whose blocks are all free goes back to the pool, for
// any class to take; a chunk whose spans are all free goes back to the system, but for one kept in hand. So
// memory that a crowd of one kind of object left is there for the next crowd of another kind.
//
// A run's first chunk is not advised as huge pages until a second is needed: a small run holds only the pages
// it touches, not 2 MB.
//
// Runtime objects are made and let go of on the main thread only (the web worker hands back plain bytes
// and pixels, the audio device's thread reads a copy of the channels), so the pool takes no lock.
//
// Under AddressSanitizer the runtime's objects each come from ::operator new on their own (so LeakSanitizer
// still tells a leaked object); a pool that carves chunks (as a test makes) poisons every byte that is not
// handed out, so a use after free or past a block is caught there too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_POOL_SANITIZED 1
#endif
#endif

namespace flash {

class Pool {
 public:
  // Where blocks come from: chunks carved into spans, or ::operator new one by one (the runtime's objects
  // under AddressSanitizer).
  enum class Source { Chunks, Heap };
#ifdef VANTOR_POOL_SANITIZED
  static constexpr Source kObjectsSource = Source::Heap;
#else
  static constexpr Source kObjectsSource = Source::Chunks;
#endif
  static constexpr bool kBlocksFromChunks = kObjectsSource == Source::Chunks;  // for the runtime's objects
  static constexpr size_t kChunkBytes = size_t{2} << 20;
  static constexpr size_t kSpanBytes = size_t{64} << 10;
  static constexpr size_t kBlockStep = 8;   // the classes' step
  static constexpr size_t kAlignment = 16;  // the most a block is aligned to
  static constexpr size_t kLargestBlock = 1024;

  explicit Pool(Source source = Source::Chunks) : source_(source) {}
  // Gives back the chunks (a pool of its own, as in a test; the runtime's lives as long as the process).
  // Every block must have been taken back.
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The pool of the runtime's objects. It is never destroyed, so an object that outlives main() can still
  // be let go of.
  static Pool& objects();

  // How a block for `bytes` is aligned: to kAlignment when its class's size is a multiple of it, else to
  // kBlockStep. A type's size is a multiple of its alignment, so the block of a type suits it, and an object
  // takes no more than malloc would give it.
  static size_t alignmentOf(size_t bytes) { return classSize(bytes) % kAlignment == 0 ? kAlignment : kBlockStep; }
  // A block of at least `bytes`, aligned to alignmentOf(bytes).
  void* allocate(size_t bytes);
  // Takes back a block from allocate(bytes) with the same `bytes`.
  void deallocate(void* block, size_t bytes) noexcept;

  // The bytes of the blocks handed out and not yet taken back (by their class's size; not what went to
  // ::operator new).
  size_t bytesInUse() const { return bytesInUse_; }
  // The chunks the pool holds now.
  size_t chunks() const { return chunks_.size(); }

 private:
  static constexpr size_t kClasses = kLargestBlock / kBlockStep;
  static constexpr size_t kSpans = kChunkBytes / kSpanBytes;
  static constexpr uint16_t kNoClass = 0xffff;
  static size_t classOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kBlockStep; }
  static size_t sizeOfClass(size_t cls) { return (cls + 1) * kBlockStep; }
  static size_t classSize(size_t bytes) { return sizeOfClass(classOf(bytes)); }

  struct FreeBlock {
    FreeBlock* next;
  };
  // A span's bookkeeping, in the header of its chunk.
  struct Span {
    FreeBlock* free = nullptr;  // its freed blocks, the last freed first
    Span* prev = nullptr;       // in its class's spans with room, or in the pool's free spans
    Span* next = nullptr;
    uint32_t live = 0;        // blocks handed out
    uint32_t carved = 0;      // blocks carved so far, one after another from its start
    uint32_t capacity = 0;    // blocks it can hold
    uint16_t cls = kNoClass;  // kNoClass: a free span
    bool listed = false;      // in its class's spans with room
  };
  // At the start of every chunk; the first span begins after it.
  struct Chunk {
    std::array<Span, kSpans> spans;
    uint32_t freeSpans = 0;
  };
  static constexpr size_t kHeaderBytes = (sizeof(Chunk) + 63) / 64 * 64;

  static Chunk* chunkOf(const void* p);
  static Span* spanOf(const void* p);
  static char* startOf(Span* span);

  void* allocateFromChunks(size_t cls, size_t size);
  void deallocateToChunks(void* block, size_t cls, size_t size) noexcept;
  // A span for the class: a free one, or one of a new chunk.
  Span* takeSpan(size_t cls, size_t size);
  void releaseSpan(Span* span) noexcept;
  void mapChunk();
  void unmapChunk(Chunk* chunk) noexcept;

  void* allocateFromHeap(size_t cls, size_t size);
  void deallocateToHeap(void* block, size_t cls, size_t size) noexcept;

  Source source_;
  std::array<Span*, kClasses> withRoom_{};  // per class: its spans with a free block or room to carve, the
                                            // span of the last freed block first
  Span* freeSpans_ = nullptr;               // the last freed first
  std::vector<Chunk*> chunks_;
  size_t emptyChunks_ = 0;  // chunks whose spans are all free (at most one is kept)
  bool hugePages_ = false;  // whether the chunks are advised as huge pages
  size_t bytesInUse_ = 0;
  // The heap's freed blocks by class, listed outside them: LeakSanitizer does not read poisoned memory, and
  // a link inside a free block would hide the rest of its list, which it would report as leaked.
  std::array<std::vector<void*>, kClasses> heapFree_;
};

// An allocator of the pool, for std::allocate_shared: the object and its control block share one block.
// Types aligned beyond a block's alignment go to ::operator new with their alignment.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  explicit PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if constexpr (alignof(T) > Pool::kAlignment) {
      return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
    } else {
      return static_cast<T*>(Pool::objects().allocate(n * sizeof(T)));
    }
  }
  void deallocate(T* p, size_t n) noexcept {
    if constexpr (alignof(T) > Pool::kAlignment) {
      ::operator delete (p, n * sizeof(T), std::align_val_t{alignof(T)});
    } else {
      Pool::objects().deallocate(p, n * sizeof(T));
    }
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace flash
