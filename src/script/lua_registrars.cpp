#include "script/lua_registrars.h"

#include "core/wrap_file_utils.h"
#include "core/service_registry.h"
#include "core/wrap_stream_prefs.h"
#include "core/wrap_string_mapping_data.h"
#include "core/wrap_vorn_app.h"
#include "core/wrap_transform_ext.h"
#include "core/wrap_vorn_co.h"
#include "core/wrap_vorn_utils.h"
#include "script/wrap_forwarders.h"
#include "script/wrap_lua_manager.h"

namespace vorn {

// The host's own layers here; the layers above add theirs to the service
// registry when they are wired. Each registrar owns its classes.
void RegisterScriptApi(lbind::State& state) {
  RegisterVornApp(state);
  RegisterVornDef(state);
  RegisterStreamPrefsApi(state);
  RegisterStringMappingDataApi(state);
  RegisterVornCoApi(state);
  RegisterVornUtils(state);
  RegisterTransformExt(state);
  RegisterFileUtils(state);
  RegisterLuaManager(state);
  RegisterForwarders(state);
  RegisterVornNotification(state);
  ServiceRegistry::Instance().RegisterScriptApis(state);
}

}  // namespace vorn
