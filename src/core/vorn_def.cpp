/*
 * Composes the client's paths, build switches and service locale, mostly from the current engine's
 * application. Cached results live in one record per engine, reached through State(). The folder
 * getters fill that record as they are read and create the folder on the way, while InitResSetting
 * fills the resource paths in one go. The getters for those paths only read the record, so they
 * give empty strings until InitResSetting has run on the same engine.
 */
#include "core/vorn_def.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Per engine: a new engine (a test, a new data folder) starts uncached.
struct VornDefState {
  std::map<std::string, std::string> folders;  // pattern -> created folder
  std::optional<std::string> data_res_no_protocol;
  // This and the four paths below stay empty until InitResSetting fills them.
  std::string relative_res_path;
  std::string data_res_path;
  std::string app_res_path_no_protocol;
  std::string app_raw_path;
  std::string app_res_path;
  VornDef::GameLangSource game_lang_source;
};

using kiln::CurrentEngine;

VornDefState& State() { return CurrentEngine().instances().GetOrCreate<VornDefState>(); }

// A cached folder returns without touching the disk, so one deleted while the engine runs is not
// made again, and a later change of the data path is not seen. With data path "/d", "Logs" gives
// "/d/Logs/"; the trailing slash lets a file name be appended directly.
std::string DataFolder(std::string_view sub) {
  auto& state = State();
  std::string key(sub);
  if (auto it = state.folders.find(key); it != state.folders.end()) return it->second;
  std::string path = fmt::format("{}/{}/", VornDef::DataPath(), sub);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    VornLog::Error("VornDef", "Create folder {0} failed: {1}", path, ec.message());
    // Returns before the emplace, because a cached entry would stop the next read from trying
    // again. The caller gets the path even though the folder may not exist.
    return path;
  }
  state.folders.emplace(std::move(key), path);
  return path;
}

bool IsWindows(kiln::RuntimePlatform p) {
  return p == kiln::RuntimePlatform::WindowsPlayer || p == kiln::RuntimePlatform::WindowsEditor;
}

}  // namespace

std::array<BuildSwitch, 6> VornDef::BuildSwitches() {
  // The outer braces are the std::array, the next its inner array, the third each element.
  return {{{"VORN_BUNDLE", kVornBundle},
           {"VORN_DEBUG", kVornDebug},
           {"VORN_TEST", kVornTest},
           {"VORN_TESTAB", kVornTestAB},
           {"VORN_TESTLANG", kVornTestLang},
           {"VORN_KO_KR_TEST", kVornKoKrTest}}};
}

// Built once, on first use. The second loop runs from 'a' as 10 to 'f' as 15. The map is const, so
// a lookup needs find() or at(), and an upper-case key is absent.
const std::map<char, int>& VornDef::Char2Num() {
  static const std::map<char, int> table = [] {
    std::map<char, int> digits;
    for (int i = 0; i < 10; ++i) digits.emplace(static_cast<char>('0' + i), i);
    for (int i = 0; i < 6; ++i) digits.emplace(static_cast<char>('a' + i), 10 + i);
    return digits;
  }();
  return table;
}

std::string VornDef::PkgName() { return CurrentEngine().application().identifier; }
std::string VornDef::AppPath() { return CurrentEngine().application().dataPath; }
std::string VornDef::StrPath() { return CurrentEngine().application().streamingAssetsPath; }
// Root-relative paths are relative to the working folder.
std::string VornDef::RootPath() { return std::string(); }
std::string VornDef::DataPath() { return CurrentEngine().application().persistentDataPath; }

std::string VornDef::DatabasePath() { return DataFolder("Databases"); }
std::string VornDef::PicturePath() { return DataFolder("Pictures"); }
std::string VornDef::CrashPath() { return DataFolder("Crashes"); }
std::string VornDef::LogPath() { return DataFolder("Logs"); }
std::string VornDef::StreamPrefsPath() { return DataFolder("StreamPrefs"); }

// The result also serves as a folder name in the resource paths. Platforms without a case, both
// editors included, take "Windows".
std::string VornDef::GetBuildPlatformName() {
  switch (CurrentEngine().application().platform()) {
    case kiln::RuntimePlatform::OSXPlayer: return "OSX";
    case kiln::RuntimePlatform::IPhonePlayer: return "iOS";
    case kiln::RuntimePlatform::Android: return "Android";
    default: return "Windows";
  }
}

std::string VornDef::GetFileProtocol() {
  return IsWindows(CurrentEngine().application().platform()) ? "file:///" : "file://";
}

std::string VornDef::DataResPathNoFileProtocol() {
  auto& state = State();
  if (!state.data_res_no_protocol) {
    state.data_res_no_protocol = fmt::format("{}/{}/{}/", DataPath(), ResDir, GetBuildPlatformName());
  }
  return *state.data_res_no_protocol;
}

