/*
 * Finds an engine's graphics settings, and a pipeline's renderer data by index, where a bad index
 * gives null, not an error.
 */
#include "kiln/render_pipeline.h"

#include "kiln/engine.h"

namespace kiln {

ScriptableRendererData* RenderPipelineAsset::GetRendererData(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= rendererDataList.size()) return nullptr;
  return rendererDataList[static_cast<size_t>(index)].get();
}

GraphicsSettings& GraphicsSettings::Of(Engine& engine) { return engine.instances().GetOrCreate<GraphicsSettings>(); }

}  // namespace kiln
