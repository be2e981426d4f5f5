#pragma once
// The UI toolkit's event-delegate lists: callbacks run in order; one-shot
// ones are dropped after their first run.

#include <functional>
#include <vector>

namespace quarl {

struct EventDelegate {
  using Callback = std::function<void()>;
  Callback callback;
  bool oneShot = false;

  static void Add(std::vector<EventDelegate>& list, Callback callback, bool oneShot = false);
  static void Execute(std::vector<EventDelegate>& list);
};

}  // namespace quarl
