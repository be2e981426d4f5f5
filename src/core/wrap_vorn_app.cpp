#include "core/wrap_vorn_app.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/vorn_app.h"
#include "core/vorn_def.h"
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

template <const std::string_view* P>
std::string Constant() {
  return std::string(*P);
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

void RegisterVornDef(lbind::State& state) {
  using D = VornDef;
  state.Global()
      .Class<D>("VornDef")
      .Static<&D::GetBuildPlatformName>("GetBuildPlatformName")
      .Static<&D::GetDefaultLang>("GetDefaultLang")
      .Static<&D::GetSdkLang>("GetSdkLang")
      .StaticReadOnly<&Constant<&D::ABExt>>("ABExt")
      .StaticReadOnly<&Constant<&D::LazyWebDownloadPrefix>>("LazyWebDownloadPrefix")
      .StaticReadOnly<&Constant<&D::LazyLz4DownloadPrefix>>("LazyLz4DownloadPrefix")
      .StaticReadOnly<&Constant<&D::LazyLuaDownloadPrefix>>("LazyLuaDownloadPrefix")
      .StaticReadOnly<&Constant<&D::LuaExt>>("LuaExt")
      .StaticReadOnly<&Constant<&D::LangFormat>>("LangFormat")
      .StaticReadOnly<&Constant<&D::PrefLangKey>>("PrefLangKey")
      .StaticReadOnly<&Constant<&D::LangUS>>("LangUS")
      .StaticReadOnly<&Constant<&D::LangTW>>("LangTW")
      .StaticReadOnly<&Constant<&D::LangKR>>("LangKR")
      .StaticReadOnly<&D::PkgName>("PkgName")
      .StaticReadOnly<&D::AppPath>("AppPath")
      .StaticReadOnly<&D::StrPath>("StrPath")
      .StaticReadOnly<&D::RootPath>("RootPath")
      .StaticReadOnly<&D::DataPath>("DataPath")
      .StaticReadOnly<&D::DatabasePath>("DatabasePath")
      .StaticReadOnly<&D::PicturePath>("PicturePath")
      .StaticReadOnly<&D::CrashPath>("CrashPath")
      .StaticReadOnly<&D::LogPath>("LogPath")
      .StaticReadOnly<&D::StreamPrefsPath>("StreamPrefsPath")
      .StaticReadOnly<&D::RelativeResPath>("RelativeResPath")
      .StaticReadOnly<&D::DataResPathNoFileProtocol>("DataResPathNoFileProtocol")
      .StaticReadOnly<&D::DataResPath>("DataResPath")
      .StaticReadOnly<&D::AppResPathNoFileProtocol>("AppResPathNoFileProtocol")
      .StaticReadOnly<&D::AppRawPath>("AppRawPath")
      .StaticReadOnly<&D::AppResPath>("AppResPath")
      .StaticReadOnly<&D::IsArabic>("IsArabic");
}

}  // namespace vorn
