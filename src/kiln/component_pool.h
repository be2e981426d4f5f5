#pragma once
// Storage for components, by size class. A frame walks every behaviour, so
// keeping components of one size side by side (instead of scattered among
// their objects' other allocations) is what keeps a frame in cache;
// bench_engine_frame weighs it against plain heap objects.
// Freed blocks are reused, never returned; any thread may allocate or free.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace kiln {

class ComponentPool {
 public:
  static ComponentPool& Instance();

  void* Allocate(std::size_t size);
  void Free(void* block, std::size_t size) noexcept;

 private:
  // A size that is not a multiple of 16 belongs to a type aligned to 8 at
  // most (a size is a multiple of its type's alignment), so blocks may sit
  // 8 bytes apart and a class's blocks touch each other: a frame reading
  // each one's first and last words then reads one cache line per block,
  // not two. Chunks start 16-aligned, so sizes of 16n keep 16-aligned blocks.
  static constexpr std::size_t kGranule = 8;
  static constexpr std::size_t kLargest = 1024;  // bigger ones go to the heap
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static bool Pooled(std::size_t size);
  static std::size_t Rounded(std::size_t size);
  struct FreeBlock {
    FreeBlock* next;
  };
  struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* cursor = nullptr;  // the unused tail of the newest chunk
    std::byte* end = nullptr;
  };

  std::mutex mutex_;  // guards classes_ and chunks_
  std::array<SizeClass, kLargest / kGranule> classes_;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

}  // namespace kiln
