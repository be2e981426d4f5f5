// Activation, enabling and destruction: the lifecycle callbacks in the
// engine's order.
#include <algorithm>

#include "kiln/engine.h"

namespace kiln {
namespace {

// Returns refs in a separate list, because the callbacks run over it may add, remove or destroy
// components.
std::vector<Ref<Behaviour>> BehavioursOf(const GameObject& go) {
  std::vector<Ref<Behaviour>> out;
  for (Component* c : go.components())
    if (auto* b = dynamic_cast<Behaviour*>(c)) out.emplace_back(b);
  return out;
}

// Pre-order: an object before its children.
void CollectSubtree(GameObject& go, std::vector<Ref<GameObject>>& out) {
  out.emplace_back(&go);
  for (Transform* child : go.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

// --- enabling -----------------------------------------------------------------------

void Engine::ActivateBehaviour(Behaviour& b) {
  // Awake depends only on the object being active, so a disabled behaviour gets it too and stops
  // at the enabled_ check below.
  if (!b.awoken_) {
    b.awoken_ = true;
    Dispatch(b, "Awake", [&b] { b.Awake(); });
    // Awake may have destroyed the behaviour or deactivated its object.
    if (!b.alive() || b.destroying_ || !b.gameObject().active_in_hierarchy_) return;
  }
  // If Awake switched the behaviour off and on again, the nested call has already run OnEnable,
  // and active_enabled_ prevents a second one.
  if (!b.enabled_ || b.active_enabled_) return;
  b.active_enabled_ = true;
  if (b.started_)
    AddToPhaseLists(b);
  else
    pending_start_.emplace_back(&b);
  // Called after the queueing above, so an OnEnable that disables the behaviour is fully undone by
  // DeactivateBehaviour.
  Dispatch(b, "OnEnable", [&b] { b.OnEnable(); });
}

void Engine::AddToPhaseLists(Behaviour& b) {
  if (!(b.unused_phases_ & Behaviour::kFixedUpdatePhase)) fixed_list_.Add(b);
  if (!(b.unused_phases_ & Behaviour::kUpdatePhase)) update_list_.Add(b);
  if (!(b.unused_phases_ & Behaviour::kLateUpdatePhase)) late_list_.Add(b);
}

void Engine::DropUnusedPhase(Behaviour& b, uint8_t phase_bit) {
  if (phase_bit & Behaviour::kFixedUpdatePhase) fixed_list_.Remove(b);
  if (phase_bit & Behaviour::kUpdatePhase) update_list_.Remove(b);
  if (phase_bit & Behaviour::kLateUpdatePhase) late_list_.Remove(b);
}

void Engine::DeactivateBehaviour(Behaviour& b) {
  // Makes repeated calls harmless: the destroy paths call this more than once, and OnDisable still
  // runs once per activation.
  if (!b.active_enabled_) return;
  b.active_enabled_ = false;
  fixed_list_.Remove(b);
  update_list_.Remove(b);
  late_list_.Remove(b);
  Dispatch(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Engine::SetBehaviourEnabled(Behaviour& b, bool enabled) {
  if (b.enabled_ == enabled) return;
  b.enabled_ = enabled;
  // Before Awake or on an inactive object only the flag changes; ActivateBehaviour reads it when
  // the object becomes active.
  if (!b.awoken_ || b.destroying_ || !b.gameObject().active_in_hierarchy_) return;
  if (enabled)
    ActivateBehaviour(b);
  else
    DeactivateBehaviour(b);
}

void Engine::RefreshActive(GameObject& root) {
  // Flags first, for the whole subtree, so callbacks see a settled hierarchy.
  std::vector<Ref<GameObject>> changed;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    Transform* parent = go->transform().parent();
    bool now = go->active_self_ && (!parent || parent->gameObject().active_in_hierarchy_);
    // An object whose state stays the same ends the descent: its children depend on it and on
    // their own flags, so they cannot have changed either.
    if (now == go->active_in_hierarchy_) continue;
    go->active_in_hierarchy_ = now;
    changed.emplace_back(go);
    auto& children = go->transform().children();
    // Pushed in reverse, so the first child is popped first and callbacks run parent first, in
    // sibling order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (auto& ref : changed) {
    GameObject* go = ref.get();
    if (!go || go->destroying_) continue;
    for (auto& b : BehavioursOf(*go)) {
      if (!b || b->destroying_) continue;
      // Reads the flag as it is now, since an earlier callback may have toggled the object again.
      // Activating or deactivating a behaviour already in that state runs no callback.
      if (go->active_in_hierarchy_) {
        ActivateBehaviour(*b);
      } else {
        DeactivateBehaviour(*b);
        routines_.StopAll(*b);  // routines do not survive deactivation
      }
    }
  }
}

// --- destruction -----------------------------------------------------------------------

void Engine::Destroy(Object* object, float delay) {
  if (!object || !object->alive() || object->destroying_) return;
  if (dynamic_cast<Transform*>(object)) {
    debug_.LogError("Destroying the transform component is not allowed.");
    return;
  }
  object->destroy_pending_ = true;
  // At game time 10 a delay of 0.5 falls due in the first frame that reaches 10.5; a negative
  // delay counts as 0. Repeated requests add entries, the earliest one due takes effect, and the
  // others are dropped once the ref reads null.
  deferred_destroys_.push_back({Ref<Object>(object), time_.time_ + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  {
    // Keeps the depth above zero, so a DestroyImmediate made from one of the callbacks does not
    // free the graveyard while DestroyNow is still using these objects.
    DepthCount destroying(dispatch_depth_);
    DestroyNow(*object);
  }
  if (dispatch_depth_ == 0) FreeGraveyard();
}

void Engine::DestroyImmediateFreeAtFrameEnd(Object* object) {
  if (!object || !object->alive()) return;
  DepthCount destroying(dispatch_depth_);
  DestroyNow(*object);
  // Takes the whole graveyard, including what died before this call; those objects merely stay
  // allocated until the frame ends.
  for (auto& dead : graveyard_) frame_graveyard_.push_back(std::move(dead));
  graveyard_.clear();
}

void Engine::DestroyNow(Object& object) {
  // An object already being destroyed is ignored, which stops recursion when its own OnDestroy
  // destroys it again.
  if (!object.alive() || object.destroying_) return;
  // The order of the casts matters: a Transform is also a Component, so it has to be refused
  // before the Component branch.
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyGameObject(*go);
  } else if (dynamic_cast<Transform*>(&object)) {
    debug_.LogError("Destroying the transform component is not allowed.");
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponent(*c);
  } else {
    object.destroying_ = true;
    Dispatch(object, "OnDestroy", [&object] { object.OnObjectDestroyed(); });
    Kill(object);
  }
}

void Engine::DestroyGameObject(GameObject& root) {
  std::vector<Ref<GameObject>> subtree;
  CollectSubtree(root, subtree);
  // The whole subtree is marked before any callback runs, so a callback that destroys one of these
  // objects again has no effect.
  for (auto& g : subtree) g->destroying_ = true;
  // OnDisable runs across the whole subtree before the first OnDestroy.
  for (auto& g : subtree) {
    if (!g) continue;
    for (auto& b : BehavioursOf(*g)) {
      if (!b) continue;
      b->destroying_ = true;
      DeactivateBehaviour(*b);
      routines_.StopAll(*b);
    }
  }
  for (auto& g : subtree) {
    if (!g) continue;
    for (auto& b : BehavioursOf(*g))
      if (b && b->awoken_) Dispatch(*b, "OnDestroy", [&b] { b->OnDestroy(); });
  }
  // An OnDestroy may have destroyed this object's parent, and this object with it.
  if (!root.alive()) return;
  if (Transform* parent = root.transform().parent()) {
    // Only the root is unlinked. Links inside the subtree stay, because CollectSubtree walks them
    // again below.
    std::erase(parent->children_, &root.transform());
    root.transform().parent_ = nullptr;
  } else {
    RemoveRoot(root);
  }
  // Children added during OnDestroy die too, without callbacks of their own.
  subtree.clear();
  CollectSubtree(root, subtree);
  // Backwards, so children die before their parents and an object's components die in reverse
  // order of attachment, its transform last.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = it->get();
    if (!g) continue;
    for (auto c = g->components_.rbegin(); c != g->components_.rend(); ++c) {
      if (auto* b = dynamic_cast<Behaviour*>(*c)) {
        // Takes behaviours added since the earlier passes off the phase lists; it does nothing for
        // those already disabled.
        DeactivateBehaviour(*b);
        routines_.StopAll(*b);
      }
      Kill(**c);
    }
    g->components_.clear();
    g->handlers_.clear();
    Kill(*g);
  }
}

void Engine::DestroyComponent(Component& c) {
  c.destroying_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    DeactivateBehaviour(*b);
    routines_.StopAll(*b);
    if (b->awoken_) Dispatch(*b, "OnDestroy", [b] { b->OnDestroy(); });
  }
  // OnDisable or OnDestroy may have destroyed the whole game object, which has then already killed
  // this component.
  if (!c.alive()) return;
  std::erase(c.gameObject().components_, &c);
  Kill(c);
}

void Engine::Kill(Object& object) {
  if (!object.alive()) return;
  object.life_->alive = false;
  ++destroyed_count_;
  object.destroy_pending_ = false;
  auto it = objects_.find(object.id_);
  if (it == objects_.end()) return;
  // Ownership moves to the graveyard because the object's own code may still be running further up
  // the stack.
  graveyard_.push_back(std::move(it->second));
  objects_.erase(it);
}

void Engine::RunDeferredDestroys() {
  // Destroys requested by OnDestroy callbacks are handled in the same pass.
  while (true) {
    std::vector<Ref<Object>> due;
    // Due entries leave the list before anything is destroyed, since OnDestroy callbacks may
    // append to it. Entries not yet due stay for a later frame, and those whose object is already
    // gone are dropped.
    std::erase_if(deferred_destroys_, [&](DeferredDestroy& d) {
      if (!d.object) return true;
      if (d.at > time_.time_) return false;
      due.push_back(d.object);
      return true;
    });
    if (due.empty()) break;
    DepthCount destroying(dispatch_depth_);
    for (auto& ref : due)
      if (Object* o = ref.get()) DestroyNow(*o);
  }
}

void Engine::FreeGraveyard() {
  // Destructors may destroy further objects and refill the graveyard, so each batch is moved out
  // before it is freed and the loop runs until none are left.
  while (!graveyard_.empty()) {
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
  }
}

void Engine::FreeFrameGraveyard() {
  for (auto& dead : frame_graveyard_) graveyard_.push_back(std::move(dead));
  frame_graveyard_.clear();
  FreeGraveyard();
}

void Engine::DestroyAll() {
  if (shut_down_) return;
  shut_down_ = true;
  {
    DepthCount destroying(dispatch_depth_);
    scenes_.UnloadAllForShutdown();
    // Refs, because destroying a game object also takes its components and children, which have
    // entries of their own here.
    std::vector<Ref<Object>> rest;
    ForEachObject([&](Object& o) { rest.emplace_back(&o); });
    for (auto& ref : rest)
      if (Object* o = ref.get()) DestroyNow(*o);
  }
  waits_.Clear();
  FreeFrameGraveyard();
}

}  // namespace kiln
