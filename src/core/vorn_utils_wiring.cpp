// The seams of other layers that the utilities answer.

#include "core/service_registry.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "platform/sdk_host.h"

namespace vorn {

void VornUtils::WireQueries() {
  auto& queries = ServiceRegistry::Instance().queries();
  queries.IsKo = [] { return IsKo(); };
  queries.IsGooglePlayGamesOnPC = [] { return IsGooglePlayGamesOnPC(); };
  VornDef::SetGameLangSource([] { return GetGameLang(); });
  VornConf::Instance().SetGameLangSource([] { return GetGameLang(); });
  SdkHost::Of(vorn_utils_detail::CurrentEngine()).play_games_on_pc = [] { return IsGooglePlayGamesOnPC(); };
}

}  // namespace vorn
