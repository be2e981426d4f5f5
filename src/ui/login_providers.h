#pragma once
// The login screen's providers: the built-in provider table, the button
// order per game language, and which providers a device is shown, in order.
// Pure data and functions; the screen supplies the device's facts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One login provider (a row of the provider table).
struct LoginConfig {
  int32_t tpIndex = 0;
  std::string tp;       // the provider code handed to the bridge
  std::string name;     // button text
  std::string icon;     // sprite name of the button
  std::string version;  // when set, shown only on application versions above it
};

// The button order for one game language.
struct LoginLang2Key {
  std::string lang;
  std::string key;  // tpIndex values joined by "|", in display order
  std::string extraKey;
  std::string extraKeyVersion;
  std::string pkgKeys;  // parallel to pkgs, both joined by "|"
  std::string pkgs;
};

// What the order depends on, besides the tables.
struct LoginDevice {
  std::string gameLang;
  std::string appVersion;
  std::string pkgName;
  bool googlePlayGamesLogin = false;
};

class LoginProviders {
 public:
  static constexpr std::string_view kDefaultKey = "2|3";

  static std::span<const LoginConfig> TPConfig();
  static std::span<const LoginLang2Key> AndroidLang2Keys();
  static std::span<const LoginLang2Key> iOSLang2Keys();
  static std::span<const LoginLang2Key> WindowsLang2Keys();
  static std::span<const LoginLang2Key> OSXLang2Keys();

  // The joined key of the device's language in `table`, with the package's
  // and the version's extra entries appended.
  static std::string KeyFor(std::span<const LoginLang2Key> table, const LoginDevice& device);
  static bool CheckConfigEnabled(const LoginConfig& conf, const LoginDevice& device);
  // The providers shown, in button order. Parts that are not a number, have
  // no row, or whose row is not enabled are skipped.
  static std::vector<LoginConfig> Shown(std::span<const LoginLang2Key> table, const LoginDevice& device);
};

}  // namespace vorn
