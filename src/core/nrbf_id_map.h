#pragma once
// A map from object ids to indices for the reader. Writers number objects
// 1, 2, 3... (value types negated), so ids are kept in a flat table indexed
// by the id while they stay dense; the few that do not are hashed (seeded
// per map, so a crafted file cannot pile them onto one slot). Memory stays
// linear in the number of objects either way. A standard hash map in its
// place nearly doubles the time to load a file of 10,000 entries.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kiln/random_secret.h"

namespace vorn::nrbf {

class IdMap {
 public:
  // False (and nothing changed) when the id is already there.
  bool Insert(int32_t id, uint32_t value) {
    uint64_t slot = DenseSlot(id);
    if (slot < dense_.size() || slot < 4 * (size_ + 64)) {
      if (slot >= dense_.size()) GrowDense(std::max<size_t>(slot + 1, dense_.size() * 2));
      if (dense_[slot] != kEmpty) return false;
      dense_[slot] = value;
      ++size_;
      return true;
    }
    if ((hashed_size_ + 1) * 2 > hashed_.size()) Rehash(hashed_.empty() ? 16 : hashed_.size() * 2);
    if (!InsertHashed(id, value)) return false;
    ++size_;
    return true;
  }

  const uint32_t* Find(int32_t id) const {
    uint64_t slot = DenseSlot(id);
    if (slot < dense_.size()) return dense_[slot] == kEmpty ? nullptr : &dense_[slot];
    if (hashed_.empty()) return nullptr;
    for (size_t i = Home(id);; i = (i + 1) & mask_) {
      const Slot& s = hashed_[i];
      if (s.value == kEmpty) return nullptr;
      if (s.id == id) return &s.value;
    }
  }

  size_t size() const { return size_; }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    int32_t id = 0;
    uint32_t value = kEmpty;
  };

  // 0, -1, 1, -2, 2, ... -> 0, 1, 2, 3, 4, ...
  static uint64_t DenseSlot(int32_t id) {
    int64_t wide = id;
    return wide >= 0 ? static_cast<uint64_t>(wide) * 2 : static_cast<uint64_t>(-wide) * 2 - 1;
  }

  size_t Home(int32_t id) const {
    uint64_t mixed = (static_cast<uint64_t>(static_cast<uint32_t>(id)) ^ seed_) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & mask_;
  }

  bool InsertHashed(int32_t id, uint32_t value) {
    for (size_t i = Home(id);; i = (i + 1) & mask_) {
      Slot& s = hashed_[i];
      if (s.value == kEmpty) {
        s = {id, value};
        ++hashed_size_;
        return true;
      }
      if (s.id == id) return false;
    }
  }

  // Ids hashed while the flat table was smaller move into it, so every id
  // lives in exactly one part: the flat one when its slot is inside it.
  void GrowDense(size_t size) {
    dense_.resize(size, kEmpty);
    if (hashed_size_ == 0) return;
    std::vector<Slot> old = std::move(hashed_);
    hashed_.assign(old.size(), Slot{});
    hashed_size_ = 0;
    for (const Slot& s : old) {
      if (s.value == kEmpty) continue;
      if (const uint64_t slot = DenseSlot(s.id); slot < dense_.size()) {
        dense_[slot] = s.value;
      } else {
        InsertHashed(s.id, s.value);
      }
    }
  }

  void Rehash(size_t capacity) {
    std::vector<Slot> old = std::move(hashed_);
    hashed_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    hashed_size_ = 0;
    for (const Slot& s : old)
      if (s.value != kEmpty) InsertHashed(s.id, s.value);
  }

  std::vector<uint32_t> dense_;
  std::vector<Slot> hashed_;
  uint64_t seed_ = kiln::RandomSecret();
  size_t mask_ = 0;
  size_t hashed_size_ = 0;
  size_t size_ = 0;
};

}  // namespace vorn::nrbf
