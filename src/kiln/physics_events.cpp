/*
 * Delivers collision and trigger events to the components of one object that implement the
 * receiver interface, and gives the base colliders their shapeless defaults. Each send function
 * maps the contact phase to a handler and its name, then one shared routine finds the receivers
 * and calls them through the engine's dispatch. Handlers may destroy objects while an event is
 * being delivered, so receivers and the other trigger collider are held by reference handles and
 * looked up again before use.
 */
#include "kiln/physics_events.h"

#include <exception>
#include <string>

#include "kiln/engine.h"

namespace kiln {

// Without a shape of its own, a collider is a point at its transform's position and no ray, sphere
// or circle finds it.
Bounds Collider::bounds() const { return Bounds(transform().position(), Vector3::zero); }
std::optional<RaycastHit> Collider::Raycast(const Ray&, float) { return std::nullopt; }
bool Collider::OverlapsSphere(const Vector3&, float) const { return false; }
bool Collider2D::OverlapsCircle(const Vector2&, float) const { return false; }

// Null when the hit carries no collider, so callers must check before using it.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
GameObject* Collision2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

namespace {

template <class Fn>
void Deliver(GameObject& target, const char* what, Fn&& fn) {
  // Tested once, before any receiver runs; the loop below does not test the target again if a
  // handler deactivates it.
  if (!target.alive() || !target.activeInHierarchy()) return;
  Engine& engine = target.engine();
  // The receivers are gathered before any handler runs, because a handler that adds or removes
  // components could invalidate a loop over the live list.
  std::vector<Ref<Component>> receivers;
  for (Component* c : target.components())
    if (dynamic_cast<PhysicsEventReceiver*>(c)) receivers.emplace_back(c);
  for (auto& ref : receivers) {
    Component* c = ref.get();
    // An earlier handler may have destroyed this component, or marked it for destruction; it is
    // then skipped and the rest still get the event.
    if (!c || c->destroying()) continue;
    // The cast goes sideways from Component to the receiver interface. It succeeded for this
    // component when the list was built, so the result is used without a test.
    engine.Dispatch(*c, what, [&] { fn(*dynamic_cast<PhysicsEventReceiver*>(c)); });
  }
}

}  // namespace

void PhysicsEvents::SendCollision(GameObject& target, ContactPhase phase, const Collision& collision) {
  switch (phase) {
    case ContactPhase::Enter:
      return Deliver(target, "OnCollisionEnter", [&](PhysicsEventReceiver& r) { r.OnCollisionEnter(collision); });
    case ContactPhase::Stay:
      return Deliver(target, "OnCollisionStay", [&](PhysicsEventReceiver& r) { r.OnCollisionStay(collision); });
    case ContactPhase::Exit:
      return Deliver(target, "OnCollisionExit", [&](PhysicsEventReceiver& r) { r.OnCollisionExit(collision); });
  }
}

// Takes the same path as the 3D version, but with separate handlers, so a component can tell the
// two kinds of contact apart.
void PhysicsEvents::SendCollision2D(GameObject& target, ContactPhase phase, const Collision2D& collision) {
  switch (phase) {
    case ContactPhase::Enter:
      return Deliver(target, "OnCollisionEnter2D", [&](PhysicsEventReceiver& r) { r.OnCollisionEnter2D(collision); });
    case ContactPhase::Stay:
      return Deliver(target, "OnCollisionStay2D", [&](PhysicsEventReceiver& r) { r.OnCollisionStay2D(collision); });
    case ContactPhase::Exit:
      return Deliver(target, "OnCollisionExit2D", [&](PhysicsEventReceiver& r) { r.OnCollisionExit2D(collision); });
  }
}

// The member pointer selects the handler, which lets the three phases share one delivery lambda.
void PhysicsEvents::SendTrigger(GameObject& target, ContactPhase phase, Collider* other) {
  Ref<Collider> keep(other);
  auto call = [&](void (PhysicsEventReceiver::*hook)(Collider&), const char* what) {
    Deliver(target, what, [&](PhysicsEventReceiver& r) {
      // Looked up for each receiver: if the first handler destroys the other collider, later
      // receivers are not called with a dangling reference.
      if (Collider* o = keep.get()) (r.*hook)(*o);
    });
  };
  // A null collider sends nothing, as handlers take a reference and have no way to be told of a
  // missing one.
  if (!keep) return;
  switch (phase) {
    case ContactPhase::Enter: return call(&PhysicsEventReceiver::OnTriggerEnter, "OnTriggerEnter");
    case ContactPhase::Stay: return call(&PhysicsEventReceiver::OnTriggerStay, "OnTriggerStay");
    case ContactPhase::Exit: return call(&PhysicsEventReceiver::OnTriggerExit, "OnTriggerExit");
  }
}

void PhysicsEvents::SendTrigger2D(GameObject& target, ContactPhase phase, Collider2D* other) {
  // The handle plays the same part as in the 3D version, guarding the 2D collider between one
  // receiver and the next.
  Ref<Collider2D> keep(other);
  auto call = [&](void (PhysicsEventReceiver::*hook)(Collider2D&), const char* what) {
    Deliver(target, what, [&](PhysicsEventReceiver& r) {
      if (Collider2D* o = keep.get()) (r.*hook)(*o);
    });
  };
  if (!keep) return;
  switch (phase) {
    case ContactPhase::Enter: return call(&PhysicsEventReceiver::OnTriggerEnter2D, "OnTriggerEnter2D");
    case ContactPhase::Stay: return call(&PhysicsEventReceiver::OnTriggerStay2D, "OnTriggerStay2D");
    case ContactPhase::Exit: return call(&PhysicsEventReceiver::OnTriggerExit2D, "OnTriggerExit2D");
  }
}

}  // namespace kiln
