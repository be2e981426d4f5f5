#pragma once
// A multicast event with removal by token. Handlers added or removed while
// it fires take effect from the next firing.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kiln {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Add(Handler h) {
    handlers_.push_back({++last_, std::move(h)});
    return last_;
  }
  void Remove(Token token) {
    for (auto& e : handlers_)
      if (e.token == token) e.fn = nullptr;
    if (firing_ == 0) Compact();
  }
  void Invoke(Args... args) {
    ++firing_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      auto fn = handlers_[i].fn;  // a handler may remove itself while running
      if (fn) fn(args...);
    }
    if (--firing_ == 0) Compact();
  }
  size_t size() const {
    size_t n = 0;
    for (auto& e : handlers_) n += e.fn ? 1 : 0;
    return n;
  }

 private:
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
  }
  struct Entry {
    Token token;
    Handler fn;
  };
  std::vector<Entry> handlers_;
  Token last_ = 0;
  int firing_ = 0;
};

}  // namespace kiln
