#pragma once
// CommonPool: a first-in first-out queue of reusable items of one class,
// made on demand with the class's no-argument constructor; CommonPoolMgr
// keeps one per class for the current engine. GPU particles, map lines and
// curve data recycle their lists and records through them. Items are
// shared pointers; a pool neither drops nor destroys one and has no size
// limit. Main thread only; nothing is locked.

#include <cstddef>
#include <deque>
#include <memory>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vorn {

// An item that takes part in its recycling. The pools call the first three;
// OnDestroy is for the item's owner.
class IRecyleItem {
 public:
  virtual ~IRecyleItem() = default;
  virtual void OnRecyle() = 0;
  virtual void OnCreate() = 0;
  virtual void OnReuse() = 0;
  virtual void OnDestroy() = 0;
};

namespace common_pool_detail {
// The engine's error line for an item put back while already queued.
void LogRecycledTwice(std::type_index itemClass);

template <class T>
IRecyleItem* RecyleItemOf(T* item) {
  if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<IRecyleItem*>(item);
  else return nullptr;
}
}  // namespace common_pool_detail

template <class T>
class CommonPool {
 public:
  // The item queued first (OnReuse), or a new one (OnCreate).
  std::shared_ptr<T> Get() {
    if (queue_.empty()) {
      auto made = std::make_shared<T>();
      if (IRecyleItem* item = common_pool_detail::RecyleItemOf(made.get())) item->OnCreate();
      return made;
    }
    std::shared_ptr<T> item = std::move(queue_.front());
    queue_.pop_front();
    queued_.erase(item.get());
    if (IRecyleItem* recyle = common_pool_detail::RecyleItemOf(item.get())) recyle->OnReuse();
    return item;
  }
  // OnRecyle, then queued; an item already queued stays queued once and the
  // engine's error log says so.
  void Put(std::shared_ptr<T> item) {
    if (!item) return;
    if (IRecyleItem* recyle = common_pool_detail::RecyleItemOf(item.get())) recyle->OnRecyle();
    if (!queued_.insert(item.get()).second) {
      common_pool_detail::LogRecycledTwice(typeid(T));
      return;
    }
    queue_.push_back(std::move(item));
  }
  size_t Count() const { return queue_.size(); }

 private:
  std::deque<std::shared_ptr<T>> queue_;
  std::unordered_set<const T*> queued_;  // the same items, for the repeat test
};

class CommonPoolMgr {
 public:
  // The pool of T, made on first use, then its Get().
  template <class T>
  static std::shared_ptr<T> Get() {
    auto& pools = Current().pool_dic_;
    auto [it, added] = pools.try_emplace(typeid(T));
    if (added) it->second = std::make_shared<CommonPool<T>>();
    return static_cast<CommonPool<T>*>(it->second.get())->Get();
  }
  // Nothing for an empty item or before any Get of T; else the pool's Put.
  template <class T>
  static void Put(std::shared_ptr<T> item) {
    if (!item) return;
    if (CommonPool<T>* pool = Find<T>()) pool->Put(std::move(item));
  }
  // The pool of T, or null before any Get of T.
  template <class T>
  static CommonPool<T>* Find() {
    auto& pools = Current().pool_dic_;
    auto it = pools.find(typeid(T));
    return it == pools.end() ? nullptr : static_cast<CommonPool<T>*>(it->second.get());
  }

 private:
  static CommonPoolMgr& Current();
  std::unordered_map<std::type_index, std::shared_ptr<void>> pool_dic_;
};

}  // namespace vorn
