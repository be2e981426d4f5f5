#include "res/res_wiring.h"

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "res/res_module.h"
#include "res/http_request.h"
#include "res/web_manager.h"
#include "res/wrap_http_request.h"
#include "res/wrap_web_manager.h"

namespace vorn {

void WireWebManager() {
  auto& apis = ScriptApis::Instance();
  apis.Add("WebManager", RegisterWebManager);
  apis.Add("HttpRequest", RegisterHttpRequest);
  auto& registry = ServiceRegistry::Instance();
  registry.SetReset(ResetSlot::ResModule, [] { ResModule::Reset(); });
  registry.SetRun(RunSlot::ResModule, [] { ResModule::Run(); });
  registry.SetReset(ResetSlot::HttpRequest, [] { HttpRequest::Reset(); });
}

}  // namespace vorn
