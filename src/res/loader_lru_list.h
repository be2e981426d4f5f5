#pragma once
// The unused loaders of one kind, oldest release first: the dictionary and
// the linked list of the loader base in one, with the links kept in the
// loaders themselves, so that reviving, releasing and trimming are constant
// time and allocate nothing. A listed loader is held by the cache pool,
// which unlinks it before letting it go. Main thread.

#include <cstddef>

namespace vorn {

class AbstractLoader;

struct LoaderLruLink {
  AbstractLoader* prev = nullptr;
  AbstractLoader* next = nullptr;
  class LoaderLruList* list = nullptr;  // the list holding the loader, or null
};

class LoaderLruList {
 public:
  LoaderLruList() = default;
  LoaderLruList(const LoaderLruList&) = delete;
  LoaderLruList& operator=(const LoaderLruList&) = delete;
  ~LoaderLruList() { Clear(); }

  size_t size() const { return size_; }
  bool Contains(const AbstractLoader& loader) const;
  // Appends at the tail; a loader already in a list is moved here.
  void PushBack(AbstractLoader& loader);
  // Nothing when the loader is not in this list.
  void Remove(AbstractLoader& loader);
  // The longest unused loader, taken off the list; null when empty.
  AbstractLoader* PopFront();
  void Clear();

 private:
  AbstractLoader* head_ = nullptr;
  AbstractLoader* tail_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vorn
