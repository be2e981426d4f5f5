#include "core/window_dll.h"

namespace vorn {

// No common-dialog library on this platform: nothing can be chosen.
bool WindowDll::GetOpenFileName(OpenFileName& /*ofn*/) { return false; }

}  // namespace vorn
