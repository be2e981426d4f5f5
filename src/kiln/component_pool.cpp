/*
 * Serves each block from its size class's free list first, then from the tail of the class's
 * newest chunk. Sizes the pool doesn't take go to the global heap.
 */
#include "kiln/component_pool.h"

#include <new>

namespace kiln {

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Reused blocks would hide a use after free from the address sanitizer.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

ComponentPool& ComponentPool::Instance() {
  static ComponentPool* pool = new ComponentPool;  // outlives every engine, even static ones
  return *pool;
}

bool ComponentPool::Pooled(std::size_t size) { return kPooled && size != 0 && size <= kLargest; }
// A size of 20 rounds up to 24, which is class 24 / 8 - 1 = 2.
std::size_t ComponentPool::Rounded(std::size_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

void* ComponentPool::Allocate(std::size_t size) {
  if (!Pooled(size)) return ::operator new(size);
  const std::size_t rounded = Rounded(size);
  std::lock_guard lock(mutex_);
  SizeClass& sc = classes_[rounded / kGranule - 1];
  if (FreeBlock* block = sc.free) {
    sc.free = block->next;
    return block;
  }
  // A new class has null pointers, so its tail is 0 and the first call makes a chunk. A tail too
  // short for a block is left unused.
  if (static_cast<std::size_t>(sc.end - sc.cursor) < rounded) {
    chunks_.push_back(std::make_unique<std::byte[]>(kChunkBytes));
    sc.cursor = chunks_.back().get();
    sc.end = sc.cursor + kChunkBytes;
  }
  void* block = sc.cursor;
  sc.cursor += rounded;
  return block;
}

// The size must be the one given to Allocate, since it alone picks the heap or the class.
void ComponentPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!Pooled(size)) {
    ::operator delete(block);
    return;
  }
  std::lock_guard lock(mutex_);
  SizeClass& sc = classes_[Rounded(size) / kGranule - 1];
  sc.free = new (block) FreeBlock{sc.free};
}

}  // namespace kiln
