/*
 * Turns screen points into world rays for a camera, and gives a mesh filter its own copy of a
 * shared mesh when one is first asked for.
 */
#include "kiln/rendering.h"

#include <algorithm>

#include "kiln/engine.h"

namespace kiln {

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  const Screen& screen = engine().screen();
  // At least 1, so an unset screen size cannot cause a division by zero.
  const float width = static_cast<float>(std::max(screen.width, 1));
  const float height = static_cast<float>(std::max(screen.height, 1));
  const float aspect = width / height;
  // Maps the screen to -1..1: on a width of 1920, x = 960 gives 0 and x = 1920 gives 1.
  const float ndc_x = 2 * position.x / width - 1;
  const float ndc_y = 2 * position.y / height - 1;
  const Transform& t = transform();
  if (orthographic) {
    const Vector3 local{ndc_x * orthographicSize * aspect, ndc_y * orthographicSize, nearClipPlane};
    return Ray(t.position() + t.rotation() * local, t.forward());
  }
  const float tan_half = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 through{ndc_x * tan_half * aspect, ndc_y * tan_half, 1};
  // `through` has a depth of 1, so scaling it by the near distance puts the origin on the near
  // plane.
  return Ray(t.position() + t.rotation() * (through * nearClipPlane), t.rotation() * through);
}

void MeshFilter::set_sharedMesh(Mesh* mesh) {
  shared_mesh_ = Ref<Mesh>(mesh);
  // Dropping the old copy makes the next mesh() copy the new mesh.
  instance_ = Ref<Mesh>();
}

Mesh* MeshFilter::mesh() {
  if (Mesh* own = instance_.get()) return own;
  Mesh* shared = shared_mesh_.get();
  if (!shared) return nullptr;
  Mesh& copy = engine().CreateObject<Mesh>(shared->name() + " Instance");
  copy.CopyFrom(*shared);
  instance_ = Ref<Mesh>(&copy);
  shared_mesh_ = Ref<Mesh>(&copy);  // as the engine does: the copy becomes the shared mesh
  return &copy;
}

}  // namespace kiln
