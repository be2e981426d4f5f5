// Textures, meshes and the reusable mesh arrays.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/service_registry.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "core/vorn_log.h"
#include "kiln/assets/material.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/shader.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/math/rect.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;

// One cache per element type, one array per distinct length, kept for the
// engine's life; `current` is the array being filled.
template <class T>
struct MeshArrays {
  // Map nodes do not move when other lengths are added, so `current` stays valid while the map
  // grows.
  std::map<int32_t, std::vector<T>> by_length;
  std::vector<T>* current = nullptr;

  // Makes the array of this length the current one and returns a view of it. An array already made
  // for that length comes back with the values last written to it: after filling one of length 4,
  // a second Start(4) shows those four values until they are overwritten. Length 0 is accepted and
  // gives an empty array.
  std::span<T> Start(int32_t length) {
    vorn_utils_detail::CheckLength("mesh array length", length);
    // The vector is built only when the length is new, and its elements are then
    // value-initialized.
    auto [it, made] = by_length.try_emplace(length, static_cast<size_t>(length));
    current = &it->second;
    return *current;
  }
  // Writes go to whichever array was started last for this element type; an index at or past its
  // length throws.
  T& At(int32_t index) {
    if (!current) throw std::out_of_range("no mesh array was started");
    vorn_utils_detail::CheckIndex(index, current->size());
    return (*current)[static_cast<size_t>(index)];
  }
  // The array stays current after it is read, so one filled array can be given to several meshes
  // in turn.
  const std::vector<T>& Current() const {
    if (!current) throw std::out_of_range("no mesh array was started");
    return *current;
  }
};

// Each kind has its own `current`, so uv, vertex and colour arrays can be filled in an interleaved
// order.
struct MeshArrayState {
  MeshArrays<kiln::Vector2> uvs;
  MeshArrays<kiln::Vector3> vertices;
  MeshArrays<kiln::Color> colors;
};

// The arrays hang on the current engine, so a start, its sets and its end must all run under the
// same engine to meet the same array.
MeshArrayState& Arrays() { return CurrentEngine().instances().GetOrCreate<MeshArrayState>(); }

// Both limits are inclusive: 1 and kMaxTextureSize pass, 0 and negative sizes throw.
void CheckSize(int32_t width, int32_t height) {
  const auto fits = [](int32_t v) { return v >= 1 && v <= VornUtils::kMaxTextureSize; };
  if (!fits(width) || !fits(height))
    throw std::invalid_argument(
        fmt::format("texture size {}x{} outside 1..{}", width, height, VornUtils::kMaxTextureSize));
}

// The cast alone would accept any integer, so only the listed formats are let through. A number
// that matches no case leaves the switch and reaches the throw. A new format has to be added here
// before callers can use it.
kiln::TextureFormat CheckedFormat(int32_t format) {
  switch (static_cast<kiln::TextureFormat>(format)) {
    case kiln::TextureFormat::Alpha8:
    case kiln::TextureFormat::RGB24:
    case kiln::TextureFormat::RGBA32:
    case kiln::TextureFormat::ARGB32:
      return static_cast<kiln::TextureFormat>(format);
  }
  throw std::invalid_argument(fmt::format("unknown texture format {}", format));
}

// Bounds-checked access for arrays the caller owns, as opposed to the cached ones behind Arrays().
template <class T>
T& Element(std::vector<T>& array, int32_t index) {
  vorn_utils_detail::CheckIndex(index, array.size());
  return array[static_cast<size_t>(index)];
}

}  // namespace

// An unknown shader is logged and gives null before any material is created, so callers must test
// the result.
kiln::Material* VornUtils::CreateMaterialWithShader(std::string_view shaderName) {
  kiln::Engine& engine = CurrentEngine();
  kiln::Shader* shader = ServiceRegistry::Instance().resources().LoadShader(shaderName);
  if (!shader) {
    VornLog::Error(vorn_utils_detail::kTag, "CreateMaterialWithShader: no shader named {0}", shaderName);
    return nullptr;
  }
  return &engine.CreateObject<kiln::Material>(std::string(shaderName), shader);
}

kiln::Texture2D* VornUtils::CreateTexture2D(int32_t width, int32_t height) {
  CheckSize(width, height);
  return &CurrentEngine().CreateObject<kiln::Texture2D>("Texture2D", width, height);
}

kiln::Texture2D* VornUtils::CreateTexture2D(int32_t width, int32_t height, int32_t format, bool mipMap) {
  CheckSize(width, height);
  // CheckedFormat runs as an argument, so a bad format throws before the texture object exists.
  return &CurrentEngine().CreateObject<kiln::Texture2D>("Texture2D", width, height, CheckedFormat(format), mipMap);
}

