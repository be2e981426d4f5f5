#pragma once
// What scripts set on cameras, mesh filters and renderers (sprite ones too). Nothing is drawn
// headless; the values are kept so client code can set and read them.

#include <cstdint>

#include "kiln/assets/material.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/sprite.h"
#include "kiln/behaviour.h"
#include "kiln/component.h"
#include "kiln/math/ray.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"
#include "kiln/object.h"

namespace kiln {

class Camera : public Behaviour {
 public:
  float depth = 0;
  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int32_t cullingMask = -1;

  // Through the screen pixel (x, y; z is not used), from the near plane,
  // over the whole screen with the origin at the bottom left.
  Ray ScreenPointToRay(const Vector3& position) const;
};

class MeshFilter : public Component {
 public:
  Mesh* sharedMesh() const { return shared_mesh_.get(); }
  void set_sharedMesh(Mesh* mesh);
  // This object's own copy of the shared mesh, made on first use (none
  // without a shared mesh); later changes touch only this object.
  Mesh* mesh();

 private:
  Ref<Mesh> shared_mesh_;
  Ref<Mesh> instance_;
};

// The engine's numbering.
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage : int32_t { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };

class Renderer : public Component {
 public:
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  bool enabled = true;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  // Which of the scene's lightmaps the renderer uses (-1: none), and where
  // in it: scale in x, y and offset in z, w.
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};
  Material* sharedMaterial() const { return shared_material_.get(); }
  void set_sharedMaterial(Material* material) { shared_material_ = Ref<Material>(material); }

 private:
  Ref<Material> shared_material_;
};

class MeshRenderer : public Renderer {};
class SkinnedMeshRenderer : public Renderer {};

// Draws one sprite in the world; a higher sorting order draws later.
class SpriteRenderer : public Renderer {
 public:
  int sortingOrder = 0;
  Sprite* sprite() const { return sprite_.get(); }
  void set_sprite(Sprite* sprite) { sprite_ = Ref<Sprite>(sprite); }

 private:
  Ref<Sprite> sprite_;
};

}  // namespace kiln
