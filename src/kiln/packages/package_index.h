#pragma once
// "index.json" of a package: the package's name and, for every asset, its
// name, the archive file holding it, its type and its options.
//
//   {"name": "ui/icons.bytes",
//    "assets": [{"name": "assets/ui/icons/a.png", "file": "assets/ui/icons/a.png",
//                "type": "Texture2D", "options": {"sprites": [...]}}]}

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

inline constexpr std::string_view kPackageIndexFile = "index.json";

struct PackageEntry {
  std::string name;
  std::string file;
  std::string type;
  nlohmann::json options = nlohmann::json::object();
};

struct PackageIndex {
  std::string name;
  std::vector<PackageEntry> assets;

  // Empty with `error` set when the text is not a well-formed index (no
  // name, an asset without name/file/type, an asset name used twice).
  static std::optional<PackageIndex> Parse(std::string_view text, std::string& error);
  std::string Serialize() const;
};

}  // namespace kiln
