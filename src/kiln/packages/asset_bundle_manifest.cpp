#include "kiln/packages/asset_bundle_manifest.h"

#include <nlohmann/json.hpp>
#include <set>

namespace kiln {
using nlohmann::json;

std::optional<std::vector<ManifestEntry>> AssetBundleManifest::Parse(std::string_view text, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("packages") || !doc["packages"].is_array()) {
    error = "manifest: expected {\"packages\": [...]}";
    return std::nullopt;
  }
  std::vector<ManifestEntry> entries;
  std::set<std::string> names;
  auto strings = [](const json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    for (const json& s : v) {
      if (!s.is_string()) return false;
      out.push_back(s.get<std::string>());
    }
    return true;
  };
  for (const json& p : doc["packages"]) {
    ManifestEntry e;
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
      error = "manifest: package without a name";
      return std::nullopt;
    }
    e.name = p["name"].get<std::string>();
    e.hash = p.value("hash", std::string());
    if (!strings(p.value("dependencies", json::array()), e.dependencies) ||
        !strings(p.value("allDependencies", json::array()), e.allDependencies)) {
      error = "manifest: package '" + e.name + "': dependencies must be lists of names";
      return std::nullopt;
    }
    if (!names.insert(e.name).second) {
      error = "manifest: package '" + e.name + "' listed twice";
      return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string AssetBundleManifest::Serialize(const std::vector<ManifestEntry>& entries) {
  json list = json::array();
  for (const ManifestEntry& e : entries)
    list.push_back(
        {{"name", e.name}, {"hash", e.hash}, {"dependencies", e.dependencies}, {"allDependencies", e.allDependencies}});
  return json{{"packages", list}}.dump(1);
}

const ManifestEntry* AssetBundleManifest::Find(std::string_view package) const {
  for (const ManifestEntry& e : entries_)
    if (e.name == package) return &e;
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  for (const ManifestEntry& e : entries_) out.push_back(e.name);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view package) const {
  const ManifestEntry* e = Find(package);
  return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view package) const {
  const ManifestEntry* e = Find(package);
  return e ? e->allDependencies : std::vector<std::string>{};
}

std::string AssetBundleManifest::GetAssetBundleHash(std::string_view package) const {
  const ManifestEntry* e = Find(package);
  return e ? e->hash : std::string();
}

}  // namespace kiln
