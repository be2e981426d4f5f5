/*
 * Replaces the global operator new and operator delete so that each successful allocation and each
 * release updates two process-wide atomic counters: the bytes live now and their peak. An
 * AllocMeter notes the live count when it is built, resets the peak to it, and later reports both
 * relative to that start. Because the counters are shared, allocations made by other threads show
 * up in the figures too.
 */
#include "support/alloc_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed ordering is enough for both counters, since no other data is published through them.
std::atomic<size_t> live_bytes{0};
std::atomic<size_t> peak_bytes{0};

void Count(void* p) {
  if (!p) return;
  // Counts the usable size of the block, not the requested one, because Free can ask for the same
  // number again without knowing the request. fetch_add returns the old total, so the size is
  // added once more to get the new one.
  const size_t now = live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
                     malloc_usable_size(p);
  size_t peak = peak_bytes.load(std::memory_order_relaxed);
  // A failed exchange reloads `peak`, so the loop ends once this thread has stored its total or
  // another has stored one at least as high.
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void* Allocate(size_t size, size_t align) {
  // malloc(0) may return null, which the throwing forms would take for lack of memory.
  if (size == 0) size = 1;
  // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at alignment 64
  // become 128.
  void* p = align <= alignof(std::max_align_t) ? std::malloc(size) : std::aligned_alloc(align, (size + align - 1) / align * align);
  Count(p);
  return p;
}

void Free(void* p) {
  if (!p) return;
  // The size has to be read before free, while the block still exists.
  live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

void* AllocateOrThrow(size_t size, size_t align) {
  void* p = Allocate(size, align);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
void* operator new[](size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
void* operator new(size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<size_t>(align)); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<size_t>(align)); }
// The nothrow forms skip AllocateOrThrow and pass a null result on to the caller.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(align));
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
// The size and alignment passed to these forms are not needed, since Free asks the allocator for
// the size.
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }

namespace vorn_test {

AllocMeter::AllocMeter() : start_(live_bytes.load()) { peak_bytes.store(start_); }

size_t AllocMeter::peak_above_start() const {
  const size_t peak = peak_bytes.load();
  // Both results stop at zero. With a start of 1000 and 800 bytes live, after older blocks were
  // freed, the unsigned difference would wrap to a huge number.
  return peak > start_ ? peak - start_ : 0;
}

size_t AllocMeter::live_above_start() const {
  const size_t live = live_bytes.load();
  return live > start_ ? live - start_ : 0;
}

}  // namespace vorn_test
