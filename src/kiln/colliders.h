#pragma once
// The collider shapes that ray casts and overlaps hit. Each takes its
// object's world position, rotation and scale at the moment of the query.
// A mesh collider stands in as the box around its mesh.

#include "kiln/assets/mesh.h"
#include "kiln/math/shape_queries.h"
#include "kiln/physics_events.h"

namespace kiln {

class BoxCollider : public Collider {
 public:
  Vector3 center = Vector3::zero;  // in the object's space
  Vector3 size = Vector3::one;

  OrientedBox worldBox() const;
  Bounds bounds() const override { return worldBox().bounds(); }
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) override;
  bool OverlapsSphere(const Vector3& point, float radius) const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center = Vector3::zero;
  float radius = 0.5f;

  Vector3 worldCenter() const;
  float worldRadius() const;  // by the largest scale
  Bounds bounds() const override;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) override;
  bool OverlapsSphere(const Vector3& point, float radius) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center = Vector3::zero;
  float radius = 0.5f;
  float height = 2;  // end to end, caps included
  int direction = 1;  // the object's axis it lies along: 0 X, 1 Y, 2 Z

  Capsule worldCapsule() const;
  Bounds bounds() const override { return worldCapsule().bounds(); }
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) override;
  bool OverlapsSphere(const Vector3& point, float radius) const override;
};

class MeshCollider : public Collider {
 public:
  bool convex = false;
  Mesh* sharedMesh() const { return shared_mesh_.get(); }
  void set_sharedMesh(Mesh* mesh) { shared_mesh_ = Ref<Mesh>(mesh); }

  // None without a mesh.
  std::optional<OrientedBox> worldBox() const;
  Bounds bounds() const override;
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) override;
  bool OverlapsSphere(const Vector3& point, float radius) const override;

 private:
  Ref<Mesh> shared_mesh_;
};

}  // namespace kiln
