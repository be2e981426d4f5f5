/*
 * Fetches the settings from the current engine's instances, where first use creates them.
 */
#include "res/download_settings.h"

#include "kiln/engine.h"

namespace vorn {

DownloadSettings& DownloadSettings::Current() {
  return kiln::CurrentEngine().instances().GetOrCreate<DownloadSettings>();
}

}  // namespace vorn
