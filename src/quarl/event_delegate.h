#pragma once
// The UI toolkit's event-delegate lists: callbacks run in order; one-shot
// ones are dropped after their first run. A delegate is either a callback
// or, as templates give it, a method name on a target object: every
// component of the target that takes UI methods (UIMethodTarget) receives
// it with the object that raised the event. A widget holds its list through
// a shared pointer so a script that took the list keeps a live one even
// after the widget is gone.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quarl/object_link.h"

namespace quarl {

// A component that UI events may call by method name ("OnClick").
class UIMethodTarget {
 public:
  virtual ~UIMethodTarget() = default;
  virtual void OnUIMethod(std::string_view method, kiln::GameObject* sender) = 0;
};

struct EventDelegate {
  using Callback = std::function<void()>;
  Callback callback;
  bool oneShot = false;
  ObjectLink<kiln::GameObject> target;
  std::string method;
};

class EventDelegateList : public std::enable_shared_from_this<EventDelegateList> {
 public:
  // An empty callback is not added.
  void Add(EventDelegate::Callback callback, bool oneShot = false);
  // A method of `target`'s components; an empty name is not added.
  void Add(kiln::GameObject* target, std::string method, bool oneShot = false);
  // Runs what the list held when called; callbacks may change the list.
  // `sender` is handed to method targets.
  void Execute(kiln::GameObject* sender = nullptr);
  size_t size() const { return items_.size(); }
  void Clear() { items_.clear(); }

  // Templates read and write the method delegates; callbacks are not kept.
  std::vector<EventDelegate>& items() { return items_; }
  const std::vector<EventDelegate>& items() const { return items_; }

 private:
  std::vector<EventDelegate> items_;
};

}  // namespace quarl
