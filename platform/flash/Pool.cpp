#include "flash/Pool.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace flash {

Pool::~Pool() {
#ifdef VANTOR_POOL_SANITIZED
  for (size_t cls = 0; cls < kClasses; ++cls) {
    for (void* block : free_[cls]) {
      ASAN_UNPOISON_MEMORY_REGION(block, sizeOfClass(cls));
      ::operator delete(block, sizeOfClass(cls));
    }
  }
#else
  for (void* chunk : chunks_) munmap(chunk, kChunkBytes);
#endif
}

Pool& Pool::objects() {
  static Pool* const pool = new Pool;
  return *pool;
}

void* Pool::allocate(size_t bytes) {
  if (bytes > kLargestBlock) return ::operator new(bytes);
  const size_t cls = classOf(bytes);
  const size_t size = sizeOfClass(cls);
  void* block = takeFree(cls, size);
  if (!block) block = carve(size);
  bytesInUse_ += size;
  return block;
}

void Pool::deallocate(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes > kLargestBlock) {
    ::operator delete(block, bytes);
    return;
  }
  const size_t cls = classOf(bytes);
  const size_t size = sizeOfClass(cls);
  bytesInUse_ -= size;
  putFree(block, cls, size);
}

#ifdef VANTOR_POOL_SANITIZED

void* Pool::takeFree(size_t cls, size_t size) {
  if (free_[cls].empty()) return nullptr;
  void* block = free_[cls].back();
  free_[cls].pop_back();
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  return block;
}

void Pool::putFree(void* block, size_t cls, size_t size) noexcept {
  // What the object pointed at no longer looks reachable to LeakSanitizer.
  std::memset(block, 0, size);
  try {
    free_[cls].push_back(block);
  } catch (const std::bad_alloc&) {
    ::operator delete(block, size);  // no room to list it: the heap takes it back
    return;
  }
  ASAN_POISON_MEMORY_REGION(block, size);
}

void* Pool::carve(size_t size) { return ::operator new(size); }

#else

namespace {

// A chunk of kChunkBytes aligned to its size: twice that is mapped and what lies outside the aligned
// chunk given back.
void* mapChunk() {
  constexpr size_t size = Pool::kChunkBytes;
  void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t chunk = (begin + size - 1) & ~(size - 1);
  if (chunk > begin) munmap(mapped, chunk - begin);
  if (const uintptr_t after = chunk + size; after < begin + 2 * size)
    munmap(reinterpret_cast<void*>(after), begin + 2 * size - after);
  // Only advice: where the kernel gives no huge page, the chunk works the same on small ones.
  madvise(reinterpret_cast<void*>(chunk), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(chunk);
}

}  // namespace

void* Pool::takeFree(size_t cls, size_t) {
  FreeBlock* block = free_[cls];
  if (block) free_[cls] = block->next;
  return block;
}

void Pool::putFree(void* block, size_t cls, size_t) noexcept {
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = free_[cls];
  free_[cls] = freed;
}

void* Pool::carve(size_t size) {
  if (alignmentOf(size) == kAlignment) {
    cursor_ = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(cursor_) + kAlignment - 1) & ~(kAlignment - 1));
  }
  if (cursor_ > end_ || static_cast<size_t>(end_ - cursor_) < size) {
    // What is left of the chunk (less than a block) stays unused.
    chunks_.reserve(chunks_.size() + 1);
    char* chunk = static_cast<char*>(mapChunk());
    chunks_.push_back(chunk);
    cursor_ = chunk;
    end_ = chunk + kChunkBytes;
  }
  void* block = cursor_;
  cursor_ += size;
  return block;
}

#endif

}  // namespace flash
