/*
 * Serves small blocks by size class, either carved from mapped chunks or taken one by one from the
 * heap and kept for reuse. On the chunk path the first span in withRoom_ serves a request; when
 * there is none, takeSpan draws on freeSpans_, and mapChunk refills that. Freeing runs the other
 * way, through releaseSpan to unmapChunk. A span's prev and next serve both kinds of list, so it
 * is in one list at most, and a full span is in none.
 */
#include "flash/Pool.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace flash {

namespace {

// The link of a free block, which sits poisoned inside it under AddressSanitizer.
template <class FreeBlock>
FreeBlock* nextOf(FreeBlock* block) {
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
  FreeBlock* next = block->next;
  ASAN_POISON_MEMORY_REGION(block, sizeof(FreeBlock));
  return next;
}

template <class FreeBlock>
void link(FreeBlock* block, FreeBlock* next) {
  ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
  block->next = next;
  ASAN_POISON_MEMORY_REGION(block, sizeof(FreeBlock));
}

// Doubly linked lists of spans through their prev and next.
template <class Span>
void pushFront(Span*& head, Span* span) {
  span->prev = nullptr;
  span->next = head;
  if (head) head->prev = span;
  head = span;
}

// The span must be in this list: one in no list has a null prev, would be taken for the head, and
// would wipe the list.
template <class Span>
void unlink(Span*& head, Span* span) {
  if (span->prev) {
    span->prev->next = span->next;
  } else {
    head = span->next;
  }
  if (span->next) span->next->prev = span->prev;
  span->prev = span->next = nullptr;
}

}  // namespace

Pool::~Pool() {
  for (size_t cls = 0; cls < kClasses; ++cls) {
    for (void* block : heapFree_[cls]) {
      ASAN_UNPOISON_MEMORY_REGION(block, sizeOfClass(cls));
      ::operator delete(block, sizeOfClass(cls));
    }
  }
  for (Chunk* chunk : chunks_) {
    // Poison is marked by address, so it is cleared before the range goes back and something else
    // can be mapped there.
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
    munmap(chunk, kChunkBytes);
  }
}

Pool& Pool::objects() {
  static Pool* const pool = new Pool(kObjectsSource);
  return *pool;
}

void* Pool::allocate(size_t bytes) {
  if (bytes > kLargestBlock) return ::operator new(bytes);
  // A request of 20 bytes falls in class 2, whose blocks are 24 bytes; bytesInUse_ counts the 24.
  const size_t cls = classOf(bytes);
  const size_t size = sizeOfClass(cls);
  void* block = source_ == Source::Chunks ? allocateFromChunks(cls, size) : allocateFromHeap(cls, size);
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
  if (source_ == Source::Chunks) {
    deallocateToChunks(block, cls, size);
  } else {
    deallocateToHeap(block, cls, size);
  }
}

// --- chunks -----------------------------------------------------------------------------------------------

Pool::Chunk* Pool::chunkOf(const void* p) {
  // Chunks are aligned to their own size, so clearing the low 21 bits of an address inside one
  // gives its start: 0x234567 becomes 0x200000. In spanOf the remaining 0x34567, divided by 64 KB,
  // picks span 3.
  return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kChunkBytes} - 1));
}

Pool::Span* Pool::spanOf(const void* p) {
  Chunk* chunk = chunkOf(p);
  return &chunk->spans[(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(chunk)) / kSpanBytes];
}

char* Pool::startOf(Span* span) {
  // The Span record itself lies in the chunk's header, so its own address leads to the chunk.
  Chunk* chunk = chunkOf(span);
  const auto index = static_cast<size_t>(span - chunk->spans.data());
  return reinterpret_cast<char*>(chunk) + index * kSpanBytes + (index == 0 ? kHeaderBytes : 0);
}

void* Pool::allocateFromChunks(size_t cls, size_t size) {
  Span* span = withRoom_[cls];
  if (!span) {
    span = takeSpan(cls, size);
    pushFront(withRoom_[cls], span);
    span->listed = true;
  }
  void* block;
  // Freed blocks go out before new ones are carved, which keeps use to memory already touched.
  if (span->free) {
    block = span->free;
    span->free = nextOf(span->free);
  } else {
    block = startOf(span) + size_t{span->carved} * size;
    ++span->carved;
  }
  ++span->live;
  // A full span leaves the list, so the head of withRoom_ can serve a request without a search.
  if (!span->free && span->carved == span->capacity) {
    unlink(withRoom_[cls], span);
    span->listed = false;
  }
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  return block;
}

void Pool::deallocateToChunks(void* block, size_t cls, size_t size) noexcept {
  Span* span = spanOf(block);
  ASAN_POISON_MEMORY_REGION(block, size);
  link(static_cast<FreeBlock*>(block), span->free);
  span->free = static_cast<FreeBlock*>(block);
  // A span that was full is in no list and must not be unlinked.
  if (span->listed) unlink(withRoom_[cls], span);
  if (--span->live == 0) {
    span->listed = false;
    // This may unmap the chunk that holds the span's own record, so the span is not touched
    // afterwards.
    releaseSpan(span);
    return;
  }
  // The span of the last freed block first, so that block is the next one handed out.
  pushFront(withRoom_[cls], span);
  span->listed = true;
}

