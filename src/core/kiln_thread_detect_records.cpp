/*
 * Formats breadcrumbs into a fixed ring and reads them back by value, all under one lock.
 */
#include "core/kiln_thread_detect_records.h"

#include <charconv>

#include "core/kiln_thread_detect.h"

namespace vorn {
namespace {

// Indexed by the enum's value, so the order must match ThreadDetectRecordFuncType.
constexpr std::array<std::string_view, 8> kTypeNames = {
    "RescacheAddGameObject", "AssetLoaderOnFinish", "AssetBundleLoaderLoad",     "LoadFromFile",
    "AssetLoaderLoad",       "OnAnimationEvent",    "AnimationEventSetCallback", "AnimationEventDestroy",
};

void AppendNumber(std::string& out, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  char digits[12];
  auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, end);
}

}  // namespace

void ThreadDetectRecords::Add(ThreadDetectRecordFuncType type, int32_t index, std::string_view url) {
  const auto value = static_cast<int32_t>(type);
  std::lock_guard lock(mutex_);
  std::string& slot = slots_[next_];
  slot.clear();
  if (value >= 0 && static_cast<size_t>(value) < kTypeNames.size()) {
    slot.append(kTypeNames[static_cast<size_t>(value)]);
  } else {
    AppendNumber(slot, value);
  }
  slot.append("==").append(url).append("==");
  AppendNumber(slot, index);
  next_ = (next_ + 1) % kMaxRecords;
  if (count_ < kMaxRecords) ++count_;
}

std::vector<std::string> ThreadDetectRecords::Copy() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(count_);
  // With 3 records and next_ at 3 this gives 0; once full, with next_ at 3, it gives 3, the slot
  // the next Add overwrites.
  const size_t oldest = (next_ + kMaxRecords - count_) % kMaxRecords;
  for (size_t i = 0; i < count_; ++i) out.push_back(slots_[(oldest + i) % kMaxRecords]);
  return out;
}

std::string ThreadDetectRecords::Newest() const {
  std::lock_guard lock(mutex_);
  // Adding kMaxRecords first keeps the unsigned index from wrapping below zero: next_ at 0 gives
  // slot 49.
  return count_ ? slots_[(next_ + kMaxRecords - 1) % kMaxRecords] : std::string();
}

}  // namespace vorn
