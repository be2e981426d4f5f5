#pragma once
// Instance id -> per-object table, by open addressing: a per-object call
// finds its binding in one probe, mostly, with no division and no chain of
// nodes. The bindings themselves live elsewhere; this holds pointers only,
// each with a small record of its own that moves with it, so that a caller
// can read what it needs from the probed slot without touching the binding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

struct NoRecord {};

template <class T, class Record = NoRecord>
class BindingIndex {
 public:
  struct Entry {
    T* value = nullptr;
    Record record{};
  };

  T* Find(int32_t id) const {
    const Entry* entry = FindEntry(id);
    return entry ? entry->value : nullptr;
  }

  // The entry of `id`, or null; valid until the next Set, Erase or Clear.
  const Entry* FindEntry(int32_t id) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (!slot.entry.value) return nullptr;
      if (slot.id == id) return &slot.entry;
    }
  }
  Entry* FindEntry(int32_t id) { return const_cast<Entry*>(static_cast<const BindingIndex*>(this)->FindEntry(id)); }

  // Adds or replaces the entry of `id`.
  void Set(int32_t id, T* value, Record record = {}) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      Slot& slot = slots_[i];
      if (!slot.entry.value) {
        slot = {id, {value, record}};
        ++count_;
        return;
      }
      if (slot.id == id) {
        slot.entry = {value, record};
        return;
      }
    }
  }

  void Erase(int32_t id) {
    if (slots_.empty()) return;
    size_t hole = Home(id);
    while (slots_[hole].entry.value && slots_[hole].id != id) hole = (hole + 1) & Mask();
    if (!slots_[hole].entry.value) return;
    // Backward shift: later entries of the run move into the hole when their
    // home allows it, so lookups never meet a gap inside a run.
    for (size_t next = (hole + 1) & Mask(); slots_[next].entry.value; next = (next + 1) & Mask()) {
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
    mask_ = 0;
    count_ = 0;
  }

  size_t size() const { return count_; }

 private:
  struct Slot {
    int32_t id = 0;
    Entry entry;
  };

  size_t Mask() const { return mask_; }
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
    mask_ = capacity - 1;
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.entry.value) Set(slot.id, slot.entry.value, slot.entry.record);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;  // slots_.size() - 1, kept rather than derived on every probe
  size_t count_ = 0;
};

}  // namespace vorn
