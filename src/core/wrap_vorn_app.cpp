#include "core/wrap_vorn_app.h"

#include <string>
#include <utility>

#include "core/vorn_app.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

template <bool VornAppFlags::*M>
bool GetFlag() {
  return VornApp::Flags().*M;
}
template <bool VornAppFlags::*M>
void SetFlag(bool value) {
  VornApp::Flags().*M = value;
}
template <std::string VornAppFlags::*M>
std::string GetText() {
  return VornApp::Flags().*M;
}
template <std::string VornAppFlags::*M>
void SetText(std::string value) {
  VornApp::Flags().*M = std::move(value);
}

}  // namespace

void RegisterVornApp(lbind::State& state) {
  using F = VornAppFlags;
  state.Global()
      .Class<VornApp>("VornApp")
      .Static<&VornApp::IsPcHorizontal>("IsPcHorizontal")
      .Static<&VornApp::IsKilnStandaloneOrAndroidOnPC>("IsKilnStandaloneOrAndroidOnPC")
      .StaticProperty<&GetText<&F::BatName>, &SetText<&F::BatName>>("BatName")
      .StaticProperty<&GetText<&F::BatCmd>, &SetText<&F::BatCmd>>("BatCmd")
      .StaticProperty<&GetFlag<&F::IsNewPackage>, &SetFlag<&F::IsNewPackage>>("IsNewPackage")
      .StaticProperty<&GetFlag<&F::NeedRestart>, &SetFlag<&F::NeedRestart>>("NeedRestart")
      .StaticProperty<&GetFlag<&F::NeedCloseAndRestart>, &SetFlag<&F::NeedCloseAndRestart>>(
          "NeedCloseAndRestart")
      .StaticProperty<&GetFlag<&F::ShowFps>, &SetFlag<&F::ShowFps>>("ShowFps")
      .StaticReadOnly<&GetFlag<&F::NeedRefreshPos>>("NeedRefreshPos")
      .StaticProperty<&VornApp::FrameRate, &VornApp::SetFrameRate>("FrameRate")
      .StaticReadOnly<&VornApp::Network>("Network")
      .StaticProperty<&GetFlag<&F::UseSafeSubstring>, &SetFlag<&F::UseSafeSubstring>>(
          "UseSafeSubstring")
      .StaticProperty<&GetFlag<&F::NeedRefreshSolution>, &SetFlag<&F::NeedRefreshSolution>>(
          "NeedRefreshSolution")
      .StaticProperty<&GetFlag<&F::ScreenSizeChanged>, &SetFlag<&F::ScreenSizeChanged>>(
          "ScreenSizeChanged")
      .StaticProperty<&GetFlag<&F::ScreenSizeError>, &SetFlag<&F::ScreenSizeError>>(
          "ScreenSizeError");
}

}  // namespace vorn