// The relative and data paths are set on every platform; the switch decides only the three app
// paths. Nothing here follows a later change of the application's paths.
void VornDef::InitResSetting() {
  auto& state = State();
  const auto& app = CurrentEngine().application();
  std::string platform = GetBuildPlatformName();
  std::string protocol = GetFileProtocol();
  state.relative_res_path = fmt::format("{}/{}/", ResDir, platform);
  state.data_res_path = protocol + DataResPathNoFileProtocol();
  switch (app.platform()) {
    case kiln::RuntimePlatform::OSXEditor:
    case kiln::RuntimePlatform::WindowsEditor:
      state.app_raw_path = fmt::format("{}/", EditorRawFullPath());
      state.app_res_path = fmt::format("{}{}/{}/", protocol, EditorResFullPath(), platform);
      state.app_res_path_no_protocol = fmt::format("{}/{}/", EditorResFullPath(), platform);
      break;
    case kiln::RuntimePlatform::OSXPlayer:
    case kiln::RuntimePlatform::WindowsPlayer:
    case kiln::RuntimePlatform::IPhonePlayer:
      state.app_raw_path = fmt::format("{}/", app.streamingAssetsPath);
      state.app_res_path =
          fmt::format("{}{}/{}/{}/", protocol, app.streamingAssetsPath, ResDir, platform);
      state.app_res_path_no_protocol =
          fmt::format("{}/{}/{}/", app.streamingAssetsPath, ResDir, platform);
      break;
    case kiln::RuntimePlatform::Android:
      // Inside the package file, readable only through the package reader.
      state.app_raw_path = fmt::format("{}{}/", app.dataPath, "!/assets");
      state.app_res_path =
          fmt::format("jar:{}{}{}{}/{}/", protocol, app.dataPath, "!/assets/", ResDir, platform);
      state.app_res_path_no_protocol =
          fmt::format("{}{}{}/{}/", app.dataPath, "!/assets/", ResDir, platform);
      break;
    default:
      // Cleared so that a repeated call cannot keep values from an earlier one.
      state.app_raw_path.clear();
      state.app_res_path.clear();
      state.app_res_path_no_protocol.clear();
      break;
  }
}

std::string VornDef::RelativeResPath() { return State().relative_res_path; }
std::string VornDef::DataResPath() { return State().data_res_path; }
std::string VornDef::AppResPathNoFileProtocol() { return State().app_res_path_no_protocol; }
std::string VornDef::AppRawPath() { return State().app_raw_path; }
std::string VornDef::AppResPath() { return State().app_res_path; }
std::optional<std::string> VornDef::IsArabic() { return std::nullopt; }

std::string VornDef::GetDefaultLang() { return std::string(LangUS); }

// The match is exact and case-sensitive; a code not in the table, "en_us" among them, gives
// "en_EN". Upper-casing the region could not replace the table: "pt_pt" gives "pt_BR" and "ar_ae"
// gives "ar_SA".
std::string VornDef::SdkLangFor(std::string_view game_lang) {
  static constexpr std::pair<std::string_view, std::string_view> kTable[] = {
      {"zh_tw", "zh_TW"}, {"zh_cn", "zh_TW"}, {"fr_fr", "fr_FR"}, {"de_de", "de_DE"},
      {"ja_jp", "ja_JP"}, {"ko_kr", "ko_KR"}, {"ru_ru", "ru_RU"}, {"es_es", "es_ES"},
      {"tr_tr", "tr_TR"}, {"it_it", "it_IT"}, {"pt_pt", "pt_BR"}, {"ar_ae", "ar_SA"},
  };
  for (const auto& [lang, locale] : kTable) {
    if (lang == game_lang) return std::string(locale);
  }
  return "en_EN";
}

// Asks the source on each call, so a language change shows at the next read.
std::string VornDef::GetSdkLang() {
  const auto& source = State().game_lang_source;
  return SdkLangFor(source ? source() : GetDefaultLang());
}

// Passing an empty function brings back the default language.
void VornDef::SetGameLangSource(GameLangSource source) {
  State().game_lang_source = std::move(source);
}

std::optional<std::string> VornDef::GetEditorActiveBuildTarget() { return std::nullopt; }

// Resolved against the working folder at the time of the call, without a trailing slash;
// InitResSetting adds that.
std::string VornDef::EditorProductFullPath() {
  return std::filesystem::absolute(std::string(ProductDir)).string();
}
std::string VornDef::EditorRawFullPath() { return EditorProductFullPath(); }
std::string VornDef::EditorResFullPath() {
  return std::filesystem::absolute(std::string(ResBuildDir)).string();
}

// Reading LogPath() may create the log folder. The second check works on the name the first one
// returned, not on logPath itself, and either error goes back to the caller.
kiln::Expected<std::string> VornDef::LogFileInLogFolder(const std::string& logPath) {
  const std::string root = LogPath();
  kiln::Expected<std::string> name = kiln::NameBeneath(root, logPath);
  if (!name) return kiln::Failure{name.error()};
  kiln::Expected<std::filesystem::path> full = kiln::ContainedPath(root, *name);
  if (!full) return kiln::Failure{full.error()};
  return full->string();
}

}  // namespace vorn
