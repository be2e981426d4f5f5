#include "core/vorn_log.h"
#include "ui/ui_manager.h"

namespace vorn {

// The login screens are not part of this build yet; the icon says so.
void UIManager::SetLogin() { VornLog::Warning("UIManager", "SetLogin: no login screen in this build"); }

}  // namespace vorn
