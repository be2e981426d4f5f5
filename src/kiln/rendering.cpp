#include "kiln/rendering.h"

#include "kiln/engine.h"

namespace kiln {

void MeshFilter::set_sharedMesh(Mesh* mesh) {
  shared_mesh_ = Ref<Mesh>(mesh);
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
