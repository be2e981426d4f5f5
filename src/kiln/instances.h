#pragma once
// The single instances of one engine: the shared components and services
// that the client layer reaches through `Instance()`. A new engine starts
// with none, so tests never see each other's instances.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace kiln {

namespace detail {
// A dense number per type, the same for every engine. Instances are reached
// on every request of the hot paths: an index beats hashing the type's name.
size_t NextInstanceSlot();
template <class T>
size_t InstanceSlot() {
  static const size_t slot = NextInstanceSlot();
  return slot;
}
}  // namespace detail

class Instances {
 public:
  Instances() = default;
  Instances(const Instances&) = delete;
  Instances& operator=(const Instances&) = delete;
  ~Instances() { Clear(); }

  // A borrowed instance (a component registers itself in Awake). While
  // bound it is the one Get finds, before any owned one.
  template <class T>
  void Bind(T* instance) {
    Entry& entry = EntryOf(SlotOf<T>());
    entry.bound = true;
    entry.borrowed = instance;
  }
  // Unbinds only when `instance` is the one bound.
  template <class T>
  void Unbind(T* instance) {
    Entry* entry = FindEntry(SlotOf<T>());
    if (entry && entry->bound && entry->borrowed == instance) {
      entry->bound = false;
      entry->borrowed = nullptr;
    }
  }
  template <class T>
  T* Get() const {
    const Entry* entry = FindEntry(SlotOf<T>());
    if (!entry) return nullptr;
    if (entry->bound) return static_cast<T*>(entry->borrowed);
    // Past the end while Clear destroys the owned ones, newest first.
    return entry->owned < owned_.size() ? static_cast<T*>(owned_[entry->owned].get()) : nullptr;
  }
  // An owned instance, made on first use and destroyed with the engine
  // (in reverse order of creation).
  template <class T, class... Args>
  T& GetOrCreate(Args&&... args) {
    if (T* existing = Get<T>()) return *existing;
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *made;
    // The constructor may have made other instances: look the entry up after it.
    EntryOf(SlotOf<T>()).owned = owned_.size();
    owned_.push_back(std::move(made));
    return ref;
  }
  // Drops an owned instance so the next GetOrCreate starts afresh.
  template <class T>
  void Reset() {
    Entry* entry = FindEntry(SlotOf<T>());
    if (!entry || entry->owned == kNone) return;
    const size_t index = entry->owned;
    entry->owned = kNone;
    owned_[index].reset();
  }
  void Clear() {
    for (Entry& entry : entries_) {
      entry.bound = false;
      entry.borrowed = nullptr;
    }
    while (!owned_.empty()) owned_.pop_back();
    entries_.clear();
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Entry {
    bool bound = false;
    void* borrowed = nullptr;
    size_t owned = kNone;  // index into owned_
  };
  template <class T>
  static size_t SlotOf() {
    return detail::InstanceSlot<std::remove_cv_t<T>>();
  }
  const Entry* FindEntry(size_t slot) const { return slot < entries_.size() ? &entries_[slot] : nullptr; }
  Entry* FindEntry(size_t slot) { return slot < entries_.size() ? &entries_[slot] : nullptr; }
  Entry& EntryOf(size_t slot) {
    if (slot >= entries_.size()) entries_.resize(slot + 1);
    return entries_[slot];
  }

  std::vector<Entry> entries_;  // by type slot
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace kiln
