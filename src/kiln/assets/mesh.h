#pragma once
// Geometry data: vertices with normals and uvs, triangles per sub-mesh.

#include <vector>

#include "kiln/math/bounds.h"
#include "kiln/math/color.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/object.h"

namespace kiln {

class Mesh : public Object {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;  // per vertex; empty when the mesh has none

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int subMeshCount() const { return static_cast<int>(sub_meshes_.size()); }
  void set_subMeshCount(int count);
  // Empty for a sub-mesh that does not exist.
  const std::vector<int>& GetTriangles(int subMesh) const;
  // False when an index is outside the vertices or the count is not a
  // multiple of three; the sub-mesh is then unchanged.
  bool SetTriangles(std::vector<int> triangles, int subMesh);
  // All sub-meshes in order.
  std::vector<int> triangles() const;
  bool set_triangles(std::vector<int> t);

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  void Clear();
  // Takes every array and sub-mesh of `other` (objects are not copyable).
  void CopyFrom(const Mesh& other);

 private:
  std::vector<std::vector<int>> sub_meshes_{1};
  Bounds bounds_;
};

}  // namespace kiln
