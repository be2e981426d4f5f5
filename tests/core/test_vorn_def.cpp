/*
 * Checks the path, folder, language and table helpers of VornDef. These are static calls that take
 * no engine, so the tests that depend on application state build a kiln::Engine first and set its
 * fields. The resource path tests then call InitResSetting and compare the getters with expected
 * text. The folder tests point persistentDataPath at a temporary directory, so that a folder can
 * be removed or blocked between two reads.
 */
#include "core/vorn_def.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using vorn::VornDef;

// One row of expected results. The last four strings are templates for Fill, while name and
// relative are compared as they stand.
struct PlatformCase {
  kiln::RuntimePlatform platform;
  std::string name;
  std::string relative;
  std::string data_res;       // {S} is the data folder
  std::string app_raw;        // {D} the application data path, {A} streaming assets
  std::string app_res;
  std::string app_res_plain;
};

std::string Fill(std::string text, const std::string& s, const std::string& d, const std::string& a) {
  for (auto [key, value] : {std::pair{"{S}", s}, {"{D}", d}, {"{A}", a}}) {
    // The 3 is the length of a key such as {S}. The search restarts at the beginning after a
    // replacement, so a value must not contain its own key or the loop would not end.
    for (size_t pos; (pos = text.find(key)) != std::string::npos;) text.replace(pos, 3, value);
  }
  return text;
}

TEST(VornDefPaths, ResourcePathsPerPlatform) {
  // The rows differ mostly in the prefix: three slashes for Windows, two elsewhere, and a jar:
  // form for the Android app path. LinuxPlayer shares the Windows bundle folder but keeps two
  // slashes, and its three app paths are empty.
  const std::vector<PlatformCase> cases = {
      {kiln::RuntimePlatform::Android, "Android", "Bundles/Android/",
       "file://{S}/Bundles/Android/", "{D}!/assets/", "jar:file://{D}!/assets/Bundles/Android/",
       "{D}!/assets/Bundles/Android/"},
      {kiln::RuntimePlatform::WindowsPlayer, "Windows", "Bundles/Windows/",
       "file:///{S}/Bundles/Windows/", "{A}/", "file:///{A}/Bundles/Windows/",
       "{A}/Bundles/Windows/"},
      {kiln::RuntimePlatform::OSXPlayer, "OSX", "Bundles/OSX/", "file://{S}/Bundles/OSX/",
       "{A}/", "file://{A}/Bundles/OSX/", "{A}/Bundles/OSX/"},
      {kiln::RuntimePlatform::IPhonePlayer, "iOS", "Bundles/iOS/", "file://{S}/Bundles/iOS/",
       "{A}/", "file://{A}/Bundles/iOS/", "{A}/Bundles/iOS/"},
      {kiln::RuntimePlatform::LinuxPlayer, "Windows", "Bundles/Windows/",
       "file://{S}/Bundles/Windows/", "", "", ""},
  };
  for (const auto& c : cases) {
    kiln::Engine engine;
    auto& app = engine.application();
    app.set_platform(c.platform);
    app.persistentDataPath = "/data/S";
    app.dataPath = "/app/D.apk";
    app.streamingAssetsPath = "/app/A";
    // Platform and folders are in place before this call, and the getters are read after it. Keep
    // that order when adding a row or a field.
    VornDef::InitResSetting();
    const std::string s = "/data/S", d = "/app/D.apk", a = "/app/A";
    EXPECT_EQ(VornDef::GetBuildPlatformName(), c.name);
    EXPECT_EQ(VornDef::RelativeResPath(), c.relative) << c.name;
    EXPECT_EQ(VornDef::DataResPath(), Fill(c.data_res, s, d, a)) << c.name;
    EXPECT_EQ(VornDef::AppRawPath(), Fill(c.app_raw, s, d, a)) << c.name;
    EXPECT_EQ(VornDef::AppResPath(), Fill(c.app_res, s, d, a)) << c.name;
    EXPECT_EQ(VornDef::AppResPathNoFileProtocol(), Fill(c.app_res_plain, s, d, a)) << c.name;
  }
}

TEST(VornDefPaths, EditorUsesTheProductFolder) {
  kiln::Engine engine;
  engine.application().set_platform(kiln::RuntimePlatform::WindowsEditor);
  VornDef::InitResSetting();
  std::string res = std::filesystem::absolute("Product/Bundles").string();
  EXPECT_EQ(VornDef::AppResPath(), "file:///" + res + "/Windows/");
  EXPECT_EQ(VornDef::AppRawPath(), std::filesystem::absolute("Product").string() + "/");
}

TEST(VornDefPaths, IdentifiersComeFromTheEngine) {
  kiln::Engine engine;
  engine.application().identifier = "com.example.game";
  engine.application().persistentDataPath = "/p";
  EXPECT_EQ(VornDef::PkgName(), "com.example.game");
  EXPECT_EQ(VornDef::DataPath(), "/p");
  EXPECT_EQ(VornDef::RootPath(), "");
  // These two queries must give no answer at all, so has_value() is checked; a value that is
  // present but false would be a failure as well.
  EXPECT_FALSE(VornDef::IsArabic().has_value());
  EXPECT_FALSE(VornDef::GetEditorActiveBuildTarget().has_value());
}

