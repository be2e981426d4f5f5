#pragma once
// BufferedList<T>: a growable buffer of value-like elements whose first
// Count() slots are in use. The buffer's length as every reader sees it is
// its presented length: the whole allocation, unless a VaryingList presents
// a shorter prefix. Growth, the "full" test and every element access go by
// the presented length, and every access is bounds-checked against it.
//
// Growth doubles (at least 32) or goes to a power of two; it stops at 2^30
// elements with std::length_error and the list unchanged. Not thread-safe.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace vorn {

template <class T>
class BufferedList {
 public:
  static constexpr int32_t MinimumBufferSize = 32;
  static constexpr int32_t ApproximateBufferLevels = 17;
  static constexpr int32_t kMaxLength = int32_t{1} << 30;

  BufferedList() = default;
  BufferedList(const BufferedList&) = delete;
  BufferedList& operator=(const BufferedList&) = delete;
  BufferedList(BufferedList&&) noexcept = default;
  BufferedList& operator=(BufferedList&&) noexcept = default;

  int32_t Count() const { return size_; }
  // The presented length (0 without a buffer).
  int32_t Length() const { return length_; }
  bool HasBuffer() const { return buffer_ != nullptr; }

  void Add(const T& item) {
    if (!buffer_ || size_ >= length_) Allocate();
    buffer_[size_++] = item;
  }

  // Twice the length, at least 32; 32 without a buffer. Never less than the
  // used elements plus one, so a list presented shorter than its Count()
  // loses nothing.
  void Allocate() {
    if (!buffer_) {
      Resize(MinimumBufferSize);
      return;
    }
    Resize(std::max({Doubled(length_), MinimumBufferSize, size_ + 1}));
  }

