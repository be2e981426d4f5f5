// The game language and the language queries.

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/service_registry.h"
#include "core/vorn_conf.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

using vorn_utils_detail::Bridge;
using vorn_utils_detail::CurrentEngine;

constexpr int kMaxTranslateArgs = 5;

std::string LangFileName() { return fmt::format("{}.lang", VornDef::PkgName()); }
std::string LangInSharedFile() { return Bridge().ReadSDCardFile(LangFileName()); }
std::string DeviceLang() { return Bridge().GetDeviceLang(); }

// The configured supported codes in their configured order. The set itself
// is unordered, so the order comes from the parsed document; codes that
// were set by hand follow, sorted.
std::vector<std::string> SupportLangsInOrder(const VornConf& conf) {
  std::vector<std::string> ordered;
  std::set<std::string> seen;
  if (conf.Data && conf.Data->is_object()) {
    auto it = conf.Data->find("support_langs");
    if (it != conf.Data->end() && it->is_array()) {
      for (const auto& item : *it) {
        if (!item.is_string()) continue;
        std::string code = item.get<std::string>();
        if (conf.SupportLangs.count(code) && seen.insert(code).second) ordered.push_back(code);
      }
    }
  }
  std::vector<std::string> rest;
  for (const auto& code : conf.SupportLangs)
    if (!seen.count(code)) rest.push_back(code);
  std::sort(rest.begin(), rest.end());
  ordered.insert(ordered.end(), rest.begin(), rest.end());
  return ordered;
}

// "zh_hk" gives "zh_"; a code without "_" gives itself followed by "_".
// A code with nothing before its "_" gives none: "_" alone would match
// every supported code.
std::optional<std::string> LangPrefix(std::string_view lang) {
  std::string_view base = lang.substr(0, lang.find('_'));
  if (base.empty()) return std::nullopt;
  return std::string(base) + "_";
}

std::string ChooseGameLang() {
  std::string lang = LangInSharedFile();
  if (lang.empty()) lang = CurrentEngine().prefs().GetString(VornDef::PrefLangKey);
  if (lang.empty()) lang = DeviceLang();
  const VornConf& conf = VornConf::Instance();
  if (lang.empty() || conf.SupportLangs.empty()) return std::string(VornDef::LangUS);
  if (auto special = conf.SpecialLangs.find(lang); special != conf.SpecialLangs.end())
    lang = special->second;
  if (conf.SupportLangs.count(lang)) return lang;
  if (const auto prefix = LangPrefix(lang)) {
    for (const auto& code : SupportLangsInOrder(conf))
      if (code.find(*prefix) != std::string::npos) return code;
  }
  return std::string(VornDef::LangUS);
}

}  // namespace

std::string VornUtils::GetGameLang() {
  auto& cache = VornCoreCache::Instance();
  if (cache.GameLang.empty()) cache.GameLang = ChooseGameLang();
  return cache.GameLang;
}

std::string VornUtils::GetSetLang() {
  std::string lang = LangInSharedFile();
  if (lang.empty()) lang = CurrentEngine().prefs().GetString(VornDef::PrefLangKey);
  return lang;
}

std::string VornUtils::GetGameLangCode() {
  std::string lang = GetSetLang();
  if (lang.empty()) lang = DeviceLang();
  return lang.empty() ? std::string(VornDef::LangUS) : lang;
}

std::string VornUtils::GetTransLangCode() {
  std::string lang = DeviceLang();
  return lang.empty() ? std::string(VornDef::LangUS) : lang;
}

bool VornUtils::IsSupportLang(std::string_view lang) {
  const auto& supported = VornConf::Instance().SupportLangs;
  if (lang.empty() || supported.empty()) return false;
  if (supported.count(std::string(lang))) return true;
  const auto prefix = LangPrefix(lang);
  return prefix && std::any_of(supported.begin(), supported.end(), [&](const std::string& code) {
           return code.find(*prefix) != std::string::npos;
         });
}

bool VornUtils::IsSupportDeviceLang() {
  const std::string lang = DeviceLang();
  return !lang.empty() && IsSupportLang(lang);
}

bool VornUtils::IsArabicLang() {
  const std::string lang = GetGameLang();
  if (lang.size() < 2) return false;
  return std::tolower(static_cast<unsigned char>(lang[0])) == 'a' &&
         std::tolower(static_cast<unsigned char>(lang[1])) == 'r';
}

bool VornUtils::IsKo() { return GetGameLang() == VornDef::LangKR; }

std::string VornUtils::DoTranslate(const std::vector<std::string>& args) {
  std::vector<lbind::Value> values;
  if (!args.empty() && args.size() <= kMaxTranslateArgs) {
    values.reserve(args.size());
    for (const auto& text : args) values.emplace_back(text);
  }
  return ServiceRegistry::Instance().luaHost().Translate(std::move(values)).value_or("");
}

}  // namespace vorn
