/*
 * Derives the runtime platform from the build profile, so choosing a profile overwrites a platform
 * that was set separately before.
 */
#include "kiln/application.h"

namespace kiln {

void Application::set_profile(PlatformProfile profile) {
  profile_ = profile;
  switch (profile) {
    case PlatformProfile::Android: platform_ = RuntimePlatform::Android; break;
    case PlatformProfile::Windows: platform_ = RuntimePlatform::WindowsPlayer; break;
    case PlatformProfile::OSX: platform_ = RuntimePlatform::OSXPlayer; break;
  }
}

}  // namespace kiln
