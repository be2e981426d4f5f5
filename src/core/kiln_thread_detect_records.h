#pragma once
// The watchdog's breadcrumbs: the latest kMaxRecords texts, oldest first,
// in a ring whose slots keep their storage, so recording one costs no
// allocation once the ring has filled. Written by the main thread, copied
// by the watchdog thread; one lock guards it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class ThreadDetectRecordFuncType : int32_t;

class ThreadDetectRecords {
 public:
  static constexpr size_t kMaxRecords = 50;

  // Adds "name==url==index"; a type without a name shows its number.
  void Add(ThreadDetectRecordFuncType type, int32_t index, std::string_view url);
  std::vector<std::string> Copy() const;
  // The newest text, or empty.
  std::string Newest() const;

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::array<std::string, kMaxRecords> slots_;
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace vorn