  void MakeLargerThan(int32_t n) {
    const int64_t m = std::max<int64_t>({size_, MinimumBufferSize, n});
    if (m > kMaxLength) throw std::length_error("BufferedList cannot grow past 2^30 elements");
    if (!buffer_ || m > length_) Resize(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(m))));
  }

  // Inside the used part only; false (nothing changed) elsewhere.
  bool Insert(int32_t index, const T& item) {
    if (index < 0 || index >= size_) return false;
    if (size_ >= length_) Allocate();
    std::move_backward(buffer_.get() + index, buffer_.get() + size_, buffer_.get() + size_ + 1);
    buffer_[index] = item;
    ++size_;
    return true;
  }

  // Inside the used part only; false (nothing changed) elsewhere.
  bool RemoveAt(int32_t index) {
    if (index < 0 || index >= size_) return false;
    Shift(index, -1);
    return true;
  }

  // delta > 0 opens a gap of `delta` slots at `start` (they keep their old
  // values); the room must be there (MakeLargerThan first), else
  // std::out_of_range and nothing changes. delta < 0 removes -delta
  // elements from `start` and resets the vacated tail.
  void Shift(int32_t start, int32_t delta) {
    if (delta == 0) return;
    if (start < 0 || start > size_) throw std::out_of_range("BufferedList::Shift: start outside the used part");
    if (delta > 0) {
      if (static_cast<int64_t>(size_) + delta > length_)
        throw std::out_of_range(fmt::format("BufferedList::Shift: no room for {} more", delta));
      std::move_backward(buffer_.get() + start, buffer_.get() + size_, buffer_.get() + size_ + delta);
      size_ += delta;
      return;
    }
    const int32_t count = -delta;
    if (static_cast<int64_t>(start) + count > size_)
      throw std::out_of_range("BufferedList::Shift: removes past the used part");
    std::move(buffer_.get() + start + count, buffer_.get() + size_, buffer_.get() + start);
    std::fill(buffer_.get() + size_ - count, buffer_.get() + size_, T{});
    size_ -= count;
  }

  // The last element, removed; the default value when empty.
  T Pop() {
    if (!buffer_ || size_ == 0) return T{};
    T item = std::move(buffer_[--size_]);
    buffer_[size_] = T{};
    return item;
  }

  void Clear() {
    if (buffer_) std::fill(buffer_.get(), buffer_.get() + size_, T{});
    size_ = 0;
  }

  void Release() {
    buffer_.reset();
    size_ = 0;
    length_ = 0;
  }

  // Exactly Count() slots; no buffer when empty.
  void Trim() {
    if (size_ == 0) Release();
    else if (size_ != capacity_) Resize(size_);
  }

  // The buffer itself at its presented length (empty without one).
  std::span<T> ToArray() { return {buffer_.get(), static_cast<size_t>(length_)}; }
  std::span<const T> ToArray() const { return {buffer_.get(), static_cast<size_t>(length_)}; }

  // The used elements in the reusable array of the smallest power of two
  // (at least 2) that holds them, its tail reset; from 2^17 on, the buffer
  // itself. Empty when there are no elements. The array is reused by the
  // next call of the same level.
  std::span<T> ToApproximateArray() {
    if (size_ == 0) return {};
    int level = 1;
    while ((int64_t{1} << level) < size_) ++level;
    if (level >= ApproximateBufferLevels) return ToArray();
    if (!approximate_) approximate_ = std::make_unique<std::array<std::unique_ptr<T[]>, ApproximateBufferLevels>>();
    auto& slot = (*approximate_)[static_cast<size_t>(level)];
    const size_t length = size_t{1} << level;
    if (!slot) slot = std::make_unique<T[]>(length);
    std::copy(buffer_.get(), buffer_.get() + size_, slot.get());
    std::fill(slot.get() + size_, slot.get() + length, T{});
    return {slot.get(), length};
  }

  T& operator[](int32_t index) { return buffer_[Checked(index)]; }
  const T& operator[](int32_t index) const { return buffer_[Checked(index)]; }

  int32_t IndexOf(const T& item) const {
    for (int32_t i = 0; i < size_; ++i)
      if (buffer_[i] == item) return i;
    return -1;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  bool Remove(const T& item) { return RemoveAt(IndexOf(item)); }

  // Drops every used element the predicate accepts, keeping the others in
  // order; resets the vacated tail; gives the number removed.
  template <class Pred>
  int32_t RemoveAll(Pred&& match) {
    int32_t kept = 0;
    for (int32_t i = 0; i < size_; ++i) {
      if (match(std::as_const(buffer_[i]))) continue;
      if (kept != i) buffer_[kept] = std::move(buffer_[i]);
      ++kept;
    }
    const int32_t removed = size_ - kept;
    std::fill(buffer_.get() + kept, buffer_.get() + size_, T{});
    size_ = kept;
    return removed;
  }

  template <class Less = std::less<T>>
  void Sort(Less less = Less{}) {
    if (buffer_) std::sort(buffer_.get(), buffer_.get() + size_, less);
  }

  T* begin() { return buffer_.get(); }
  T* end() { return buffer_.get() + size_; }
  const T* begin() const { return buffer_.get(); }
  const T* end() const { return buffer_.get() + size_; }

 protected:
  // Shows only the first `length` slots of the allocation.
  void Present(int32_t length) { length_ = std::clamp(length, 0, capacity_); }
  int32_t capacity() const { return capacity_; }

 private:
  static int32_t Doubled(int32_t length) {
    if (length > kMaxLength / 2) throw std::length_error("BufferedList cannot grow past 2^30 elements");
    return length * 2;
  }

  // A new allocation of `length` slots holding the used elements that fit.
  void Resize(int32_t length) {
    if (length > kMaxLength) throw std::length_error("BufferedList cannot grow past 2^30 elements");
    auto fresh = std::make_unique<T[]>(static_cast<size_t>(length));
    const int32_t keep = std::min(size_, length);
    if (buffer_) std::move(buffer_.get(), buffer_.get() + keep, fresh.get());
    buffer_ = std::move(fresh);
    capacity_ = length;
    length_ = length;
    size_ = keep;
  }

  size_t Checked(int32_t index) const {
    if (index < 0 || index >= length_)
      throw std::out_of_range(fmt::format("BufferedList index {} outside 0..{}", index, length_ - 1));
    return static_cast<size_t>(index);
  }

  std::unique_ptr<T[]> buffer_;
  int32_t capacity_ = 0;  // the allocation
  int32_t length_ = 0;    // what readers see: capacity_ unless presented shorter
  int32_t size_ = 0;
  std::unique_ptr<std::array<std::unique_ptr<T[]>, ApproximateBufferLevels>> approximate_;
};

}  // namespace vorn
