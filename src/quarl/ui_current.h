#pragma once
// "The control whose event runs": while a control runs its delegate list,
// it is the current one of its kind, for handlers that ask which one called
// them. Per engine, main thread; nested runs restore the outer control.

#include <memory>

#include "kiln/engine.h"
#include "quarl/event_delegate.h"

namespace quarl {

template <class T>
struct CurrentControl {
  kiln::Ref<T> control;
};

template <class T>
T* CurrentOf() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().GetOrCreate<CurrentControl<T>>().control.get() : nullptr;
}

// The list runs with `control` current; the list may outlive the control
// when a handler destroys it.
template <class T>
void RunAsCurrent(T& control, std::shared_ptr<EventDelegateList> list) {
  auto& slot = control.engine().instances().template GetOrCreate<CurrentControl<T>>();
  const kiln::Ref<T> outer = slot.control;
  slot.control = &control;
  list->Execute(&control.gameObject());
  slot.control = outer;
}

}  // namespace quarl
