/*
 * Runs the crash reporter's dependency check and, if it succeeds, sets up the reporter and marks
 * it ready for the current engine. Start launches the check, its callback posts the status to the
 * engine, and OnChecked finishes the work there.
 */
#include "core/vorn_fallwatch.h"

#include <string>

#include <fmt/format.h>

#include "core/service_registry.h"
#include "core/vorn_utils.h"
#include "ext/crash/crash_reporter.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Atomic because other threads may read it while OnChecked sets it.
struct FallwatchReady {
  std::atomic<bool> inited{false};
};

}  // namespace

// No engine and no record both read as not ready.
bool VornFallwatch::CrashReporterInited() {
  kiln::Engine* engine = kiln::Engine::Current();
  auto* ready = engine ? engine->instances().Get<FallwatchReady>() : nullptr;
  return ready && ready->inited.load();
}

void VornFallwatch::Start() {
  engine().instances().GetOrCreate<FallwatchReady>();
  kiln::Engine* host = &engine();
  kiln::Ref<VornFallwatch> self(this);
  ext::crash::CrashReporter::Of(engine()).CheckAndFixDependenciesAsync([host, self](ext::crash::DependencyStatus status) {
    host->post([self, status] {
      // Tested only once the posted call runs, as the component may be gone by then.
      if (self) self->OnChecked(static_cast<int>(status));
    });
  });
}

void VornFallwatch::OnChecked(int status_value) {
  auto status = static_cast<ext::crash::DependencyStatus>(status_value);
  auto& reporter = ext::crash::CrashReporter::Of(engine());
  if (status != ext::crash::DependencyStatus::Available) {
    engine().debug().LogError(
        fmt::format("Could not resolve all crash reporter dependencies: {}", ext::crash::StatusName(status)));
    return;
  }
  reporter.InitDefaultApp();
  // Set after InitDefaultApp, so a reader that sees true finds it done, and before the custom key,
  // whose wrapper does nothing until then.
  engine().instances().GetOrCreate<FallwatchReady>().inited.store(true);
  VornUtils::SetFallwatchCustomKey(kDeviceIdKey, ServiceRegistry::Instance().bridge().GetDeviceID());
}

}  // namespace vorn
