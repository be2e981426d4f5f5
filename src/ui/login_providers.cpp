/*
 * Decides which login buttons a device sees and in what order, from fixed tables. A language row
 * gives a string of provider indices, which package and version extras may lengthen; that string
 * is then split, each part is looked up in the provider table, and rows not enabled for the device
 * drop out. Nothing is cached, so each call works from the table and device facts passed in.
 */
#include "ui/login_providers.h"

#include <array>
#include <map>

#include "core/string_ext.h"
#include "core/vorn_utils.h"

namespace vorn {
namespace {

// The first number is what the language rows refer to. Index 7 has no row, so a 7 in a key would
// be skipped. The last field is empty throughout, so the version test in CheckConfigEnabled passes
// for these rows.
const std::array<LoginConfig, 10> kTPConfig = {{
    {1, "agc", "Game Center ID", "game_center", ""},
    {2, "google", "Google ID", "google_icon", ""},
    {3, "fb", "Facebook ID", "facebook", ""},
    {4, "line", "Line ID", "line", ""},
    {5, "twitter", "Twitter", "twitter", ""},
    {6, "vk", "VK", "vk", ""},
    {8, "apple", "Apple", "apple", ""},
    {9, "gpg", "Play Games ID", "gpg", ""},
    {10, "yandex", "Yandex", "yandex", ""},
    {11, "epic", "Epic", "epic", ""},
}};

// Leaves the extra and package fields empty, so for such a row KeyFor returns the key unchanged.
LoginLang2Key Row(const char* lang, const char* key) { return {lang, key, "", "", "", ""}; }

const std::array<LoginLang2Key, 12> kAndroid = {{
    Row("en_us", "2|3|9|11"),       Row("fr_fr", "2|3|4|9|11"),   Row("it_it", "2|3|5|4|9|11"),
    Row("zh_tw", "2|3|4|9|11"),     Row("ja_jp", "2|4|5|3|9|11"), Row("ko_kr", "2|4|3|9|11"),
    Row("tr_tr", "2|3|9|11"),       Row("ar_ae", "2|3|9|11"),     Row("ru_ru", "2|3|6|9|10|11"),
    Row("de_de", "2|3|4|9|11"),     Row("es_es", "2|3|5|9|11"),   Row("pt_pt", "2|3|9|11"),
}};

const std::array<LoginLang2Key, 12> kIOS = {{
    Row("en_us", "2|3|1|8|11"),     Row("fr_fr", "2|3|4|1|8|11"),   Row("it_it", "2|3|1|5|4|8|11"),
    Row("zh_tw", "2|3|1|4|8|11"),   Row("ja_jp", "2|4|5|3|1|8|11"), Row("ko_kr", "2|4|3|1|8|11"),
    Row("tr_tr", "2|3|1|8|11"),     Row("ru_ru", "2|1|3|6|8|10|11"), Row("ar_ae", "2|3|1|8|11"),
    Row("de_de", "2|3|4|1|8|11"),   Row("es_es", "2|3|1|5|8|11"),   Row("pt_pt", "2|1|3|8|11"),
}};

// One table serves both Windows and OSX, so an edit here changes both.
const std::array<LoginLang2Key, 12> kDesktop = {{
    Row("en_us", "2|3"),     Row("fr_fr", "2|3|4"),   Row("it_it", "2|3|5|4"), Row("zh_tw", "2|3|4"),
    Row("ja_jp", "2|4|5|3"), Row("ko_kr", "2|4|3"),   Row("tr_tr", "2|3"),     Row("ru_ru", "2|3|6|10"),
    Row("ar_ae", "2|3"),     Row("de_de", "2|3|4"),   Row("es_es", "2|3|5"),   Row("pt_pt", "2|3"),
}};

}  // namespace

std::span<const LoginConfig> LoginProviders::TPConfig() { return kTPConfig; }
std::span<const LoginLang2Key> LoginProviders::AndroidLang2Keys() { return kAndroid; }
std::span<const LoginLang2Key> LoginProviders::iOSLang2Keys() { return kIOS; }
std::span<const LoginLang2Key> LoginProviders::WindowsLang2Keys() { return kDesktop; }
std::span<const LoginLang2Key> LoginProviders::OSXLang2Keys() { return kDesktop; }

std::string LoginProviders::KeyFor(std::span<const LoginLang2Key> table, const LoginDevice& device) {
  const LoginLang2Key* row = nullptr;
  for (const LoginLang2Key& r : table) {
    if (r.lang == device.gameLang) {
      row = &r;
      break;
    }
  }
  // A language without a row still gets buttons, through the default key.
  if (!row) return std::string(kDefaultKey);
  std::string key = row->key;
  if (!row->pkgKeys.empty() && !row->pkgs.empty()) {
    const auto keys = StringExt::Split(row->pkgKeys, '|');
    const auto pkgs = StringExt::Split(row->pkgs, '|');
    // Every matching package appends; a package without a key beside it appends nothing.
    for (size_t i = 0; i < pkgs.size() && i < keys.size(); ++i) {
      // With pkgKeys "8|9", pkgs "a|b" and package "b", a key of "2|3" becomes "2|3|9".
      if (pkgs[i] != device.pkgName) continue;
      key += '|';
      key += keys[i];
    }
  }
  // The comparison is strict: a device exactly at extraKeyVersion does not get the extra entry.
  if (!row->extraKeyVersion.empty() && !row->extraKey.empty() &&
      VornUtils::CompVersion(device.appVersion, row->extraKeyVersion) > 0) {
    key += '|';
    key += row->extraKey;
  }
  return key;
}

bool LoginProviders::CheckConfigEnabled(const LoginConfig& conf, const LoginDevice& device) {
  // A device exactly at the row's version is refused too; only a higher one passes.
  if (!conf.version.empty() && VornUtils::CompVersion(device.appVersion, conf.version) <= 0) return false;
  if (conf.tp == "gpg") return device.googlePlayGamesLogin;
  return true;
}

std::vector<LoginConfig> LoginProviders::Shown(std::span<const LoginLang2Key> table, const LoginDevice& device) {
  std::map<int32_t, const LoginConfig*> by_index;
  // The pointers refer to the static table, so they outlive this call.
  for (const LoginConfig& row : TPConfig()) by_index[row.tpIndex] = &row;  // a later row replaces
  std::vector<LoginConfig> shown;
  const std::string key = KeyFor(table, device);  // the parts view it
  for (std::string_view part : StringExt::Split(key, '|')) {
    // No provider has index 0, so a part that is not a number finds no row.
    auto it = by_index.find(StringExt::ToInt32(part, 0));
    if (it == by_index.end() || !CheckConfigEnabled(*it->second, device)) continue;
    // Android "en_us" has "2|3|9|11"; with googlePlayGamesLogin false, 9 drops out and google, fb
    // and epic remain. An index repeated in the key is shown twice.
    shown.push_back(*it->second);
  }
  return shown;
}

}  // namespace vorn
