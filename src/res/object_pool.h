#pragma once
// ObjectPool: a stack of reusable items for per-frame work (the UI
// toolkit's draw calls reuse dynamic materials through it). T is a handle
// that reads as false when it holds nothing: a pointer, a kiln::Ref, a
// shared pointer. The pool neither makes nor destroys items and has no
// size limit. Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vorn {

template <class T>
class ObjectPool {
 public:
  ObjectPool() { Init(16); }

  // An empty stack with room for `poolSize` items.
  void Init(size_t poolSize) {
    pool_ = {};
    pool_.reserve(poolSize);
  }
  // The item put last, taken off the stack; an empty handle when there is
  // none (the caller then makes one).
  T GetObject() {
    if (pool_.empty()) return T{};
    T item = std::move(pool_.back());
    pool_.pop_back();
    return item;
  }
  // An empty handle, or an item already held, is not pushed: two later
  // GetObject calls would hand one item to two users.
  void PutObject(T obj) {
    if (!obj || std::find(pool_.begin(), pool_.end(), obj) != pool_.end()) return;
    pool_.push_back(std::move(obj));
  }
  void Clear() { pool_.clear(); }
  size_t Count() const { return pool_.size(); }

  // For the pool's user; the pool never calls it.
  std::function<T()> CreateFunc;

 private:
  std::vector<T> pool_;
};

}  // namespace vorn
