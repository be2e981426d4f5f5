/*
 * Gives scripts the language and platform getters, string constants and paths of VornDef as one
 * class of static members. The constants pass through a template that makes one getter for each,
 * while the other members are bound directly from VornDef.
 */
#include "core/wrap_vorn_def.h"

#include <string>
#include <string_view>

#include "core/vorn_def.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

// The constant's address is a template argument, so Constant<&D::LuaExt> is a plain function of
// its own, with nothing captured, and can itself be a template argument of StaticReadOnly.
template <const std::string_view* P>
std::string Constant() {
  // Spelled out because a string_view does not convert to a string implicitly; the caller gets its
  // own copy.
  return std::string(*P);
}

}  // namespace

void RegisterVornDef(lbind::State& state) {
  using D = VornDef;
  // Members added with Static are called by scripts; those added with StaticReadOnly are read like
  // fields, IsArabic among them.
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
