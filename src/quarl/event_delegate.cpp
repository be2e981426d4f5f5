#include "quarl/event_delegate.h"

#include <utility>

namespace quarl {

void EventDelegateList::Add(EventDelegate::Callback callback, bool oneShot) {
  if (callback) items_.push_back({std::move(callback), oneShot});
}

void EventDelegateList::Execute() {
  const auto run = items_;  // nothing of the list is touched once callbacks run
  std::erase_if(items_, [](const EventDelegate& d) { return d.oneShot; });
  for (const auto& d : run) d.callback();
}

}  // namespace quarl
