#pragma once
// The render pipeline's data objects, headless: a pipeline asset with its
// list of renderer data, the forward renderer's data with the post-process
// data its post passes read, and the graphics settings that name the
// installed pipeline. Nothing is drawn; the objects are kept and read back.
// Main thread only.

#include <vector>

#include "kiln/object.h"

namespace kiln {

class Engine;

// What the post-processing passes read (look-up textures, shaders).
class PostProcessData : public Object {};

// One renderer's set-up inside a pipeline asset.
class ScriptableRendererData : public Object {};

// The forward renderer's data: the only kind that carries post-process data.
class ForwardRendererData : public ScriptableRendererData {
 public:
  PostProcessData* postProcessData() const { return post_process_data_.get(); }
  void set_postProcessData(PostProcessData* data) { post_process_data_ = data; }

 private:
  Ref<PostProcessData> post_process_data_;
};

class RenderPipelineAsset : public Object {
 public:
  // Entries may be empty (a renderer slot with nothing in it).
  std::vector<Ref<ScriptableRendererData>> rendererDataList;

  // The entry at `index`; null outside the list or for an empty entry.
  ScriptableRendererData* GetRendererData(int index) const;
};

// The pipeline the engine renders with; none is the built-in renderer.
// The current quality level names one too (QualitySettings).
struct GraphicsSettings {
  Ref<RenderPipelineAsset> renderPipelineAsset;

  static GraphicsSettings& Of(Engine& engine);
};

}  // namespace kiln
