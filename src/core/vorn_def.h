#pragma once
// VornDef: the build-time definitions and every path the client uses. No
// other code composes these folders itself. Values come from the current
// engine's application; the data folders are created on first read and
// cached per engine. Main thread.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kiln/expected.h"

namespace vorn {

// One build switch as scripts see it ("VORN_DEBUG" = true).
struct BuildSwitch {
  std::string_view name;
  bool value;
};

class VornDef {
 public:
  static constexpr std::string_view HotResDir = "HotRes";
  static constexpr std::string_view ProductDir = "Product";
  static constexpr std::string_view ResBuildDir = "Product/Bundles";
  static constexpr std::string_view ResBuildLZMADir = "Product/BundlesLZMA";
  static constexpr std::string_view ResDir = "Bundles";
  static constexpr std::string_view ABExt = ".bytes";
  static constexpr std::string_view LazyWebDownloadPrefix = "__lazy_web_download__";
  static constexpr std::string_view LazyLz4DownloadPrefix = "__lazy_lz4_download__";
  static constexpr std::string_view LazyLuaDownloadPrefix = "__lazy_lua_download__";
  static constexpr std::string_view LuaDirectory = "Assets/Lua/";
  static constexpr std::string_view AssetRootDirectory = "Assets/HotRes/";
  static constexpr int FrameRate = 30;
  static constexpr std::string_view LuaExt = ".lua";
  static constexpr std::string_view LangFormat = "{0}.lang";
  static constexpr std::string_view PrefLangKey = "Drelm.Lang";
  static constexpr std::string_view LangUS = "en_us";
  static constexpr std::string_view LangTW = "zh_tw";
  static constexpr std::string_view LangKR = "ko_kr";

  // The build switches (CMake options of the same names).
#ifdef VORN_BUNDLE
  static constexpr bool kVornBundle = true;
#else
  static constexpr bool kVornBundle = false;
#endif
#ifdef VORN_DEBUG
  static constexpr bool kVornDebug = true;
#else
  static constexpr bool kVornDebug = false;
#endif
#ifdef VORN_TEST
  static constexpr bool kVornTest = true;
#else
  static constexpr bool kVornTest = false;
#endif
#ifdef VORN_TESTAB
  static constexpr bool kVornTestAB = true;
#else
  static constexpr bool kVornTestAB = false;
#endif
#ifdef VORN_TESTLANG
  static constexpr bool kVornTestLang = true;
#else
  static constexpr bool kVornTestLang = false;
#endif
#ifdef VORN_KO_KR_TEST
  static constexpr bool kVornKoKrTest = true;
#else
  static constexpr bool kVornKoKrTest = false;
#endif
  static std::array<BuildSwitch, 6> BuildSwitches();

  // Hexadecimal digit values, lower case only.
  static const std::map<char, int>& Char2Num();

  // Identifiers and roots, read from the engine each time.
  static std::string PkgName();
  static std::string AppPath();
  static std::string StrPath();
  static std::string RootPath();
  static std::string DataPath();

  // "{data}/Databases/" and the like: created when first read, then cached.
  // A folder that could not be created is logged and tried again next read.
  static std::string DatabasePath();
  static std::string PicturePath();
  static std::string CrashPath();
  static std::string LogPath();
  // The full path of `logPath` when it lies in the log folder (no "..",
  // link or absolute path out of it), else why not: what may be handed to
  // the native log uploader.
  static kiln::Expected<std::string> LogFileInLogFolder(const std::string& logPath);
  static std::string StreamPrefsPath();

  static std::string GetBuildPlatformName();
  static std::string GetFileProtocol();
  // "{data}/Bundles/{platform}/", cached; not created here.
  static std::string DataResPathNoFileProtocol();

  // Computes the resource paths below; called once at start-up.
  static void InitResSetting();
  static std::string RelativeResPath();
  static std::string DataResPath();
  static std::string AppResPathNoFileProtocol();
  static std::string AppRawPath();
  static std::string AppResPath();
  // Nothing sets it; the right-to-left decision lives in the core service.
  static std::optional<std::string> IsArabic();

  static std::string GetDefaultLang();
  // The platform-services locale of the current game language.
  static std::string GetSdkLang();
  static std::string SdkLangFor(std::string_view game_lang);
  // Where the game language comes from; until one is set, the default.
  using GameLangSource = std::function<std::string()>;
  static void SetGameLangSource(GameLangSource source);

  // None in a player build.
  static std::optional<std::string> GetEditorActiveBuildTarget();
  static std::string EditorProductFullPath();
  static std::string EditorRawFullPath();
  static std::string EditorResFullPath();
};

}  // namespace vorn
