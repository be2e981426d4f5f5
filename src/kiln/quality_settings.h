#pragma once
// Quality switches that scripts tune, per engine (engine.instances()).
// Nothing is uploaded headless; the values are kept and read back. Main
// thread only.

namespace kiln {

class Engine;

class QualitySettings {
 public:
  // Milliseconds per frame the engine spends uploading loaded textures and meshes.
  int asyncUploadTimeSlice() const { return async_upload_time_slice_; }
  void set_asyncUploadTimeSlice(int milliseconds);  // clamped to 1..33

  static QualitySettings& Of(Engine& engine);

 private:
  int async_upload_time_slice_ = 2;
};

}  // namespace kiln
