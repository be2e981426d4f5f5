#include "kiln/visibility.h"

#include <exception>
#include <string>
#include <vector>

#include "kiln/engine.h"

namespace kiln {

void Visibility::SendBecameVisible(GameObject& object) { Send(object, true); }
void Visibility::SendBecameInvisible(GameObject& object) { Send(object, false); }

void Visibility::Send(GameObject& object, bool visible) {
  if (!object.alive() || !object.activeInHierarchy()) return;
  Engine& engine = object.engine();
  // Handles, so a receiver may destroy its neighbours.
  std::vector<Ref<Behaviour>> receivers;
  for (Component* c : object.components())
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->awoken_) receivers.emplace_back(b);
  const char* what = visible ? "OnBecameVisible" : "OnBecameInvisible";
  for (auto& ref : receivers) {
    Behaviour* b = ref.get();
    if (!b || b->destroying()) continue;
    engine.Dispatch(*b, what, [&] {
      if (visible) b->OnBecameVisible();
      else b->OnBecameInvisible();
    });
  }
}

}  // namespace kiln
