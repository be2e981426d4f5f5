#pragma once
// The UI toolkit's event-delegate lists: callbacks run in order; one-shot
// ones are dropped after their first run. A widget holds its list through a
// shared pointer so a script that took the list keeps a live one even after
// the widget is gone.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace quarl {

struct EventDelegate {
  using Callback = std::function<void()>;
  Callback callback;
  bool oneShot = false;
};

class EventDelegateList : public std::enable_shared_from_this<EventDelegateList> {
 public:
  // An empty callback is not added.
  void Add(EventDelegate::Callback callback, bool oneShot = false);
  // Runs what the list held when called; callbacks may change the list.
  void Execute();
  size_t size() const { return items_.size(); }

 private:
  std::vector<EventDelegate> items_;
};

}  // namespace quarl