TEST(VornDefFolders, FirstReadCreatesThenCaches) {
  vorn_test::TempDir dir;
  kiln::Engine engine;
  engine.application().persistentDataPath = dir.path().string();
  struct Case {
    // A plain function pointer lets one loop call the same getter twice per row and compare the
    // first read with the second.
    std::string (*read)();
    std::string folder;
  };
  const std::vector<Case> cases = {{&VornDef::DatabasePath, "Databases"},
                                   {&VornDef::PicturePath, "Pictures"},
                                   {&VornDef::CrashPath, "Crashes"},
                                   {&VornDef::LogPath, "Logs"},
                                   {&VornDef::StreamPrefsPath, "StreamPrefs"}};
  for (const auto& c : cases) {
    std::string path = c.read();
    EXPECT_EQ(path, dir.path().string() + "/" + c.folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(path)) << c.folder;
    // remove works on a directory only while it is empty, so the first read must not leave
    // anything inside. A second read that went to the disk would bring the folder back and fail
    // the last check.
    std::filesystem::remove(path);
    EXPECT_EQ(c.read(), path);  // cached: no disk work on the second read
    EXPECT_FALSE(std::filesystem::exists(path)) << c.folder;
  }
}

// A failed creation must not be cached, or the folder never appears.
TEST(VornDefFolders, FailedCreationIsTriedAgain) {
  vorn_test::TempDir dir;
  kiln::Engine engine;
  engine.application().persistentDataPath = dir.path().string();
  // A regular file of the same name blocks the creation of the folder. Removing it further down
  // clears the way for the second read.
  dir.Write("Logs", "a file where the folder should be");
  vorn_test::LogCapture errors(engine, {kiln::LogType::Error});
  std::string path = VornDef::LogPath();
  EXPECT_FALSE(std::filesystem::is_directory(path));
  // ASSERT rather than EXPECT, because errors[0] is read next and needs an entry to exist.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("[VornDef]: [ERROR]Create folder"), std::string::npos) << errors[0];
  std::filesystem::remove(dir.path() / "Logs");
  EXPECT_EQ(VornDef::LogPath(), path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(VornDefLang, SdkLocaleTable) {
  // The result is not simply the input with its region in capitals: zh_cn gives zh_TW, pt_pt gives
  // pt_BR and ar_ae gives ar_SA. Matching is case-sensitive, so "ZH_TW" ends at the en_EN default
  // just as the empty string does.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_tw", "zh_TW"}, {"zh_cn", "zh_TW"}, {"fr_fr", "fr_FR"}, {"de_de", "de_DE"},
      {"ja_jp", "ja_JP"}, {"ko_kr", "ko_KR"}, {"ru_ru", "ru_RU"}, {"es_es", "es_ES"},
      {"tr_tr", "tr_TR"}, {"it_it", "it_IT"}, {"pt_pt", "pt_BR"}, {"ar_ae", "ar_SA"},
      {"en_us", "en_EN"}, {"", "en_EN"},      {"ZH_TW", "en_EN"},
  };
  for (const auto& [lang, locale] : cases) EXPECT_EQ(VornDef::SdkLangFor(lang), locale) << lang;
}

TEST(VornDefLang, SdkLocaleFollowsTheGameLanguage) {
  kiln::Engine engine;
  EXPECT_EQ(VornDef::GetDefaultLang(), "en_us");
  EXPECT_EQ(VornDef::GetSdkLang(), "en_EN");
  // The source replaces the default en_us from the next GetSdkLang call on, without another init
  // step.
  VornDef::SetGameLangSource([] { return std::string("ko_kr"); });
  EXPECT_EQ(VornDef::GetSdkLang(), "ko_KR");
}

TEST(VornDefTables, HexDigitsAreLowerCaseOnly) {
  const auto& table = VornDef::Char2Num();
  // Ten digits and the six letters a to f fill the 16 entries, which leaves no room for capitals.
  // A caller has to lower-case its text before the lookup.
  EXPECT_EQ(table.size(), 16u);
  EXPECT_EQ(table.at('0'), 0);
  EXPECT_EQ(table.at('9'), 9);
  EXPECT_EQ(table.at('a'), 10);
  EXPECT_EQ(table.at('f'), 15);
  EXPECT_EQ(table.count('A'), 0u);
}

TEST(VornDefTables, BuildSwitchesMatchTheCompileDefinitions) {
  auto switches = VornDef::BuildSwitches();
  std::vector<std::string> names;
  for (const auto& s : switches) names.emplace_back(s.name);
  // The order counts as well as the names, since switches[1] is read below as the value of
  // VORN_DEBUG.
  EXPECT_EQ(names, (std::vector<std::string>{"VORN_BUNDLE", "VORN_DEBUG", "VORN_TEST",
                                             "VORN_TESTAB", "VORN_TESTLANG", "VORN_KO_KR_TEST"}));
#ifdef VORN_DEBUG
  EXPECT_TRUE(switches[1].value);
#else
  EXPECT_FALSE(switches[1].value);
#endif
}

}  // namespace
