/*
 * Runs a list of event handlers in list order, each either a stored callback or a method name sent
 * to the target's components that take UI methods. Both loops work on copies holding weak handles,
 * because a handler may change the list or destroy objects midway.
 */
#include "quarl/event_delegate.h"

#include <utility>

#include "kiln/behaviour.h"

namespace quarl {
namespace {

void CallMethod(kiln::GameObject& target, const std::string& method, kiln::GameObject* sender) {
  std::vector<kiln::Ref<kiln::Component>> receivers;
  for (kiln::Component* c : target.components())
    if (dynamic_cast<UIMethodTarget*>(c)) receivers.emplace_back(c);
  for (const auto& r : receivers) {
    kiln::Component* c = r.get();
    if (!c) continue;  // an earlier receiver destroyed it
    if (auto* b = dynamic_cast<kiln::Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    dynamic_cast<UIMethodTarget*>(c)->OnUIMethod(method, sender);
  }
}

}  // namespace

void EventDelegateList::Add(EventDelegate::Callback callback, bool oneShot) {
  if (callback) items_.push_back({std::move(callback), oneShot, {}, {}});
}

void EventDelegateList::Add(kiln::GameObject* target, std::string method, bool oneShot) {
  if (!method.empty()) items_.push_back({{}, oneShot, target, std::move(method)});
}

void EventDelegateList::Execute(kiln::GameObject* sender) {
  const auto run = items_;  // nothing of the list is touched once callbacks run
  // One-shots leave the list before any handler runs, so a handler that calls Execute again does
  // not run them a second time.
  std::erase_if(items_, [](const EventDelegate& d) { return d.oneShot; });
  kiln::Ref<kiln::GameObject> from(sender);
  for (const auto& d : run) {
    if (d.callback) {
      d.callback();
    } else if (kiln::GameObject* target = d.target.get()) {
      CallMethod(*target, d.method, from.get());
    }
  }
}

}  // namespace quarl
