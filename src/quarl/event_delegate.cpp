#include "quarl/event_delegate.h"

#include <utility>

namespace quarl {

void EventDelegate::Add(std::vector<EventDelegate>& list, Callback callback, bool oneShot) {
  if (callback) list.push_back({std::move(callback), oneShot});
}

void EventDelegate::Execute(std::vector<EventDelegate>& list) {
  const auto run = list;  // callbacks may change the list
  std::erase_if(list, [](const EventDelegate& d) { return d.oneShot; });
  for (const auto& d : run) d.callback();
}

}  // namespace quarl
