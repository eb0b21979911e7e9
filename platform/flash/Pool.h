#pragma once
// The memory of the runtime's objects: blocks carved from chunks of 2 MB, each aligned to 2 MB and advised
// to the kernel as huge pages, so that a scene of many thousands of objects sits on a few pages and a tick
// that walks them does not miss the TLB at almost every object, as it does with objects scattered over
// malloc's 4 KB pages.
//
// Blocks come in classes of 8-byte steps up to kLargestBlock; a bigger request goes to ::operator new.
// Each class keeps its freed blocks in a list, the last freed reused first, so an object made just after
// another left takes its memory while it may still be in the cache. Chunks are never given back: the
// game's objects come and go in similar numbers, so what a scene once needed it soon needs again.
//
// Runtime objects are made and let go of on the main thread only (the web worker hands back plain bytes
// and pixels, the audio device's thread reads a copy of the channels), so the pool takes no lock.
//
// Under AddressSanitizer each block comes from ::operator new on its own (so LeakSanitizer still tells a
// leaked object), and a block is poisoned while it waits in its free list, so a use after free is caught.

#include <array>
#include <cstddef>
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
#ifdef VANTOR_POOL_SANITIZED
  static constexpr bool kBlocksFromChunks = false;
#else
  static constexpr bool kBlocksFromChunks = true;
#endif
  static constexpr size_t kChunkBytes = size_t{2} << 20;
  static constexpr size_t kBlockStep = 8;   // the classes' step
  static constexpr size_t kAlignment = 16;  // the most a block is aligned to
  static constexpr size_t kLargestBlock = 1024;

  Pool() = default;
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
  // The chunks taken from the system so far.
  size_t chunks() const { return chunks_.size(); }

 private:
  static constexpr size_t kClasses = kLargestBlock / kBlockStep;
  static size_t classOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kBlockStep; }
  static size_t sizeOfClass(size_t cls) { return (cls + 1) * kBlockStep; }
  static size_t classSize(size_t bytes) { return sizeOfClass(classOf(bytes)); }

  void* carve(size_t size);
  void* takeFree(size_t cls, size_t size);  // null when the class has none
  void putFree(void* block, size_t cls, size_t size) noexcept;

#ifdef VANTOR_POOL_SANITIZED
  // LeakSanitizer does not read poisoned memory: a link inside a free block would hide the rest of its list,
  // which it would report as leaked. The free blocks are listed outside them.
  std::array<std::vector<void*>, kClasses> free_;
#else
  struct FreeBlock {
    FreeBlock* next;
  };
  std::array<FreeBlock*, kClasses> free_{};
#endif
  std::vector<void*> chunks_;
  char* cursor_ = nullptr;  // the unused rest of the latest chunk
  char* end_ = nullptr;
  size_t bytesInUse_ = 0;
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