Pool::Span* Pool::takeSpan(size_t cls, size_t size) {
  if (!freeSpans_) mapChunk();
  Span* span = freeSpans_;
  unlink(freeSpans_, span);
  Chunk* chunk = chunkOf(span);
  // Compares the count before the decrement: a chunk that had all 32 spans free stops being an
  // empty one.
  if (chunk->freeSpans-- == kSpans) --emptyChunks_;
  const size_t room = kSpanBytes - (span == chunk->spans.data() ? kHeaderBytes : 0);
  span->cls = static_cast<uint16_t>(cls);
  span->free = nullptr;
  // Carving starts over, so blocks freed in the span's earlier use are forgotten along with its
  // free list.
  span->live = span->carved = 0;
  span->capacity = static_cast<uint32_t>(room / size);
  return span;
}

void Pool::releaseSpan(Span* span) noexcept {
  span->cls = kNoClass;
  pushFront(freeSpans_, span);
  Chunk* chunk = chunkOf(span);
  // emptyChunks_ rises only when this span was the chunk's last one in use. If another empty chunk
  // is already held, this one is unmapped; its spans must all be in freeSpans_ by then, hence the
  // push first.
  if (++chunk->freeSpans == kSpans && ++emptyChunks_ > 1) unmapChunk(chunk);
}

void Pool::mapChunk() {
  // Twice the size is mapped and what lies outside the aligned chunk given back.
  void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(mapped);
  // Rounds up to the next 2 MB boundary. A mapping at 0x300000 gives 0x400000, with 1 MB to trim
  // on either side.
  const uintptr_t aligned = (begin + kChunkBytes - 1) & ~(uintptr_t{kChunkBytes} - 1);
  if (aligned > begin) munmap(mapped, aligned - begin);
  if (const uintptr_t after = aligned + kChunkBytes; after < begin + 2 * kChunkBytes)
    munmap(reinterpret_cast<void*>(after), begin + 2 * kChunkBytes - after);
  try {
    // Room is reserved while the mapping can still be undone, so the push_back below cannot throw
    // and leave a chunk unrecorded.
    chunks_.reserve(chunks_.size() + 1);
  } catch (...) {
    munmap(reinterpret_cast<void*>(aligned), kChunkBytes);
    throw;
  }
  // Only advice: where the kernel gives no huge page, a chunk works the same on small ones. The first chunk
  // stays on small pages until a second is needed.
  if (!chunks_.empty() && !hugePages_) {
    hugePages_ = true;
    // Chunks mapped earlier were advised against huge pages, so they are switched over here. The
    // flag stays set even if the pool shrinks to one chunk again.
    for (Chunk* held : chunks_) madvise(held, kChunkBytes, MADV_HUGEPAGE);
  }
  madvise(reinterpret_cast<void*>(aligned), kChunkBytes, hugePages_ ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);

  auto* chunk = new (reinterpret_cast<void*>(aligned)) Chunk;
  chunks_.push_back(chunk);
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(chunk) + kHeaderBytes, kChunkBytes - kHeaderBytes);
  // Listed so that the chunk's first span is taken first.
  for (size_t i = kSpans; i-- > 0;) pushFront(freeSpans_, &chunk->spans[i]);
  chunk->freeSpans = kSpans;
  ++emptyChunks_;
}

void Pool::unmapChunk(Chunk* chunk) noexcept {
  // The list runs through records inside the chunk, so they are taken out before the memory goes.
  for (Span& span : chunk->spans) unlink(freeSpans_, &span);
  --emptyChunks_;
  chunks_.erase(std::find(chunks_.begin(), chunks_.end(), chunk));
  ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
  munmap(chunk, kChunkBytes);
}

// --- the heap -----------------------------------------------------------------------------------------------

void* Pool::allocateFromHeap(size_t cls, size_t size) {
  // Reuses the last freed block of the class; its poison from deallocateToHeap has to be lifted
  // first.
  if (heapFree_[cls].empty()) return ::operator new(size);
  void* block = heapFree_[cls].back();
  heapFree_[cls].pop_back();
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  return block;
}

void Pool::deallocateToHeap(void* block, size_t cls, size_t size) noexcept {
  // What the object pointed at no longer looks reachable to LeakSanitizer.
  std::memset(block, 0, size);
  try {
    // The list may need to grow, and an exception must not leave this noexcept function.
    heapFree_[cls].push_back(block);
  } catch (const std::bad_alloc&) {
    ::operator delete(block, size);  // no room to list it: the heap takes it back
    return;
  }
  ASAN_POISON_MEMORY_REGION(block, size);
}

}  // namespace flash
