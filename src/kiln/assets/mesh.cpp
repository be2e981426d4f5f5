/*
 * Edits a mesh's index lists and derives its bounds. Indices are checked against the vertices
 * present at the time of the call, so vertices have to be filled in before triangles. Editing
 * vertices leaves the bounds as they were until RecalculateBounds is called.
 */
#include "kiln/assets/mesh.h"

#include <algorithm>

namespace kiln {

// One sub-mesh is the minimum, so a count of 0 gives 1; shrinking drops the triangles of the
// removed sub-meshes.
void Mesh::set_subMeshCount(int count) { sub_meshes_.resize(static_cast<size_t>(std::max(1, count))); }

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  // Static because a reference is returned and must outlive the call.
  static const std::vector<int> kNone;
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
  return sub_meshes_[static_cast<size_t>(subMesh)];
}

bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount() || triangles.size() % 3 != 0) return false;
  for (int i : triangles)
    if (i < 0 || i >= vertexCount()) return false;
  sub_meshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
  return true;
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (auto& s : sub_meshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

bool Mesh::set_triangles(std::vector<int> t) {
  // SetTriangles works on an existing sub-mesh, so the lists are first cut down to one empty one;
  // the copy brings the old ones back if the new indices are refused.
  std::vector<std::vector<int>> saved = sub_meshes_;
  sub_meshes_.assign(1, {});
  if (SetTriangles(std::move(t), 0)) return true;
  sub_meshes_ = std::move(saved);
  return false;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // Centre and full size: corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and size (2, 4,
  // 6).
  bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  sub_meshes_.assign(1, {});
  bounds_ = Bounds();
}

void Mesh::CopyFrom(const Mesh& other) {
  vertices = other.vertices;
  normals = other.normals;
  uv = other.uv;
  colors = other.colors;
  sub_meshes_ = other.sub_meshes_;
  bounds_ = other.bounds_;
}

}  // namespace kiln