// The stand-in keeps colours as they are; the linear flag only matters on a GPU.
kiln::Texture2D* VornUtils::CreateTexture2D(int32_t width, int32_t height, int32_t format, bool mipMap, bool) {
  return CreateTexture2D(width, height, format, mipMap);
}

// A null texture gives an empty byte vector, not an exception.
std::vector<uint8_t> VornUtils::EncodeToPNG(const kiln::Texture2D* texture) {
  return texture ? texture->EncodeToPNG() : std::vector<uint8_t>{};
}

// Builds a flat quad at y = 0. The pivot is an offset from the centre in units of the size: with
// width 2, pivotX 0 gives x from -1 to 1, pivotX 0.5 gives -2 to 0, and pivotX -0.5 gives 0 to 2.
// The z range follows height and pivotZ in the same way.
kiln::Mesh* VornUtils::CreatePlane(float width, float height, float pivotX, float pivotZ, const kiln::Rect& uvRect,
                                   const kiln::Color& color) {
  auto& mesh = CurrentEngine().CreateObject<kiln::Mesh>("Mesh");
  const float x0 = -width / 2 - width * pivotX;
  const float x1 = width / 2 - width * pivotX;
  const float z0 = -height / 2 - height * pivotZ;
  const float z1 = height / 2 - height * pivotZ;
  // The corners run (x0,z0), (x0,z1), (x1,z1), (x1,z0). The uv list must keep this order, and both
  // triangles index into it, sharing the diagonal from corner 0 to corner 2.
  mesh.vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
  mesh.uv = {{uvRect.x, uvRect.y},
             {uvRect.x, uvRect.y + uvRect.height},
             {uvRect.x + uvRect.width, uvRect.y + uvRect.height},
             {uvRect.x + uvRect.width, uvRect.y}};
  mesh.colors.assign(4, color);
  mesh.set_triangles({0, 1, 2, 0, 2, 3});
  mesh.RecalculateBounds();
  return &mesh;
}

// The vectors are taken by value and moved into the mesh. The result is that of set_triangles;
// when it is false, the vertices and uv have already been replaced and the bounds are still
// recalculated.
bool VornUtils::SetMeshDatas(kiln::Mesh* mesh, std::vector<kiln::Vector3> vertices, std::vector<kiln::Vector2> uv,
                             std::vector<int> triangles) {
  if (!mesh) return false;
  mesh->vertices = std::move(vertices);
  mesh->uv = std::move(uv);
  const bool ok = mesh->set_triangles(std::move(triangles));
  mesh->RecalculateBounds();
  return ok;
}

void VornUtils::SetArrayVector3Value(std::vector<kiln::Vector3>& array, int32_t index, float x, float y, float z) {
  Element(array, index) = {x, y, z};
}

void VornUtils::SetArrayVector2Value(std::vector<kiln::Vector2>& array, int32_t index, float x, float y) {
  Element(array, index) = {x, y};
}
void VornUtils::SetArrayColorValue(std::vector<kiln::Color>& array, int32_t index, float r, float g, float b,
                                   float a) {
  Element(array, index) = {r, g, b, a};
}

std::span<kiln::Vector2> VornUtils::StartCreateMeshUVArray(int32_t length) { return Arrays().uvs.Start(length); }
void VornUtils::SetMeshUVArray(int32_t index, float u, float v) { Arrays().uvs.At(index) = {u, v}; }
void VornUtils::EndCreateAndSetMeshUVArray(kiln::Mesh* mesh) {
  // Fetched before the null test, so ending without a start throws even when the mesh is null.
  const auto& current = Arrays().uvs.Current();
  // This is a copy, so refilling the cached array later does not change the mesh.
  if (mesh) mesh->uv = current;
}

std::span<kiln::Color> VornUtils::StartCreateMeshColorArray(int32_t length) { return Arrays().colors.Start(length); }
void VornUtils::SetMeshColorArray(int32_t index, float r, float g, float b, float a) {
  Arrays().colors.At(index) = {r, g, b, a};
}
void VornUtils::EndCreateAndSetMeshColorArray(kiln::Mesh* mesh) {
  const auto& current = Arrays().colors.Current();
  if (mesh) mesh->colors = current;
}

std::span<kiln::Vector3> VornUtils::StartCreateMeshVerticesArray(int32_t length) {
  return Arrays().vertices.Start(length);
}
void VornUtils::SetMeshVerticesArray(int32_t index, float x, float y, float z) {
  Arrays().vertices.At(index) = {x, y, z};
}
void VornUtils::EndCreateAndSetMeshVerticesArray(kiln::Mesh* mesh, bool calBounds) {
  const auto& current = Arrays().vertices.Current();
  if (!mesh) return;
  // The vertices go in before the bounds are recalculated, so that the bounds describe the new
  // shape. With calBounds false the mesh keeps its earlier bounds.
  mesh->vertices = current;
  if (calBounds) mesh->RecalculateBounds();
}

}  // namespace vorn
