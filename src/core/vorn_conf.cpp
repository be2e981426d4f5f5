#include "core/vorn_conf.h"

#include <cctype>
#include <optional>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "core/lenient_json.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"

#ifndef VORN_DEFAULT_BACK_DOMAIN
#define VORN_DEFAULT_BACK_DOMAIN "https://api.vorn.example/"
#endif
#ifndef VORN_DEFAULT_RES_DOMAIN
#define VORN_DEFAULT_RES_DOMAIN "https://cdn.vorn.example/"
#endif
#ifndef VORN_DEFAULT_UPLOAD_DOMAIN
#define VORN_DEFAULT_UPLOAD_DOMAIN "https://upload.vorn.example/"
#endif

namespace vorn {
namespace {

using nlohmann::json;
constexpr std::string_view kTag = "VornConf.InitConfig";

// A build setting without its trailing "/" would break every derived URL.
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

void WarnIgnored(std::string_view key, const json& node) {
  VornLog::Warning(kTag, fmt::format("config.json: \"{}\" is {}, ignored", key, lenient_json::KindName(node)));
}

// The member, or null when it is absent or JSON null (both leave the
// property as it was).
const json* Present(const json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

void ApplyText(const json& doc, std::string_view key, std::string& target) {
  const json* node = Present(doc, key);
  if (!node) return;
  if (auto text = lenient_json::AsText(*node)) {
    target = std::move(*text);
  } else {
    WarnIgnored(key, *node);
  }
}

void ApplyInt(const json& doc, std::string_view key, int32_t& target) {
  const json* node = Present(doc, key);
  if (!node) return;
  if (auto value = lenient_json::AsInt(*node)) {
    target = *value;
  } else {
    WarnIgnored(key, *node);
  }
}

void ApplyBool(const json& doc, std::string_view key, bool& target) {
  const json* node = Present(doc, key);
  if (!node) return;
  if (auto value = lenient_json::AsBool(*node)) {
    target = *value;
  } else {
    WarnIgnored(key, *node);
  }
}

// Calls `add` with each element's text, skipping nulls; none when the key
// is absent or not an array.
template <class Add>
bool ForEachText(const json& doc, std::string_view key, Add&& add) {
  const json* node = Present(doc, key);
  if (!node) return false;
  if (!node->is_array()) {
    WarnIgnored(key, *node);
    return false;
  }
  for (const json& element : *node) {
    if (element.is_null()) continue;
    if (auto text = lenient_json::AsText(element)) {
      add(std::move(*text));
    } else {
      WarnIgnored(fmt::format("{}[]", key), element);
    }
  }
  return true;
}

void ApplySet(const json& doc, std::string_view key, std::unordered_set<std::string>& target) {
  std::unordered_set<std::string> built;
  if (ForEachText(doc, key, [&](std::string text) { built.insert(std::move(text)); }))
    target = std::move(built);
}

void ApplyList(const json& doc, std::string_view key, std::vector<std::string>& target) {
  std::vector<std::string> built;
  if (ForEachText(doc, key, [&](std::string text) { built.push_back(std::move(text)); }))
    target = std::move(built);
}

void ApplyMap(const json& doc, std::string_view key, std::map<std::string, std::string>& target) {
  const json* node = Present(doc, key);
  if (!node) return;
  if (!node->is_object()) {
    WarnIgnored(key, *node);
    return;
  }
  std::map<std::string, std::string> built;
  for (const auto& [name, value] : node->items()) {
    if (value.is_null()) continue;
    if (auto text = lenient_json::AsText(value)) {
      built[name] = std::move(*text);
    } else {
      WarnIgnored(fmt::format("{}.{}", key, name), value);
    }
  }
  target = std::move(built);
}

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

VornConf& VornConf::Instance() {
  return kiln::CurrentEngine().instances().GetOrCreate<VornConf>();
}

std::string VornConf::DefaultBackDomain() { return WithSlash(VORN_DEFAULT_BACK_DOMAIN); }
std::string VornConf::DefaultResDomain() { return WithSlash(VORN_DEFAULT_RES_DOMAIN); }
std::string VornConf::DefaultUploadDomain() { return WithSlash(VORN_DEFAULT_UPLOAD_DOMAIN); }

void VornConf::InitConfig(std::string_view text) {
  BackDomain = DefaultBackDomain();
  ResDomain = DefaultResDomain();
  UploadDomain = DefaultUploadDomain();
  VersionCheckUrl = BackDomain + "api/v1";
  CdnUrl = ResDomain + "res/";
  AvatarUrl = ResDomain + "avatars/";
  ChatResUrl = ResDomain + "chat_res/";
  UploadUrl = UploadDomain;

  Data.reset();
  if (IsBlank(text)) return;  // no file: the defaults alone
  auto doc = std::make_shared<json>();
  try {
    *doc = json::parse(text);
  } catch (const json::exception& e) {
    VornLog::Error(kTag, fmt::format("config.json is not valid JSON: {}", e.what()));
    return;
  }
  if (!doc->is_object()) {
    VornLog::Error(kTag, fmt::format("config.json holds {}, not an object", lenient_json::KindName(*doc)));
    return;
  }
  Data = doc;
  const json& conf = *doc;

  ApplyText(conf, "name", Name);
  ApplySet(conf, "ab_dirs", ABDirs);
  ApplySet(conf, "cache_abs", CacheABs);
  ApplyList(conf, "preload_abs", PreloadABs);
  ApplyList(conf, "shader_dirs", ShaderDirs);
  if (const json* cursor = Present(conf, "cursor")) {
    if (cursor->is_object()) {
      ApplyText(*cursor, "path", CursorPath);
      ApplyInt(*cursor, "x", CursorX);
      ApplyInt(*cursor, "y", CursorY);
    } else {
      WarnIgnored("cursor", *cursor);
    }
  }
  ApplyBool(conf, "test", IsTest);
  ApplyText(conf, "vc_url", VersionCheckUrl);
  ApplyText(conf, "cdn_url", CdnUrl);
  ApplyText(conf, "avatar_url", AvatarUrl);
  ApplyText(conf, "chat_res_url", ChatResUrl);
  ApplyText(conf, "upload_url", UploadUrl);
  ApplySet(conf, "support_langs", SupportLangs);
  ApplyMap(conf, "special_langs", SpecialLangs);
  ApplyText(conf, "tag", Tag);
  ApplyInt(conf, "num", Num);
  ApplyText(conf, "version", Version);

  const std::string lang = GameLang();
  AccountDesc = "Account";
  if (const json* desc = Present(conf, "account_desc")) {
    if (!desc->is_object()) {
      WarnIgnored("account_desc", *desc);
    } else if (const json* label = Present(*desc, lang)) {
      if (auto text = lenient_json::AsText(*label)) {
        AccountDesc = std::move(*text);
      } else {
        WarnIgnored(fmt::format("account_desc.{}", lang), *label);
      }
    }
  }
}

std::string VornConf::GameLang() const {
  return game_lang_source_ ? game_lang_source_() : VornDef::GetDefaultLang();
}

void VornConf::SetCdnUrl(std::string_view url) {
  if (!url.empty()) CdnUrl = url;
}
void VornConf::SetResDomain(std::string_view url) {
  if (!url.empty()) ResDomain = url;
}
void VornConf::SetBackDomain(std::string_view url) {
  if (!url.empty()) BackDomain = url;
}
void VornConf::SetUploadDomain(std::string_view url) {
  if (!url.empty()) UploadDomain = url;
}

}  // namespace vorn
