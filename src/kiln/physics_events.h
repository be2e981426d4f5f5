#pragma once
// Contacts and triggers as the physics step reports them. There is no
// simulation here: the host or a test injects each contact with the Send*
// functions, and every component of the object that implements
// PhysicsEventReceiver hears it, as the engine delivers contact messages.
// Like the engine, a disabled behaviour still hears them (so it can enable
// itself in response); an inactive object does not.

#include <optional>
#include <vector>

#include "kiln/component.h"
#include "kiln/math/bounds.h"
#include "kiln/math/ray.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/object.h"
#include "kiln/raycast_hit.h"

namespace kiln {

class GameObject;

// A collider is where contacts come from. Its shape (the kinds in
// colliders.h) is what queries hit; this plain one has none, so queries
// pass it by.
class Collider : public Component {
 public:
  bool isTrigger = false;
  bool enabled = true;
  // The world axis-aligned box around the shape; empty, at the object, without one.
  virtual Bounds bounds() const;
  // Where `ray` enters the shape within `maxDistance`; none from inside.
  virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance);
  // Touching counts.
  virtual bool OverlapsSphere(const Vector3& center, float radius) const;
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  bool enabled = true;
  // Touching counts; the plain collider has no shape and overlaps nothing.
  virtual bool OverlapsCircle(const Vector2& center, float radius) const;
};

struct ContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0;
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float separation = 0;
  Ref<Collider2D> collider;       // this object's
  Ref<Collider2D> otherCollider;
};

// What the receiving object collided with.
struct Collision {
  Ref<Collider> collider;  // the other collider
  Vector3 relativeVelocity;
  Vector3 impulse;
  std::vector<ContactPoint> contacts;
  GameObject* gameObject() const;  // the other collider's object, or null
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

struct Collision2D {
  Ref<Collider2D> collider;     // the other collider
  Ref<Collider2D> otherCollider;  // this object's collider in the contact
  Vector2 relativeVelocity;
  std::vector<ContactPoint2D> contacts;
  GameObject* gameObject() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

enum class ContactPhase { Enter, Stay, Exit };

class PhysicsEventReceiver {
 public:
  virtual ~PhysicsEventReceiver() = default;
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
};

class PhysicsEvents {
 public:
  // `target` is the object that collided / whose trigger was touched.
  static void SendCollision(GameObject& target, ContactPhase phase, const Collision& collision);
  static void SendCollision2D(GameObject& target, ContactPhase phase, const Collision2D& collision);
  // A null or destroyed `other` is not reported (nothing to hand over).
  static void SendTrigger(GameObject& target, ContactPhase phase, Collider* other);
  static void SendTrigger2D(GameObject& target, ContactPhase phase, Collider2D* other);
};

}  // namespace kiln
