/*
 * Hooks the core layer into start-up by filling two registries and handing over two language
 * sources. The service registry gets run and reset callbacks by slot, the script registry a name
 * and a register function for each API. The component steps look up their instance when they run,
 * so the wiring itself does not need the components to exist.
 */
#include "core/core_wiring.h"

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "core/string_mapping_data.h"
#include "core/vorn_co.h"
#include "core/vorn_conf.h"
#include "core/vorn_core.h"
#include "core/vorn_def.h"
#include "core/vorn_notification.h"
#include "core/vorn_scheduler.h"
#include "core/vorn_utils.h"
#include "core/wrap_file_utils.h"
#include "core/wrap_kiln_thread_detect.h"
#include "core/wrap_stream_prefs.h"
#include "core/wrap_string_mapping_data.h"
#include "core/wrap_transform_ext.h"
#include "core/wrap_vorn_app.h"
#include "core/wrap_vorn_co.h"
#include "core/wrap_vorn_def.h"
#include "core/wrap_vorn_notification.h"
#include "core/wrap_vorn_utils.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

void WireScriptApis() {
  // Each pair is an API's name and the function that registers it; a new core API needs its pair
  // here.
  auto& apis = ScriptApis::Instance();
  apis.Add("VornApp", RegisterVornApp);
  apis.Add("VornDef", RegisterVornDef);
  apis.Add("StreamPrefs", RegisterStreamPrefsApi);
  apis.Add("StringMappingData", RegisterStringMappingDataApi);
  apis.Add("VornCo", RegisterVornCoApi);
  apis.Add("VornUtils", RegisterVornUtils);
  apis.Add("TransformExt", RegisterTransformExt);
  apis.Add("FileUtils", RegisterFileUtils);
  apis.Add("VornNotification", RegisterVornNotification);
  apis.Add("KilnThreadDetect", RegisterKilnThreadDetect);
}

// The components come with the start-up scene; a step before it does nothing.
void WireStartupSteps(ServiceRegistry& registry) {
  registry.SetRun(RunSlot::UICamera, [] { VornUtils::SetChildCameraActive("LQuarl", true); });
  // Instance() is asked inside the callback: a pointer captured here could be null, or dangle once
  // the component is gone.
  registry.SetReset(ResetSlot::VornScheduler, [] {
    if (VornScheduler* scheduler = VornScheduler::Instance()) scheduler->Reset();
  });
  registry.SetRun(RunSlot::VornScheduler, [] {
    if (VornScheduler* scheduler = VornScheduler::Instance()) scheduler->Run();
  });
  // A static call, so there is no instance to test for.
  registry.SetReset(ResetSlot::VornCo, [] { VornCo::Reset(); });
  registry.SetReset(ResetSlot::VornCore, [] {
    if (VornCore* core = VornCore::Instance()) core->Reset();
  });
  registry.SetRun(RunSlot::VornCore, [] {
    if (VornCore* core = VornCore::Instance()) core->Run();
  });
  registry.SetReset(ResetSlot::StringMappingData, [] { StringMappingData::Reset(); });
  registry.SetReset(ResetSlot::VornNotification, [] {
    if (VornNotification* notification = VornNotification::Instance()) notification->Reset();
  });
  registry.SetRun(RunSlot::VornNotification, [] {
    if (VornNotification* notification = VornNotification::Instance()) notification->Run();
  });
}

}  // namespace

void WireCore(kiln::Engine& engine) {
  engine.MakeCurrent();
  // A function is handed over and not a value, so the language need not be known yet.
  VornDef::SetGameLangSource([] { return VornUtils::GetGameLang(); });
  VornConf::Instance().SetGameLangSource([] { return VornUtils::GetGameLang(); });
  WireStartupSteps(ServiceRegistry::Instance());
  WireScriptApis();
}

}  // namespace vorn
