/*
 * Registers two classes with a script state: DontDestroyOnLoad by name alone, and VornNotification
 * with a read-only static Instance and its pause and focus fields.
 */
#include "core/wrap_vorn_notification.h"

#include "core/dont_destroy_on_load.h"
#include "core/vorn_notification.h"
#include "lbind/lbind.h"

namespace vorn {

void RegisterVornNotification(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<DontDestroyOnLoad>("DontDestroyOnLoad");
  global.Class<VornNotification>("VornNotification")
      .StaticReadOnly<&VornNotification::Instance>("Instance")
      .Field<&VornNotification::onAppPause>("onAppPause")
      .Field<&VornNotification::onAppFocus>("onAppFocus");
}

}  // namespace vorn
