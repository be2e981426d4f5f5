#pragma once
// The behaviours called in one frame phase, in the order they were enabled.
// Removal leaves a hole that is compacted once no iteration is running, so
// behaviours may enable, disable or destroy each other mid-phase.

#include <cstdint>
#include <vector>

#include "kiln/behaviour.h"

namespace kiln {

class FramePhaseList {
 public:
  explicit FramePhaseList(int slot) : slot_(slot) {}

  void Add(Behaviour& b) {
    if (b.phase_slots_[slot_] >= 0) return;
    b.phase_slots_[slot_] = static_cast<int32_t>(items_.size());
    items_.push_back(&b);
  }
  void Remove(Behaviour& b) {
    int32_t& index = b.phase_slots_[slot_];
    if (index < 0) return;
    items_[index] = nullptr;
    index = -1;
    ++holes_;
  }
  // Calls fn for the behaviours present when the iteration began.
  template <class Fn>
  void ForEach(Fn&& fn) {
    ++iterating_;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (Behaviour* b = items_[i]) fn(*b);
    --iterating_;
    if (iterating_ == 0 && holes_ > items_.size() / 4) Compact();
  }
  size_t size() const { return items_.size() - holes_; }

 private:
  void Compact() {
    size_t out = 0;
    for (Behaviour* b : items_) {
      if (!b) continue;
      b->phase_slots_[slot_] = static_cast<int32_t>(out);
      items_[out++] = b;
    }
    items_.resize(out);
    holes_ = 0;
  }

  int slot_;
  std::vector<Behaviour*> items_;
  size_t holes_ = 0;
  int iterating_ = 0;
};

}  // namespace kiln
