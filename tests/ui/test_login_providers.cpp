/*
 * Checks which login buttons a device gets and in what order. A table has one row per language,
 * whose key, such as 2|1|3, lists provider indexes; KeyFor appends extras for the app's package
 * and version, and Shown gives the matching configs, leaving out unknown indexes and providers the
 * device lacks. The tests need no login service: tables and a LoginDevice go in, names or keys
 * come out.
 */
#include "ui/login_providers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::LoginDevice;
using vorn::LoginLang2Key;
using vorn::LoginProviders;

std::vector<std::string> Names(const std::vector<vorn::LoginConfig>& shown) {
  std::vector<std::string> names;
  for (const auto& c : shown) names.push_back(c.name);
  return names;
}

// Version and package are fixed, so language and gpg are what varies between the cases that use
// this.
LoginDevice Device(std::string lang, bool gpg) { return {std::move(lang), "1.2.0", "com.example.game", gpg}; }

TEST(LoginProviders, ButtonOrderPerLanguage) {
  using Names_ = std::vector<std::string>;
  struct Case {
    std::string lang;
    bool gpg;
    Names_ names;
  };
  // The order comes from the language's row: ja_jp puts Line before Facebook, it_it puts it after.
  // Play Games keeps its place in the row and drops out when gpg is false, as the two ru_ru cases
  // show.
  const std::vector<Case> cases = {
      {"ru_ru", false, {"Google ID", "Facebook ID", "VK", "Yandex", "Epic"}},
      {"ru_ru", true, {"Google ID", "Facebook ID", "VK", "Play Games ID", "Yandex", "Epic"}},
      {"en_us", true, {"Google ID", "Facebook ID", "Play Games ID", "Epic"}},
      {"ja_jp", false, {"Google ID", "Line ID", "Twitter", "Facebook ID", "Epic"}},
      {"it_it", false, {"Google ID", "Facebook ID", "Twitter", "Line ID", "Epic"}},
      {"ko_kr", false, {"Google ID", "Line ID", "Facebook ID", "Epic"}},
      // No row: Google and Facebook only, whatever else the device has.
      {"xx_yy", true, {"Google ID", "Facebook ID"}},
      {"", true, {"Google ID", "Facebook ID"}},
      {"RU_RU", false, {"Google ID", "Facebook ID"}},  // languages compare exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(LoginProviders::Shown(LoginProviders::AndroidLang2Keys(), Device(c.lang, c.gpg))), c.names)
        << c.lang << " gpg " << c.gpg;
  }
}

TEST(LoginProviders, TablesHoldEveryLanguageOnce) {
  // The comparison covers the order too. Here ar_ae is at 7 and ru_ru at 8, the reverse of the
  // other three tables.
  const std::vector<std::string> order = {"en_us", "fr_fr", "it_it", "zh_tw", "ja_jp", "ko_kr",
                                          "tr_tr", "ar_ae", "ru_ru", "de_de", "es_es", "pt_pt"};
  std::vector<std::string> android;
  for (const auto& r : LoginProviders::AndroidLang2Keys()) android.push_back(r.lang);
  EXPECT_EQ(android, order);
  for (auto table : {LoginProviders::iOSLang2Keys(), LoginProviders::WindowsLang2Keys(), LoginProviders::OSXLang2Keys()}) {
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[7].lang, "ru_ru") << "the other tables list ru_ru before ar_ae";
    EXPECT_EQ(table[8].lang, "ar_ae");
  }
  EXPECT_EQ(LoginProviders::iOSLang2Keys()[7].key, "2|1|3|6|8|10|11");
  EXPECT_EQ(LoginProviders::WindowsLang2Keys()[7].key, "2|3|6|10");
  EXPECT_EQ(LoginProviders::TPConfig().size(), 10u);
  // Index 7 has no config, so a key that names it yields no button for it.
  for (const auto& row : LoginProviders::TPConfig()) EXPECT_NE(row.tpIndex, 7);
}

TEST(LoginProviders, PackageAndVersionExtrasAppend) {
  struct Case {
    const char* what;
    LoginLang2Key row;
    std::string appVersion, pkgName, key;
  };
  // A row reads language, key, extra key, version for the extra, package keys, package names. Keys
  // and names pair up by position: 4|5|6 with a|b|a gives package a both 4 and 6. Version parts
  // compare as numbers, so 1.9 is older than 1.10, though as text it would sort after it.
  const std::vector<Case> cases = {
      {"every matching package appends", {"en_us", "2", "", "", "4|5|6", "a|b|a"}, "1.0", "a", "2|4|6"},
      {"no package matches", {"en_us", "2", "", "", "4|5", "a|b"}, "1.0", "c", "2"},
      {"keys shorter than packages", {"en_us", "2", "", "", "4", "x|a"}, "1.0", "a", "2"},
      {"packages without keys", {"en_us", "2", "", "", "", "a"}, "1.0", "a", "2"},
      {"newer version adds the extra", {"en_us", "2", "8", "1.2", "", ""}, "1.2.1", "a", "2|8"},
      {"same version does not", {"en_us", "2", "8", "1.2", "", ""}, "1.2", "a", "2"},
      {"older version does not", {"en_us", "2", "8", "1.10", "", ""}, "1.9", "a", "2"},
      {"extra without a version", {"en_us", "2", "8", "", "", ""}, "9.9", "a", "2"},
      {"package then extra", {"en_us", "2", "8", "1.0", "4", "a"}, "2.0", "a", "2|4|8"},
  };
  for (const Case& c : cases) {
    const std::vector<LoginLang2Key> table = {c.row};
    EXPECT_EQ(LoginProviders::KeyFor(table, {"en_us", c.appVersion, c.pkgName, false}), c.key) << c.what;
  }
}

TEST(LoginProviders, UnknownAndDisabledPartsAreSkipped) {
  // 3 and 2 survive, in the order of the key, and the spaces around 2 do not matter. x and the
  // empty part are not numbers, 7 has no config, and 9 needs gpg, which this device lacks.
  const std::vector<LoginLang2Key> table = {{"en_us", "3|x||7|0|99| 2 |-1|9", "", "", "", ""}};
  EXPECT_EQ(Names(LoginProviders::Shown(table, Device("en_us", false))), (std::vector<std::string>{"Facebook ID", "Google ID"}));

  // The app must be newer than the config's version: 2.0 itself is refused and 2.0.1 passes. The
  // gpg config below has no version, so there the device's gpg flag decides.
  vorn::LoginConfig versioned{3, "fb", "Facebook ID", "facebook", "2.0"};
  EXPECT_FALSE(LoginProviders::CheckConfigEnabled(versioned, {"en_us", "2.0", "p", true}));
  EXPECT_FALSE(LoginProviders::CheckConfigEnabled(versioned, {"en_us", "1.9.9", "p", true}));
  EXPECT_TRUE(LoginProviders::CheckConfigEnabled(versioned, {"en_us", "2.0.1", "p", true}));
  vorn::LoginConfig gpg{9, "gpg", "Play Games ID", "gpg", ""};
  EXPECT_FALSE(LoginProviders::CheckConfigEnabled(gpg, {"en_us", "1.0", "p", false}));
  EXPECT_TRUE(LoginProviders::CheckConfigEnabled(gpg, {"en_us", "1.0", "p", true}));
}

}  // namespace
