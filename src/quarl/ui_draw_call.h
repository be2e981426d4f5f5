#pragma once
// A panel's draw calls as recorded (nothing is drawn): the widgets each one
// holds in draw order, what it draws with, the depths it spans, its span of
// the panel's triangles and its place in the render order. Consecutive
// widgets with the same material, texture, shader and stencil settings
// share a draw call; a widget standing for an outside renderer has its own.

#include <string>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/math/vector4.h"
#include "kiln/object.h"
#include "kiln/rendering.h"

namespace kiln {
class Engine;
}

namespace quarl {

class UIWidget;

struct UIDrawCall {
  std::vector<kiln::Ref<UIWidget>> widgets;
  kiln::Ref<kiln::Material> baseMaterial;  // the widgets' own (may be none)
  kiln::Ref<kiln::Texture> mainTexture;
  std::string shaderName;
  // The material it draws with: the base material's values with the
  // panel's clipping, from the engine's draw-call material cache.
  kiln::Ref<kiln::Material> dynamicMaterial;
  int depthStart = 0;
  int depthEnd = 0;
  int firstTriangle = 0;
  int triangleCount = 0;
  int renderQueue = 0;
  bool clipped = false;
  kiln::Vector4 clipRegion;  // center and size in the panel's space
  kiln::Ref<kiln::Renderer> renderer;  // for a widget standing for one
  int stencilRef = -1;
  int stencilComp = -1;  // StencilCompare
  int stencilOp = -1;    // StencilOp
};

// The materials draw calls draw with, kept for reuse once their draw call
// is gone. Per engine, main thread.
class UIDrawCallMaterials {
 public:
  static UIDrawCallMaterials& Of(kiln::Engine& engine);
  ~UIDrawCallMaterials();

  // A material with `base`'s values (or `shader`'s defaults), named after
  // the draw call.
  kiln::Material& Take(kiln::Engine& engine, const kiln::Material* base, const std::string& shader);
  void Give(kiln::Material* material);
  size_t unused() const { return free_.size(); }
  // Destroys the kept materials no draw call holds.
  static void ClearUnused(kiln::Engine& engine);

 private:
  std::vector<kiln::Ref<kiln::Material>> free_;
};

}  // namespace quarl
