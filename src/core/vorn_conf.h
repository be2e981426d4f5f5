#pragma once
// VornConf: the configuration that ships with the resources ("config.json"):
// server URLs, asset-package folders and cache lists, shader folders,
// language tables, the test flag, the A/B numbers and the account label.
//
// InitConfig runs at every start and restart and first resets the three
// server domains to the build's defaults (CMake cache variables
// VORN_DEFAULT_BACK_DOMAIN, VORN_DEFAULT_RES_DOMAIN,
// VORN_DEFAULT_UPLOAD_DOMAIN). The reading is lenient: a key of the wrong
// kind is ignored with a warning, a file that is not JSON is logged and the
// defaults stand.
//
// The properties are plain fields, read and written by native code. One
// configuration per engine (Instance()). Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vorn {

class VornConf {
 public:
  // The current game language, asked once per InitConfig.
  using GameLangSource = std::function<std::string()>;

  VornConf() = default;
  VornConf(const VornConf&) = delete;
  VornConf& operator=(const VornConf&) = delete;

  // The configuration of the current engine.
  static VornConf& Instance();

  // The build's default base URLs, each ending in "/".
  static std::string DefaultBackDomain();
  static std::string DefaultResDomain();
  static std::string DefaultUploadDomain();

  // Parses `text` (the contents of "config.json") and applies it.
  void InitConfig(std::string_view text);

  // Replace one URL; an empty text is ignored and nothing is derived again.
  void SetCdnUrl(std::string_view url);
  void SetResDomain(std::string_view url);
  void SetBackDomain(std::string_view url);
  void SetUploadDomain(std::string_view url);

  // Until one is set, the game language is the default language.
  void SetGameLangSource(GameLangSource source) { game_lang_source_ = std::move(source); }

  std::shared_ptr<const nlohmann::json> Data;  // the parsed document, or null
  std::string Name;
  std::unordered_set<std::string> ABDirs;
  std::unordered_set<std::string> CacheABs;
  std::vector<std::string> PreloadABs;
  std::vector<std::string> ShaderDirs;
  std::string CursorPath;
  int32_t CursorX = 0;
  int32_t CursorY = 0;
  bool IsTest = false;
  std::string BackDomain;
  std::string ResDomain;
  std::string UploadDomain;
  std::string VersionCheckUrl;
  std::string CdnUrl;
  std::string AvatarUrl;
  std::string ChatResUrl;
  std::string UploadUrl;
  std::unordered_set<std::string> SupportLangs;
  std::map<std::string, std::string> SpecialLangs;
  std::string Tag;
  int32_t Num = 0;
  std::string Version;
  std::string AccountDesc;  // empty until a configuration was read

 private:
  std::string GameLang() const;

  GameLangSource game_lang_source_;
};

}  // namespace vorn
