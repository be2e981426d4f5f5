#pragma once
// A table keyed by class for the record tables, which every load request
// reads several times. Hashing a class hashes its whole mangled name; the
// few classes these tables hold are found first by the address of that
// name, and only a class not seen yet goes through the hash. Two copies of
// one class's type information (possible across shared libraries) only
// cost a second cache entry: the hashed table stays the one truth.

#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

template <class V>
class RecordClassTable {
 public:
  using Map = std::unordered_map<std::type_index, V>;

  V& operator[](std::type_index type) {
    if (V* cached = Cached(type)) return *cached;
    V& value = all_[type];  // a node: its address stays until it is erased
    seen_.emplace_back(type.name(), &value);
    return value;
  }
  V* find(std::type_index type) {
    if (V* cached = Cached(type)) return cached;
    auto it = all_.find(type);
    if (it == all_.end()) return nullptr;
    seen_.emplace_back(type.name(), &it->second);
    return &it->second;
  }
  const V* find(std::type_index type) const { return const_cast<RecordClassTable*>(this)->find(type); }

  bool empty() const { return all_.empty(); }
  void clear() {
    seen_.clear();
    all_.clear();
  }
  void swap(RecordClassTable& other) noexcept {
    all_.swap(other.all_);
    seen_.swap(other.seen_);
  }
  typename Map::iterator begin() { return all_.begin(); }
  typename Map::iterator end() { return all_.end(); }

 private:
  V* Cached(std::type_index type) const {
    const char* name = type.name();
    for (const auto& [seen_name, value] : seen_)
      if (seen_name == name) return value;
    return nullptr;
  }

  Map all_;
  std::vector<std::pair<const char*, V*>> seen_;
};

}  // namespace vorn
