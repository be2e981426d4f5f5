#include "res/download_settings.h"

#include <algorithm>
#include <thread>

#include "kiln/engine.h"

namespace vorn {

DownloadSettings& DownloadSettings::Current() {
  return kiln::CurrentEngine().instances().GetOrCreate<DownloadSettings>();
}

ThreadCounts DownloadSettings::DefaultMin() {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return {cores, cores};
}

}  // namespace vorn
