#pragma once
// Quality switches that scripts tune, per engine (engine.instances()).
// Nothing is uploaded headless; the values are kept and read back. Main
// thread only.

#include "kiln/object.h"
#include "kiln/render_pipeline.h"

namespace kiln {

class Engine;

class QualitySettings {
 public:
  // Milliseconds per frame the engine spends uploading loaded textures and meshes.
  int asyncUploadTimeSlice() const { return async_upload_time_slice_; }
  void set_asyncUploadTimeSlice(int milliseconds);  // clamped to 1..33

  // The current level's pipeline; none leaves the graphics settings' one.
  Ref<RenderPipelineAsset> renderPipeline;

  static QualitySettings& Of(Engine& engine);

 private:
  int async_upload_time_slice_ = 2;
};

}  // namespace kiln
