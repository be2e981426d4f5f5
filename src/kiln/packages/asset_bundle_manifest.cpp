/*
 * Turns manifest JSON into entries and back, and answers lookups by package name on the entries an
 * object holds. Parse checks the whole document and returns every entry or a failure, never a
 * partial list. The lookups share Find, which compares names exactly, letter case included, and
 * they hand out copies, so a caller's result does not point into the manifest.
 */
#include "kiln/packages/asset_bundle_manifest.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "kiln/contained_path.h"
#include "kiln/packages/bounded_json.h"

namespace kiln {
using nlohmann::json;

Expected<std::vector<ManifestEntry>> AssetBundleManifest::Parse(std::string_view text) {
  auto parsed = ParseBoundedJson(text, kPackageJsonDepth, "manifest");
  if (!parsed) return Failure{parsed.error()};
  const json& doc = *parsed;
  auto packages = doc.is_object() ? doc.find("packages") : doc.end();
  // The order matters: `packages` is dereferenced only after it is known to point at a member.
  if (!doc.is_object() || packages == doc.end() || !packages->is_array())
    return Failure{"manifest: expected {\"packages\": [...]}"};
  std::vector<ManifestEntry> entries;
  std::set<std::string> names;
  // A missing key is accepted and leaves `out` empty. On false, `out` may be partly filled: ["a",
  // 3] has already added "a", which does no harm because the caller then drops the whole entry.
  auto strings = [](const json& p, const char* key, std::vector<std::string>& out) {
    auto list = p.find(key);
    if (list == p.end()) return true;
    if (!list->is_array()) return false;
    for (const json& s : *list) {
      if (!s.is_string()) return false;
      out.push_back(s.get<std::string>());
    }
    return true;
  };
  for (const json& p : *packages) {
    ManifestEntry e;
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
      return Failure{"manifest: package without a name"};
    e.name = p["name"].get<std::string>();
    // The hash is optional; without one the entry keeps an empty text, which GetAssetBundleHash
    // also returns for an unlisted package.
    if (auto hash = p.find("hash"); hash != p.end()) {
      if (!hash->is_string())
        return Failure{fmt::format("manifest: package {}: \"hash\" must be a text", QuotedName(e.name))};
      e.hash = hash->get<std::string>();
    }
    if (!strings(p, "dependencies", e.dependencies) || !strings(p, "allDependencies", e.allDependencies))
      return Failure{fmt::format("manifest: package {}: dependencies must be lists of names", QuotedName(e.name))};
    // Unique names let Find stop at its first match. The set takes its own copy, so this has to
    // come before the entry is moved away.
    if (!names.insert(e.name).second)
      return Failure{fmt::format("manifest: package {} listed twice", QuotedName(e.name))};
    entries.push_back(std::move(e));
  }
  return entries;
}

// Writes all four keys even when they are empty. Duplicate names are not checked here, but Parse
// would refuse the result.
std::string AssetBundleManifest::Serialize(const std::vector<ManifestEntry>& entries) {
  json list = json::array();
  for (const ManifestEntry& e : entries)
    list.push_back(
        {{"name", e.name}, {"hash", e.hash}, {"dependencies", e.dependencies}, {"allDependencies", e.allDependencies}});
  return json{{"packages", list}}.dump(1);
}

// Linear scan. The pointer leads into `entries_` and is good only while that vector is unchanged;
// null means not listed.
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
