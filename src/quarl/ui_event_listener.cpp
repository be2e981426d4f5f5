/*
 * Returns the listener already on an object, or adds one when there is none.
 */
#include "quarl/ui_event_listener.h"

namespace quarl {

UIEventListener& UIEventListener::Get(kiln::GameObject& go) {
  if (UIEventListener* listener = go.GetComponent<UIEventListener>()) return *listener;
  return go.AddComponent<UIEventListener>();
}

}  // namespace quarl
