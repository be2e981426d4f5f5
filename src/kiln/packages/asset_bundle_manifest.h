#pragma once
// The manifest asset ("AssetBundleManifest" in the manifest package): every
// package with its hash and its direct and all dependencies.
//
// Stored as JSON:
//   {"packages": [{"name": "ui/icons.bytes", "hash": "<md5 hex>",
//                  "dependencies": ["common.bytes"],
//                  "allDependencies": ["common.bytes", "base.bytes"]}]}

#include <string>
#include <string_view>
#include <vector>

#include "kiln/expected.h"
#include "kiln/object.h"

namespace kiln {

struct ManifestEntry {
  std::string name;
  std::string hash;
  std::vector<std::string> dependencies;     // direct, in build order
  std::vector<std::string> allDependencies;  // direct and indirect
};

class AssetBundleManifest : public Object {
 public:
  AssetBundleManifest() = default;
  explicit AssetBundleManifest(std::vector<ManifestEntry> entries) : entries_(std::move(entries)) {}

  static Expected<std::vector<ManifestEntry>> Parse(std::string_view text);
  static std::string Serialize(const std::vector<ManifestEntry>& entries);

  std::vector<std::string> GetAllAssetBundles() const;
  // Empty for a package the manifest does not list.
  std::vector<std::string> GetDirectDependencies(std::string_view package) const;
  std::vector<std::string> GetAllDependencies(std::string_view package) const;
  std::string GetAssetBundleHash(std::string_view package) const;

 private:
  const ManifestEntry* Find(std::string_view package) const;
  std::vector<ManifestEntry> entries_;
};

}  // namespace kiln
