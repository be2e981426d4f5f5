#pragma once
// Instance id -> per-object table, by open addressing: a per-object call
// finds its binding in one probe, mostly, with no division and no chain of
// nodes. The bindings themselves live elsewhere; this holds pointers only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

template <class T>
class BindingIndex {
 public:
  T* Find(int32_t id) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (!slot.value) return nullptr;
      if (slot.id == id) return slot.value;
    }
  }

  // Adds or replaces the entry of `id`.
  void Set(int32_t id, T* value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      Slot& slot = slots_[i];
      if (!slot.value) {
        slot = {id, value};
        ++count_;
        return;
      }
      if (slot.id == id) {
        slot.value = value;
        return;
      }
    }
  }

  void Erase(int32_t id) {
    if (slots_.empty()) return;
    size_t hole = Home(id);
    while (slots_[hole].value && slots_[hole].id != id) hole = (hole + 1) & Mask();
    if (!slots_[hole].value) return;
    // Backward shift: later entries of the run move into the hole when their
    // home allows it, so lookups never meet a gap inside a run.
    for (size_t next = (hole + 1) & Mask(); slots_[next].value; next = (next + 1) & Mask()) {
      const size_t home = Home(slots_[next].id);
      if (((next - home) & Mask()) >= ((next - hole) & Mask())) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = {};
    --count_;
  }

  void Clear() {
    slots_.clear();
    count_ = 0;
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    int32_t id = 0;
    T* value = nullptr;
  };

  size_t Mask() const { return slots_.size() - 1; }
  // Consecutive ids take consecutive slots, so a walk over objects made
  // together walks memory in order; the folded high bits spread ids made
  // at a large stride.
  size_t Home(int32_t id) const {
    const uint32_t key = static_cast<uint32_t>(id);
    return (key ^ (key >> 11) ^ (key >> 22)) & Mask();
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    const size_t capacity = old.empty() ? 16 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.value) Set(slot.id, slot.value);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace vorn
