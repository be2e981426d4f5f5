// The seams of other layers that the utilities answer, their step of the
// start-up sequence, and the watchdog's script API.

#include "core/service_registry.h"
#include "core/wrap_kiln_thread_detect.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"

namespace vorn {

void VornUtils::WireQueries() {
  auto& queries = ServiceRegistry::Instance().queries();
  queries.IsKo = [] { return IsKo(); };
  queries.IsGooglePlayGamesOnPC = [] { return IsGooglePlayGamesOnPC(); };
  VornDef::SetGameLangSource([] { return GetGameLang(); });
  VornConf::Instance().SetGameLangSource([] { return GetGameLang(); });
}

void VornUtils::WireStartupSteps() {
  ServiceRegistry::Instance().SetRun(RunSlot::UICamera, [] { SetChildCameraActive("LQuarl", true); });
  ServiceRegistry::Instance().SetScriptApi("KilnThreadDetect", RegisterKilnThreadDetect);
}

}  // namespace vorn
