/*
 * Finds an engine's quality values and bounds the upload time slice.
 */
#include "kiln/quality_settings.h"

#include <algorithm>

#include "kiln/engine.h"

namespace kiln {

void QualitySettings::set_asyncUploadTimeSlice(int milliseconds) {
  // 0 is kept as 1, and 50 as 33.
  async_upload_time_slice_ = std::clamp(milliseconds, 1, 33);
}

QualitySettings& QualitySettings::Of(Engine& engine) { return engine.instances().GetOrCreate<QualitySettings>(); }

}  // namespace kiln
