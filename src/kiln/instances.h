#pragma once
// The single instances of one engine: the shared components and services
// that the client layer reaches through `Instance()`. A new engine starts
// with none, so tests never see each other's instances.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kiln {

class Instances {
 public:
  Instances() = default;
  Instances(const Instances&) = delete;
  Instances& operator=(const Instances&) = delete;
  ~Instances() { Clear(); }

  // A borrowed instance (a component registers itself in Awake).
  template <class T>
  void Bind(T* instance) {
    borrowed_[typeid(T)] = instance;
  }
  // Unbinds only when `instance` is the one bound.
  template <class T>
  void Unbind(T* instance) {
    auto it = borrowed_.find(typeid(T));
    if (it != borrowed_.end() && it->second == instance) borrowed_.erase(it);
  }
  template <class T>
  T* Get() const {
    if (auto it = borrowed_.find(typeid(T)); it != borrowed_.end()) return static_cast<T*>(it->second);
    if (auto it = owned_index_.find(typeid(T)); it != owned_index_.end())
      return static_cast<T*>(owned_[it->second].get());
    return nullptr;
  }
  // An owned instance, made on first use and destroyed with the engine
  // (in reverse order of creation).
  template <class T, class... Args>
  T& GetOrCreate(Args&&... args) {
    if (T* existing = Get<T>()) return *existing;
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *made;
    owned_index_[typeid(T)] = owned_.size();
    owned_.push_back(std::move(made));
    return ref;
  }
  // Drops an owned instance so the next GetOrCreate starts afresh.
  template <class T>
  void Reset() {
    if (auto it = owned_index_.find(typeid(T)); it != owned_index_.end()) {
      owned_[it->second].reset();
      owned_index_.erase(it);
    }
  }
  void Clear() {
    borrowed_.clear();
    while (!owned_.empty()) owned_.pop_back();
    owned_index_.clear();
  }

 private:
  std::unordered_map<std::type_index, void*> borrowed_;
  std::unordered_map<std::type_index, size_t> owned_index_;
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace kiln
