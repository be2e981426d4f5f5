#include "core/wrap_vorn_notification.h"

#include <utility>

#include "core/dont_destroy_on_load.h"
#include "core/vorn_notification.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

VornNotification::NotifyCallback GetOnPause(const VornNotification& n) { return n.onAppPause; }
void SetOnPause(VornNotification& n, VornNotification::NotifyCallback cb) { n.onAppPause = std::move(cb); }
VornNotification::NotifyCallback GetOnFocus(const VornNotification& n) { return n.onAppFocus; }
void SetOnFocus(VornNotification& n, VornNotification::NotifyCallback cb) { n.onAppFocus = std::move(cb); }

}  // namespace

void RegisterVornNotification(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<DontDestroyOnLoad>("DontDestroyOnLoad");
  global.Class<VornNotification>("VornNotification")
      .StaticReadOnly<&VornNotification::Instance>("Instance")
      .Property<&GetOnPause, &SetOnPause>("onAppPause")
      .Property<&GetOnFocus, &SetOnFocus>("onAppFocus");
}

}  // namespace vorn
